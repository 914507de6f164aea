// preprocessingcontigc on small simulated genomes with sequencing errors:
// every property of the files, plus checks that the run produced something
// worth checking (reads found inside contigs, most of the genome in exact
// contigs) and that no-contig slots do not swamp the coverage estimate.
#include "properties_check.h"

#include <algorithm>

namespace {

using namespace propertycheck;
using params = exchangedir::params;

struct simcase {
  const char* name;
  std::uint32_t seed;
  std::size_t genome, readlength, pairs;
  double errors;
  std::int64_t k, p;
  dozerur::optint i;
  complementmode mode;
  bool repeats = false;
};

// Test listings name a case by its name, not by its bytes.
void PrintTo(const simcase& c, std::ostream* os) { *os << c.name; }

const simcase cases[] = {
    {"k31 p1", 1, 5000, 100, 600, 0.005, 31, 1, {}, complementmode::base},
    {"defaults k40 p1", 2, 5000, 150, 400, 0.01, 40, 1, {}, complementmode::base},
    {"k25 p2 i5", 3, 4000, 100, 500, 0.01, 25, 2, 5, complementmode::base},
    {"exact k31 p0", 4, 4000, 100, 500, 0.005, 31, 0, {}, complementmode::base},
    {"colour k31 p1", 5, 4000, 100, 500, 0.005, 31, 1, {}, complementmode::colour},
    {"noisy k31 p1", 6, 5000, 150, 500, 0.02, 31, 1, {}, complementmode::base},
    {"repeats k31 p1", 7, 5000, 100, 600, 0.005, 31, 1, {}, complementmode::base, true},
    {"repeats noisy k40 p1", 8, 5000, 150, 500, 0.02, 40, 1, {}, complementmode::base, true},
    {"repeats colour k25 p1", 9, 4000, 100, 500, 0.01, 25, 1, {}, complementmode::colour, true},
};

params paramsof(const simcase& c) {
  params pr;
  pr.k = c.k;
  pr.p = c.p;
  pr.i = c.i;
  pr.mode = c.mode;
  return pr;
}

// Share of the genome covered by contigs of at least 2 k_mer letters that
// occur in it exactly, in either orientation.
double exactfraction(const std::string& genome, const exchange& x, std::size_t k, complementmode mode) {
  std::vector<char> covered(genome.size(), 0);
  for (auto& c : x.contigs) {
    if (c.size() < 2 * k) continue;
    std::size_t at = genome.find(c);
    if (at == std::string::npos) at = genome.find(reverseof(c, mode));
    if (at == std::string::npos) continue;
    std::fill(covered.begin() + at, covered.begin() + at + c.size(), 1);
  }
  return static_cast<double>(std::count(covered.begin(), covered.end(), 1)) / genome.size();
}

class PropertiesSimulated : public ::testing::TestWithParam<simcase> {};

TEST_P(PropertiesSimulated, EveryPropertyHolds) {
  const simcase& c = GetParam();
  simulation s = simulate(c.seed, c.genome, c.readlength, c.pairs, c.errors, c.mode, c.repeats);
  exchangedir d(std::string("sim") + std::to_string(c.seed));
  d.writereads(s.reads);
  exchange x = d.run(paramsof(c));
  facts f = checkall(s.reads, c.k, c.mode, x, c.name);

  ASSERT_FALSE(x.contigs.empty()) << c.name;
  const std::size_t k = static_cast<std::size_t>(c.k);
  // The coverage estimate (read k-mer positions per node slot) stays close to
  // the true k-mer coverage: erroneous k-mers do not get slots of their own.
  const std::size_t positions = c.genome - k + 1;
  EXPECT_LE(x.weights.size(), positions + positions / 4)
      << c.name << ": " << x.weights.size() << " slots (" << f.freeslots << " of no contig) for a genome of "
      << positions << " k-mer positions";
  if (c.p >= 1) {
    double errorfree = 1.0;
    for (std::size_t j = 0; j < c.readlength; ++j) errorfree *= 1.0 - c.errors;
    EXPECT_GE(static_cast<double>(f.readsinside), 0.3 * errorfree * s.reads.size())
        << c.name << ": few reads lie inside a contig";
    if (c.errors <= 0.01) {
      EXPECT_GE(exactfraction(s.genome, x, k, c.mode), 0.5) << c.name;
    }
  }
  if (c.repeats) {
    EXPECT_GE(f.links, 8u) << c.name << ": the repeats' contigs are linked";
  }
  RecordProperty("contigs", static_cast<int>(x.contigs.size()));
  RecordProperty("exactfraction", std::to_string(exactfraction(s.genome, x, k, c.mode)));
}

INSTANTIATE_TEST_SUITE_P(Genomes, PropertiesSimulated, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<simcase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(PropertiesSimulatedRuns, OutputIsAPureFunctionOfInputAndParameters) {
  const simcase& c = cases[1];
  simulation s = simulate(c.seed, c.genome, c.readlength, c.pairs, c.errors, c.mode);
  exchangedir one("pure1"), two("pure2");
  one.writereads(s.reads);
  two.writereads(s.reads);
  params pr = paramsof(c);
  exchange a = one.run(pr);
  exchange b = two.run(pr);
  exchange again = one.run(pr);
  // No value for i_mer means k_mer / (p_mer + 1).
  params explicitseed = pr;
  explicitseed.i = pr.k / (pr.p + 1);
  exchange withi = two.run(explicitseed);
  for (int i = 2; i <= 5; ++i) {
    EXPECT_EQ(a.bytes[i], b.bytes[i]) << "file " << i << " differs between directories";
    EXPECT_EQ(a.bytes[i], again.bytes[i]) << "file " << i << " differs between runs";
    EXPECT_EQ(a.bytes[i], withi.bytes[i]) << "file " << i << " differs with an explicit i_mer";
  }
}

}  // namespace
