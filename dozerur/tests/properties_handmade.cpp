// preprocessingcontigc on tiny hand-made read sets: exact expectations where
// the graph is known (error-free tilings of small genomes with repeats,
// inverted repeats, a hairpin, a circle), the file-level promises (rewrite,
// temporary names, failures leave nothing new), and every property.
#include "properties_check.h"

#include <algorithm>

namespace {

using namespace propertycheck;
using params = exchangedir::params;

// Deterministic for a given seed, so every test rebuilds the same genome on each run.
std::string randomsequence(std::uint32_t seed, std::size_t n) {
  std::mt19937 rng(seed);
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[rng() % 4];
  return s;
}

// Every window of `length` letters, as written and reversed, so that even the
// k-mers at the ends of a linear genome occur twice.
std::vector<std::string> tile(const std::string& genome, std::size_t length, complementmode mode,
                              bool circular = false) {
  std::vector<std::string> reads;
  // For a circle, the first length - 1 letters are appended so that windows crossing the end
  // exist; the linear case needs a genome of at least `length` letters.
  std::string g = circular ? genome + genome.substr(0, length - 1) : genome;
  // A circle gives one window per letter, a line gives genome.size() - length + 1 windows; 300
  // letters tiled by 40 give 261 windows and 522 reads.
  std::size_t starts = circular ? genome.size() : genome.size() - length + 1;
  for (std::size_t o = 0; o < starts; ++o) {
    std::string r = g.substr(o, length);
    // Each window is pushed in both orientations, and the orientation that comes first alternates
    // with the offset's parity, so neither strand always leads.
    reads.push_back(o % 2 ? reverseof(r, mode) : r);
    reads.push_back(o % 2 ? r : reverseof(r, mode));
  }
  return reads;
}

std::size_t countlinks(const exchange& x, std::size_t contig, int side) {
  // Side 1 counts the next links and side 0 the pre links, the same numbering checkall uses.
  return side ? x.links[contig].next.size() : x.links[contig].pre.size();
}

// Weight of each contig slot equals the occurrences of its k-mer in the reads,
// both strands (for read sets whose k-mers lie more than p_mer apart).
void exactweights(const std::vector<std::string>& reads, std::size_t k, complementmode mode,
                  const exchange& x) {
  // Keyed by the canonical k-mer, so a k-mer and its reverse count together, matching how a slot
  // stands for both orientations.
  std::map<std::string, std::int64_t> occ;
  for (auto& r : reads)
    for (std::size_t j = 0; j + k <= r.size(); ++j) ++occ[canonical(r.substr(j, k), mode)];
  // Slots run contig after contig with one per k-mer position, the same layout checkall builds; a
  // contig shorter than k adds no slot.
  std::size_t slot = 0;
  for (auto& c : x.contigs)
    for (std::size_t j = 0; j + k <= c.size(); ++j, ++slot) {
      // ASSERT stops only this helper when file 3 runs out, so the indexing below stays in range.
      ASSERT_LT(slot, x.weights.size());
      // operator[] inserts zero for a k-mer no read holds, so such a slot is expected to weigh 0.
      EXPECT_EQ(x.weights[slot], occ[canonical(c.substr(j, k), mode)]) << c.substr(j, k);
    }
}

TEST(PropertiesHandmade, EmptyReadSetWritesEmptyFiles) {
  exchangedir d("empty");
  d.writereads({});
  // Stale contents are written first, so empty results prove the outputs were truncated and not
  // merely left alone.
  for (int i = 2; i <= 5; ++i) spit(d.files[i], "stale\n");
  exchange x = d.run(params{});
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(x.bytes[i], "") << "file " << i;
}

TEST(PropertiesHandmade, UniqueGenomeGivesOneContigWithExactWeights) {
  const std::string genome = randomsequence(11, 300);
  for (auto mode : {complementmode::base, complementmode::colour})
    for (std::int64_t p : {0, 1}) {
      std::string context = std::string(mode == complementmode::base ? "base" : "colour") + " p " +
                            std::to_string(p);
      exchangedir d("unique");
      auto reads = tile(genome, 40, mode);
      d.writereads(reads);
      params pr;
      pr.k = 15;
      pr.p = p;
      pr.mode = mode;
      exchange x = d.run(pr);
      checkall(reads, pr.k, mode, x, context);
      ASSERT_EQ(x.contigs.size(), 1u) << context;
      // Either strand of the genome is accepted, since the contig may be stored reversed.
      EXPECT_TRUE(x.contigs[0] == genome || x.contigs[0] == reverseof(genome, mode)) << context;
      // A 300-letter genome with k 15 has 286 k-mer positions; any extra slot would mean a read
      // end fell off the contig.
      EXPECT_EQ(x.weights.size(), genome.size() - 14) << context << ": no slot besides the contig's";
      exactweights(reads, 15, mode, x);
      // One contig with no neighbours gives one file 5 line of four empty fields, joined by three
      // tabs.
      EXPECT_EQ(x.bytes[5], "\t\t\t\n") << context;
    }
}

TEST(PropertiesHandmade, ReadAndItsReverseShareTheirEndSlots) {
  for (auto mode : {complementmode::base, complementmode::colour}) {
    exchangedir d("pair");
    std::string read = randomsequence(5, 24);
    // Read 1 is read 0 reversed, so read 1's last k-mer is read 0's first reversed; read 2 repeats
    // read 0 exactly.
    std::vector<std::string> reads{read, reverseof(read, mode), read};
    d.writereads(reads);
    params pr;
    pr.k = 11;
    pr.p = 0;
    pr.mode = mode;
    exchange x = d.run(pr);
    checkall(reads, pr.k, mode, x, mode == complementmode::base ? "base" : "colour");
    ASSERT_EQ(x.ends.size(), 6u);
    // Canonical k-mers give reversed ends the same slots, which is why end 0 of read 0 equals end
    // 1 of read 1.
    EXPECT_EQ(x.ends[0], x.ends[3]);
    EXPECT_EQ(x.ends[1], x.ends[2]);
    EXPECT_EQ(x.ends[0], x.ends[4]);
    EXPECT_EQ(x.ends[1], x.ends[5]);
    // A 24-letter read with k 11 lies inside one contig, so its end slots are 13 apart.
    EXPECT_EQ(std::abs(x.ends[1] - x.ends[0]), 24 - 11);
    exactweights(reads, 11, mode, x);
  }
}

TEST(PropertiesHandmade, ShortestReadsAndDuplicates) {
  exchangedir d("short");
  std::string g = randomsequence(8, 60);
  // Reads of k_mer + 1 letters (two k-mers) tiling the sequence, each twice.
  std::vector<std::string> reads;
  // With a 60-letter sequence this yields 45 windows of 16 letters and 90 reads; p is left at its
  // default of 1.
  for (std::size_t o = 0; o + 16 <= g.size(); ++o) {
    reads.push_back(g.substr(o, 16));
    reads.push_back(reverseof(g.substr(o, 16), complementmode::base));
  }
  d.writereads(reads);
  params pr;
  pr.k = 15;
  exchange x = d.run(pr);
  checkall(reads, pr.k, complementmode::base, x, "short reads");
  ASSERT_EQ(x.contigs.size(), 1u);
  exactweights(reads, 15, complementmode::base, x);
  for (std::size_t i = 0; i < reads.size(); ++i)
    EXPECT_EQ(std::abs(x.ends[2 * i + 1] - x.ends[2 * i]), 1) << "read " << i;
}

TEST(PropertiesHandmade, ReadsShorterThanKmerStillGetValidEnds) {
  // Colour-space files can yield reads of any length, the empty one included.
  const std::string genome = randomsequence(9, 120);
  auto reads = tile(genome, 40, complementmode::colour);
  // A 3-letter and an empty read go in among the tiles, and a 14-letter piece goes at the end; all
  // three are shorter than k 15 and depend on checkall's slack for slots named only by such reads.
  reads.insert(reads.begin() + 3, "ACG");
  reads.insert(reads.begin() + 7, "");
  reads.push_back(genome.substr(10, 14));
  exchangedir d("shorter");
  d.writereads(reads);
  params pr;
  pr.k = 15;
  pr.mode = complementmode::colour;
  exchange x = d.run(pr);
  checkall(reads, pr.k, pr.mode, x, "reads shorter than k_mer");
  EXPECT_EQ(x.ends.size(), 2 * reads.size());
}

TEST(PropertiesHandmade, RepeatsAndInvertedRepeatsAreLinked) {
  const std::string a = randomsequence(21, 80), b = randomsequence(22, 80), c = randomsequence(23, 80),
                    r = randomsequence(24, 30);
  struct {
    const char* name;
    std::string genome;
    bool inverted;
  } cases[] = {
      {"repeat", a + r + b + r + c, false},
      {"inverted repeat", a + r + b + reverseof(r, complementmode::base) + c, true},
  };
  for (auto& cs : cases)
    for (std::int64_t p : {0, 1}) {
      std::string context = std::string(cs.name) + " p " + std::to_string(p);
      exchangedir d("repeat");
      auto reads = tile(cs.genome, 50, complementmode::base);
      d.writereads(reads);
      params pr;
      pr.k = 15;
      pr.p = p;
      exchange x = d.run(pr);
      facts f = checkall(reads, pr.k, complementmode::base, x, context);
      exactweights(reads, 15, complementmode::base, x);
      // The repeat is one contig, entered from two sides and left to two.
      std::size_t rc = x.contigs.size();
      for (std::size_t i = 0; i < x.contigs.size(); ++i)
        if (x.contigs[i] == r || x.contigs[i] == reverseof(r, complementmode::base)) rc = i;
      ASSERT_LT(rc, x.contigs.size()) << context << ": no contig holds exactly the repeat";
      EXPECT_EQ(countlinks(x, rc, 0), 2u) << context;
      EXPECT_EQ(countlinks(x, rc, 1), 2u) << context;
      // The flanks a, b and c and the single repeat give four contigs.
      EXPECT_EQ(x.contigs.size(), 4u) << context;
      // The inverted repeat's contig meets one neighbour on one side in both
      // orientations, so one of those links is false whatever way the
      // contigs are stored.
      if (cs.inverted) {
        EXPECT_GT(f.falselinks, 0u) << context;
      }
    }
}

TEST(PropertiesHandmade, HairpinIsNeverLinkedToItselfReversed) {
  // A 16-letter palindrome: around its centre the contig meets its own
  // reverse complement.
  std::string x8 = randomsequence(31, 8);
  // A palindrome of 8 letters followed by their reverse complement; with odd k no k-mer can be its
  // own reverse complement, while with k 12 the k-mer centred on the palindrome is.
  std::string genome =
      randomsequence(32, 60) + x8 + reverseof(x8, complementmode::base) + randomsequence(33, 60);
  for (std::int64_t k : {11, 12}) {
    exchangedir d("hairpin");
    auto reads = tile(genome, 40, complementmode::base);
    d.writereads(reads);
    params pr;
    pr.k = k;
    pr.p = 0;
    exchange x = d.run(pr);
    facts f = checkall(reads, pr.k, complementmode::base, x, "hairpin k " + std::to_string(k));
    // At least one read must lie whole in a contig, or checkall's end-slot test for such reads
    // would have had nothing to check.
    EXPECT_GT(f.readsinside, 0u);
  }
}

TEST(PropertiesHandmade, CircularGenomeLinksAround) {
  const std::string genome = randomsequence(41, 200);
  exchangedir d("circle");
  auto reads = tile(genome, 40, complementmode::base, true);
  d.writereads(reads);
  params pr;
  pr.k = 15;
  exchange x = d.run(pr);
  facts f = checkall(reads, pr.k, complementmode::base, x, "circle");
  exactweights(reads, 15, complementmode::base, x);
  EXPECT_GT(f.links, 0u) << "the circle closes through a link";
  // A 200-letter circle with k 15 has exactly 200 k-mer positions, every one on some contig and
  // none repeated.
  EXPECT_EQ(f.contigslots, genome.size()) << "every k-mer of the circle on a contig, once";
}

TEST(PropertiesHandmade, OneErroneousReadFallsIntoTheTrueNodes) {
  const std::string genome = randomsequence(51, 200);
  auto reads = tile(genome, 40, complementmode::base);
  std::string bad = genome.substr(50, 40);
  // One substitution in the middle of a 40-letter read; its wrong k-mers occur only once, against
  // twice for each true k-mer.
  bad[20] = bad[20] == 'A' ? 'C' : 'A';
  reads.push_back(bad);
  exchangedir d("oneerror");
  d.writereads(reads);
  params pr;
  pr.k = 15;
  exchange x = d.run(pr);
  checkall(reads, pr.k, complementmode::base, x, "one erroneous read");
  ASSERT_EQ(x.contigs.size(), 1u) << "the error must not break the contig";
  // The length check comes first, so a contig of the wrong size fails without the string
  // comparisons.
  EXPECT_EQ(x.contigs[0].size() == genome.size() &&
                (x.contigs[0] == genome || x.contigs[0] == reverseof(genome, complementmode::base)),
            true);
}

TEST(PropertiesHandmade, OutputsAreRewrittenUnderTemporaryNames) {
  const std::string genome = randomsequence(61, 400);
  exchangedir d("rewrite");
  auto reads = tile(genome, 50, complementmode::base);
  d.writereads(reads);
  // Stale text ending in a comma also parses as a number list, so the check below looks for the
  // word itself.
  for (int i = 2; i <= 5; ++i) spit(d.files[i], "stale,\n");
  params pr;
  pr.k = 21;
  exchange first = d.run(pr);
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(first.bytes[i].find("stale"), std::string::npos);
  exchange second = d.run(pr);
  // Running twice on the same reads must give the same bytes in every output.
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(first.bytes[i], second.bytes[i]) << "file " << i;
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(d.dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // Only the five exchange names may remain, which rules out a left-over temporary file.
  EXPECT_EQ(names, (std::vector<std::string>{"systemfilec1-sig", "systemfilec2-sig", "systemfilec3-sig",
                                             "systemfilec4-sig", "systemfilec5-sig"}));
}

TEST(PropertiesHandmade, FailureThrowsAndLeavesNoNewOutput) {
  const std::string genome = randomsequence(71, 200);
  auto reads = tile(genome, 50, complementmode::base);
  struct {
    const char* name;
    params pr;
    bool dropfile1, missingdir;
  } cases[] = {
      {"missing file 1", {21, 1, {}}, true, false},
      {"k_mer 0", {0, 1, {}}, false, false},
      {"negative p_mer", {21, -1, {}}, false, false},
      {"i_mer 0", {21, 1, 0}, false, false},
      {"output directory missing", {21, 1, {}}, false, true},
  };
  for (auto& cs : cases) {
    for (bool stale : {false, true}) {
      exchangedir d("failure");
      d.writereads(reads);
      if (cs.dropfile1) fs::remove(d.files[1]);
      std::string files[6];
      for (int i = 1; i <= 5; ++i) files[i] = d.files[i];
      // File 5 is redirected into a directory that does not exist, while files 2 to 4 keep their
      // normal paths.
      if (cs.missingdir) files[5] = (d.dir / "nowhere" / "systemfilec5-sig").string();
      if (stale)
        for (int i = 2; i <= 5; ++i) spit(d.files[i], "old");
      EXPECT_THROW(dozerur::preprocessingcontigc(cs.pr.k, cs.pr.p, cs.pr.i, cs.pr.sp, cs.pr.ie, files[1],
                                                 files[2], files[3], files[4], files[5]),
                   dozerur::failure)
          << cs.name;
      for (int i = 2; i <= 5; ++i) {
        // When a failing run finds old files it must leave their contents alone; when it finds
        // none it must create none.
        if (stale)
          EXPECT_EQ(slurp(d.files[i]), "old") << cs.name << ": file " << i;
        else
          EXPECT_FALSE(fs::exists(d.files[i])) << cs.name << ": file " << i;
      }
      std::size_t entries = 0;
      for ([[maybe_unused]] auto& e : fs::directory_iterator(d.dir)) ++entries;
      // The expected count is file 1 unless it was dropped, plus the four stale files; for
      // example, a missing output directory with stale files gives 1 + 4 = 5, since "nowhere" is
      // never created.
      EXPECT_EQ(entries, (cs.dropfile1 ? 0u : 1u) + (stale ? 4u : 0u)) << cs.name << ": stray files";
    }
  }
}

}  // namespace
