// The initial-contig engine end to end on small hand-made read sets: contig
// letters, slots, read ends, links, both strand rules, failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "dozerur/dozerur.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> lines(const std::string& t) {
  std::vector<std::string> v;
  std::size_t pos = 0, eol;
  while ((eol = t.find('\n', pos)) != std::string::npos) {
    v.push_back(t.substr(pos, eol - pos));
    pos = eol + 1;
  }
  return v;
}

std::vector<long> numbers(const std::string& t) {
  std::vector<long> v;
  std::size_t pos = 0, c;
  while ((c = t.find(',', pos)) != std::string::npos) {
    v.push_back(std::stol(t.substr(pos, c - pos)));
    pos = c + 1;
  }
  return v;
}

std::string revcomp(const std::string& s, bool complement = true) {
  std::string r(s.rbegin(), s.rend());
  if (complement)
    for (char& c : r) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
  return r;
}

std::string randomgenome(std::mt19937& rng, int n) {
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[rng() % 4];
  return s;
}

// Reads of length len every step letters, alternately on both strands; the
// first and the last read come twice, so that no k-mer is seen only once.
std::vector<std::string> tile(const std::string& g, int len, int step, bool complement = true) {
  std::vector<std::string> r;
  bool flip = false;
  int n = static_cast<int>(g.size());
  for (int at = 0; at + len <= n; at += step) {
    std::string s = g.substr(at, len);
    r.push_back(flip ? revcomp(s, complement) : s);
    flip = !flip;
  }
  r.push_back(g.substr(0, len));
  r.push_back(g.substr(n - len));
  if ((n - len) % step) r.push_back(revcomp(g.substr(n - len), complement));
  return r;
}

struct result {
  std::vector<std::string> contigs;
  std::vector<long> weights, ends;
  std::vector<std::string> links;
};

class EngineAssembly : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("dozerur-engine-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string f(int n) const { return (dir_ / ("systemfilec" + std::to_string(n))).string(); }
  void writereads(const std::vector<std::string>& reads) {
    std::ofstream out(f(1), std::ios::binary);
    for (const auto& r : reads) out << r << '\n';
  }
  result run(int k, int p, bool stranded = false,
             dozerur::complementmode mode = dozerur::complementmode::base) {
    if (stranded)
      dozerur::preprocessingcontigtransc(k, p, std::nullopt, 0.3, 0.04 / 3.0, f(1), f(2), f(3),
                                         f(4), mode);
    else
      dozerur::preprocessingcontigc(k, p, std::nullopt, 0.3, 0.04 / 3.0, f(1), f(2), f(3), f(4),
                                    f(5), mode);
    result r;
    r.contigs = lines(slurp(f(2)));
    r.weights = numbers(slurp(f(3)));
    r.ends = numbers(slurp(f(4)));
    if (!stranded) r.links = lines(slurp(f(5)));
    return r;
  }
  fs::path dir_;
};

TEST_F(EngineAssembly, LinearGenomeGivesOneContigAndReadEndsAlongIt) {
  std::mt19937 rng(1);
  std::string g = randomgenome(rng, 400);
  auto reads = tile(g, 60, 3);
  writereads(reads);
  result r = run(21, 1);
  ASSERT_EQ(r.contigs.size(), 1u);
  const std::string& c = r.contigs[0];
  ASSERT_TRUE(c == g || c == revcomp(g));
  const bool forward = c == g;
  ASSERT_EQ(r.weights.size(), c.size() - 21 + 1);
  for (long w : r.weights) EXPECT_GT(w, 0);
  // Every read lies inside the contig: its ends are read length - k apart,
  // ascending when it reads like the contig.
  ASSERT_EQ(r.ends.size(), 2 * reads.size());
  long total = 0;
  for (std::size_t j = 0; j < reads.size(); ++j) {
    bool samestrand = (c.find(reads[j]) != std::string::npos);
    long a = r.ends[2 * j], b = r.ends[2 * j + 1];
    EXPECT_EQ(samestrand ? b - a : a - b, 60 - 21) << "read " << j;
    std::size_t at = samestrand ? c.find(reads[j]) : c.find(revcomp(reads[j]));
    EXPECT_EQ(samestrand ? a : b, static_cast<long>(at)) << "read " << j;
    total += 60 - 21 + 1;
  }
  // Weights count every k-mer occurrence of the reads.
  long sum = 0;
  for (long w : r.weights) sum += w;
  EXPECT_EQ(sum, total);
  EXPECT_EQ(r.links, std::vector<std::string>{"\t\t\t"});
  (void)forward;
}

TEST_F(EngineAssembly, SingleErrorsAreAbsorbedAndStillCounted) {
  std::mt19937 rng(2);
  std::string g = randomgenome(rng, 500);
  auto reads = tile(g, 70, 2);
  // One substitution in every third read, away from its ends and from the
  // reads at the ends of the genome.
  for (std::size_t j = 3; j + 6 < reads.size(); j += 3) {
    char& ch = reads[j][25 + j % 20];
    ch = ch == 'A' ? 'C' : 'A';
  }
  writereads(reads);
  result r = run(25, 1);
  ASSERT_EQ(r.contigs.size(), 1u);
  EXPECT_TRUE(r.contigs[0] == g || r.contigs[0] == revcomp(g));
  long sum = 0;
  for (long w : r.weights) sum += w;
  EXPECT_EQ(sum, static_cast<long>(reads.size()) * (70 - 25 + 1));
  for (std::size_t j = 0; j < reads.size(); ++j)
    EXPECT_EQ(std::labs(r.ends[2 * j + 1] - r.ends[2 * j]), 70 - 25) << "read " << j;
}

TEST_F(EngineAssembly, ReadWithAnErrorInEveryKmerIsStillPlaced) {
  std::mt19937 rng(8);
  std::string g = randomgenome(rng, 400);
  auto reads = tile(g, 70, 2);
  std::string bad = g.substr(150, 70);
  for (int at : {10, 30, 50}) bad[at] = bad[at] == 'G' ? 'T' : 'G';
  reads.push_back(revcomp(bad));
  writereads(reads);
  result r = run(25, 1);
  ASSERT_EQ(r.contigs.size(), 1u);
  const bool forward = r.contigs[0] == g;
  long a = r.ends[2 * reads.size() - 2], b = r.ends[2 * reads.size() - 1];
  // The read is the partner strand of the genome's letters 150 to 219.
  EXPECT_EQ(a, forward ? 150 + 70 - 25 : static_cast<long>(g.size()) - 150 - 70);
  EXPECT_EQ(std::labs(a - b), 70 - 25);
}

TEST_F(EngineAssembly, ThinErrorTipsLeaveTheContigWhole) {
  std::mt19937 rng(7);
  std::string g = randomgenome(rng, 400);
  auto reads = tile(g, 60, 2);
  const std::size_t genomic = reads.size();
  // Three reads that leave the genome after letter 150: a thin branch.
  std::string tip = g.substr(100, 50) + "CATTGACCAGTTGCA";
  for (int j = 0; j < 3; ++j) reads.push_back(tip);
  writereads(reads);
  result r = run(21, 0);
  ASSERT_EQ(r.contigs.size(), 1u);
  EXPECT_TRUE(r.contigs[0] == g || r.contigs[0] == revcomp(g));
  const long contigslots = static_cast<long>(g.size()) - 21 + 1;
  // The tip's last k-mer is a node on no contig, with a slot of its own that
  // all three reads share.
  for (std::size_t j = genomic; j < reads.size(); ++j) {
    EXPECT_LT(r.ends[2 * j], contigslots);
    EXPECT_GE(r.ends[2 * j + 1], contigslots);
    EXPECT_EQ(r.ends[2 * j + 1], r.ends[2 * genomic + 1]);
  }
  EXPECT_EQ(r.weights.size(), static_cast<std::size_t>(contigslots) + 1);
  EXPECT_EQ(r.weights.back(), 3);
}

// Links are reciprocal and linked ends overlap by k - 1 letters.
void checklinks(const result& r, int k) {
  struct lk {
    long d;
    bool flag;
  };
  std::vector<std::vector<lk>> pre(r.contigs.size()), next(r.contigs.size());
  ASSERT_EQ(r.links.size(), r.contigs.size());
  for (std::size_t c = 0; c < r.links.size(); ++c) {
    std::vector<std::string> fields;
    std::stringstream ss(r.links[c]);
    std::string fld;
    while (std::getline(ss, fld, '\t')) fields.push_back(fld);
    while (fields.size() < 4) fields.push_back("");
    auto idx0 = numbers(fields[0]), idx2 = numbers(fields[2]);
    auto fl1 = numbers(fields[1]), fl3 = numbers(fields[3]);
    ASSERT_EQ(idx0.size(), fl1.size());
    ASSERT_EQ(idx2.size(), fl3.size());
    for (std::size_t j = 0; j < idx0.size(); ++j) pre[c].push_back({idx0[j], fl1[j] == 1});
    for (std::size_t j = 0; j < idx2.size(); ++j) next[c].push_back({idx2[j], fl3[j] == 1});
  }
  auto has = [](const std::vector<lk>& side, long d, bool flag) {
    int n = 0;
    for (const auto& l : side) n += l.d == d && l.flag == flag;
    return n;
  };
  for (std::size_t a = 0; a < r.contigs.size(); ++a) {
    const std::string& sa = r.contigs[a];
    for (const auto& l : next[a]) {
      const std::string& sb = r.contigs[l.d];
      std::string b = l.flag ? sb : revcomp(sb);
      EXPECT_EQ(sa.substr(sa.size() - (k - 1)), b.substr(0, k - 1));
      EXPECT_EQ(has(next[a], l.d, l.flag), 1);
      EXPECT_FALSE(static_cast<long>(a) == l.d && !l.flag);
      EXPECT_EQ(l.flag ? has(pre[l.d], a, true) : has(next[l.d], a, false), 1);
    }
    for (const auto& l : pre[a]) {
      const std::string& sb = r.contigs[l.d];
      std::string b = l.flag ? sb : revcomp(sb);
      EXPECT_EQ(sa.substr(0, k - 1), b.substr(b.size() - (k - 1)));
      EXPECT_EQ(has(pre[a], l.d, l.flag), 1);
      EXPECT_FALSE(static_cast<long>(a) == l.d && !l.flag);
      EXPECT_EQ(l.flag ? has(next[l.d], a, true) : has(pre[l.d], a, false), 1);
    }
  }
}

TEST_F(EngineAssembly, RepeatMakesReciprocalLinksWithExactOverlaps) {
  std::mt19937 rng(3);
  // x R y and u R' v where R' is the reverse complement of R: a repeat met
  // on both strands.
  std::string rep = randomgenome(rng, 80);
  std::string g1 = randomgenome(rng, 150) + rep + randomgenome(rng, 150);
  std::string g2 = randomgenome(rng, 150) + revcomp(rep) + randomgenome(rng, 150);
  auto reads = tile(g1, 50, 2);
  for (const auto& s : tile(g2, 50, 2)) reads.push_back(s);
  writereads(reads);
  result r = run(21, 1);
  EXPECT_GE(r.contigs.size(), 5u);
  checklinks(r, 21);
  std::size_t linked = 0;
  for (const auto& l : r.links) linked += l != "\t\t\t";
  EXPECT_GE(linked, 5u);
  for (const auto& c : r.contigs) {
    EXPECT_GE(c.size(), 21u);
    EXPECT_EQ(c.find_first_not_of("ACGT"), std::string::npos);
  }
}

TEST_F(EngineAssembly, EveryReadEndHasAValidSlotAndOutputIsRepeatable) {
  std::mt19937 rng(4);
  std::string g = randomgenome(rng, 300);
  auto reads = tile(g, 50, 4);
  reads.push_back("");                     // empty read
  reads.push_back("ACGTACGT");             // shorter than k
  reads.push_back(randomgenome(rng, 50));  // seen once: no node
  reads.push_back(std::string(30, 'N') + g.substr(0, 30));
  writereads(reads);
  result r = run(21, 1);
  ASSERT_EQ(r.ends.size(), 2 * reads.size());
  long slots = static_cast<long>(r.weights.size());
  for (long e : r.ends) {
    EXPECT_GE(e, 0);
    EXPECT_LT(e, slots);
  }
  for (long w : r.weights) EXPECT_GT(w, 0);
  std::size_t contigslots = 0;
  for (const auto& c : r.contigs) contigslots += c.size() - 21 + 1;
  // Reads that fall into no node share one slot of no contig.
  EXPECT_EQ(r.weights.size(), contigslots + 1);
  std::string before = slurp(f(2)) + "|" + slurp(f(3)) + "|" + slurp(f(4)) + "|" + slurp(f(5));
  run(21, 1);
  std::string after = slurp(f(2)) + "|" + slurp(f(3)) + "|" + slurp(f(4)) + "|" + slurp(f(5));
  EXPECT_EQ(before, after);
  // No temporary file is left behind.
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 5u);
}

TEST_F(EngineAssembly, StrandSpecificContigsOwnOneSlotFewerThanTheirKmers) {
  std::mt19937 rng(5);
  std::string g = randomgenome(rng, 300);
  std::vector<std::string> reads;
  for (int at = 0; at + 50 <= 300; at += 2) reads.push_back(g.substr(at, 50));
  reads.push_back(g.substr(0, 50));
  reads.push_back(g.substr(250, 50));
  // Reverse strands form contigs of their own in a strand-specific run.
  writereads(reads);
  result r = run(21, 1, true);
  ASSERT_EQ(r.contigs.size(), 1u);
  EXPECT_EQ(r.contigs[0], g);
  EXPECT_GT(r.contigs[0].size(), 21u);
  std::size_t own = r.contigs[0].size() - 21;
  ASSERT_GE(r.weights.size(), own);
  for (std::size_t j = 0; j < reads.size(); ++j) {
    long a = r.ends[2 * j], b = r.ends[2 * j + 1];
    EXPECT_LT(a, static_cast<long>(r.weights.size()));
    if (b < static_cast<long>(own)) {
      EXPECT_EQ(b - a, 50 - 21);
    }
  }
  EXPECT_FALSE(fs::exists(f(5)));
}

TEST_F(EngineAssembly, ErrorKmersPastTheEndOfTheFirstAnchorsContigStillCount) {
  // Forward reads every 4 letters: the genome's k-mers 6 and 7 are seen
  // correctly once only, so a short contig at k-mers 4 and 5 and a long one
  // from 8 on. Read 0 anchors on the short contig, and its k-mers 6 to 45
  // hold its one wrong letter: those past the short contig belong to the
  // long one's nodes, placed back from the read's next anchor there.
  std::mt19937 rng(3);
  std::string g = randomgenome(rng, 400);
  const int len = 90, k = 40;
  std::vector<std::string> reads;
  std::vector<int> at;
  for (int x = 0; x + len <= 400; x += 4) {
    reads.push_back(g.substr(x, len));
    at.push_back(x);
  }
  reads[0][45] = reads[0][45] == 'A' ? 'C' : 'A';
  writereads(reads);
  result r = run(k, 1, true);
  ASSERT_EQ(r.contigs.size(), 2u);
  std::size_t slot = 0;
  for (const auto& c : r.contigs) {
    const auto offset = g.find(c);
    ASSERT_NE(offset, std::string::npos);
    for (std::size_t j = 0; j + k < c.size(); ++j, ++slot) {
      const int pos = static_cast<int>(offset + j);
      long covering = 0;
      for (int x : at) covering += x <= pos && pos <= x + len - k;
      EXPECT_EQ(r.weights[slot], covering) << "genome k-mer " << pos;
    }
  }
}

TEST_F(EngineAssembly, ReadsLongerThanABatchAreCountedAndPlacedWhole) {
  // Three copies of one long read; the third has an error in its first
  // k-mers (placed back from its first anchor) and an unknown letter in the
  // middle (its k-mers count nowhere). Every k-mer of the read is seen at
  // least twice, so the read is one contig, weighed 3 except across the N.
  std::mt19937 rng(8);
  const int k = 31, n = 60000;
  const std::string g = randomgenome(rng, n);
  std::string third = g;
  third[5] = third[5] == 'A' ? 'C' : 'A';
  third[n / 2] = 'N';
  writereads({g, revcomp(g), third});
  result r = run(k, 1);
  ASSERT_EQ(r.contigs.size(), 1u);
  const bool forward = r.contigs[0] == g;
  ASSERT_TRUE(forward || r.contigs[0] == revcomp(g));
  ASSERT_EQ(r.weights.size(), static_cast<std::size_t>(n - k + 1));
  for (int j = 0; j <= n - k; ++j) {
    const int at = forward ? j : n - k - j;  // k-mer position along g
    const long want = (at > n / 2 - k && at <= n / 2) ? 2 : 3;
    ASSERT_EQ(r.weights[j], want) << "k-mer " << at;
  }
  const long first = forward ? 0 : n - k, last = forward ? n - k : 0;
  EXPECT_EQ(r.ends, (std::vector<long>{first, last, last, first, first, last}));
}

TEST_F(EngineAssembly, ColourSpaceReversesWithoutComplement) {
  std::mt19937 rng(6);
  std::string g = randomgenome(rng, 300);
  writereads(tile(g, 50, 3, false));
  result r = run(21, 1, false, dozerur::complementmode::colour);
  ASSERT_EQ(r.contigs.size(), 1u);
  std::string rev(g.rbegin(), g.rend());
  EXPECT_TRUE(r.contigs[0] == g || r.contigs[0] == rev);
}

TEST_F(EngineAssembly, FailureThrowsAndLeavesEarlierOutputsAlone) {
  {
    std::ofstream(f(2)) << "old\n";
  }
  EXPECT_THROW(dozerur::preprocessingcontigc(21, 1, std::nullopt, 0.3, 0.01, f(1), f(2), f(3),
                                             f(4), f(5)),
               dozerur::failure);
  EXPECT_EQ(slurp(f(2)), "old\n");
  EXPECT_FALSE(fs::exists(f(3)));
  writereads({"ACGTACGTACGTACGTACGTACGTACGT"});
  struct bad {
    std::int64_t k, p;
    dozerur::optint i;
  };
  for (bad b : {bad{0, 0, std::nullopt}, bad{21, -1, std::nullopt}, bad{21, 1, 0},
                bad{300, 1, std::nullopt}}) {
    EXPECT_THROW(dozerur::preprocessingcontigc(b.k, b.p, b.i, 0.3, 0.01, f(1), f(2), f(3), f(4),
                                               f(5)),
                 dozerur::failure)
        << b.k << " " << b.p;
  }
  // An output in a directory that does not exist: nothing is renamed.
  EXPECT_THROW(dozerur::preprocessingcontigc(21, 1, std::nullopt, 0.3, 0.01, f(1), f(2), f(3),
                                             f(4), (dir_ / "no" / "such").string()),
               dozerur::failure);
  EXPECT_EQ(slurp(f(2)), "old\n");
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 2u);
}

}  // namespace
