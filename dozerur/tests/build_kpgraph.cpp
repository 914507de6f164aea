// indistance, builddozerurc and builddozerurtransc: the grouping is checked
// against a brute-force closure, the files against the exchange formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bruteforce.h"
#include "dozerur/dozerur.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void spit(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << s;
}

// A number list: every number followed by ",", nothing else.
std::vector<std::int64_t> numbers(const std::string& text) {
  std::vector<std::int64_t> v;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t comma = text.find(',', pos);
    EXPECT_NE(comma, std::string::npos) << "number without its comma in '" << text << "'";
    if (comma == std::string::npos) break;
    std::string piece = text.substr(pos, comma - pos);
    EXPECT_FALSE(piece.empty());
    EXPECT_EQ(piece.find_first_not_of("0123456789"), std::string::npos) << piece;
    v.push_back(std::stoll(piece));
    pos = comma + 1;
  }
  return v;
}

using dozerurtest::closure;
using dozerurtest::hamming;
using dozerurtest::reachedwithin;
using dozerurtest::revcomp;

class BuildDozerur : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("dozerur-build-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 1; i <= 4; ++i) f[i] = (dir / ("systemfilec" + std::to_string(i) + "out")).string();
  }
  void TearDown() override { fs::remove_all(dir); }

  void kmers(const std::vector<std::string>& list) {
    std::string s;
    for (auto& k : list) s += k + "\n";
    spit(f[1], s);
  }

  struct result {
    std::vector<std::int64_t> order, flags, bounds;
  };
  result run(std::int64_t k, std::int64_t p, dozerur::optint i = std::nullopt,
             dozerur::complementmode mode = dozerur::complementmode::base) {
    dozerur::builddozerurc(k, p, i, f[1], f[2], f[3], f[4], mode);
    return {numbers(slurp(f[2])), numbers(slurp(f[3])), numbers(slurp(f[4]))};
  }
  result runtrans(std::int64_t k, std::int64_t p, dozerur::optint i = std::nullopt) {
    dozerur::builddozerurtransc(k, p, i, f[1], f[2], f[3]);
    return {numbers(slurp(f[2])), {}, numbers(slurp(f[3]))};
  }

  // Nodes as sets of table numbers, each sorted, the list sorted.
  static std::vector<std::vector<std::int64_t>> partition(const result& r) {
    std::vector<std::vector<std::int64_t>> nodes;
    for (std::size_t j = 0; j + 1 < r.bounds.size(); ++j) {
      std::vector<std::int64_t> node(r.order.begin() + r.bounds[j], r.order.begin() + r.bounds[j + 1]);
      std::sort(node.begin(), node.end());
      nodes.push_back(node);
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
  }

  fs::path dir;
  std::string f[5];
};

// Random k-mers in families: a few ancestors, each with variants one or two
// letters away, some written reverse-complemented, as a table of distinct
// k-mers would hold them.
std::vector<std::string> families(std::uint32_t seed, int k, int ancestors, int variants) {
  std::mt19937 rng(seed);
  const char* b = "ACGT";
  std::vector<std::string> out;
  for (int a = 0; a < ancestors; ++a) {
    std::string anc(k, 'A');
    for (char& c : anc) c = b[rng() % 4];
    std::string cur = anc;
    for (int v = 0; v < variants; ++v) {
      std::string x = (rng() % 4 == 0) ? anc : cur;
      int changes = rng() % 4 == 0 ? 2 : 1;
      for (int c = 0; c < changes; ++c) x[rng() % k] = b[rng() % 4];
      cur = x;
      out.push_back(rng() % 2 ? revcomp(x) : x);
    }
  }
  std::shuffle(out.begin(), out.end(), rng);
  std::vector<std::string> distinct;
  for (auto& s : out)
    if (std::find(distinct.begin(), distinct.end(), s) == distinct.end() &&
        std::find(distinct.begin(), distinct.end(), revcomp(s)) == distinct.end())
      distinct.push_back(s);
  return distinct;
}

TEST(InDistance, CountsDifferingPositionsUpToP) {
  struct {
    const char *a, *b;
    std::int64_t p;
    bool want;
  } cases[] = {
      {"ACGT", "ACGT", 0, true},
      {"ACGT", "ACGA", 0, false},
      {"ACGT", "AGGA", 2, true},
      {"ACGT", "TGCA", 2, false},
      {"ACGT", "acgt", 3, false},
      {"", "", 0, true},
      // Differences in the word-at-a-time part and in the tail both count.
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "AAAAAAATAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAC", 2, true},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "AAAAAAATAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAC", 1, false},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "TTTTTTTTAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 7, false},
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "TTTTTTTTAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 8, true},
  };
  for (auto& c : cases) EXPECT_EQ(dozerur::indistance(c.a, c.b, c.p), c.want) << c.a << " " << c.b << " " << c.p;
}

TEST(InDistance, AgreesWithPlainCountOnRandomPairs) {
  std::mt19937 rng(7);
  for (int t = 0; t < 2000; ++t) {
    int len = static_cast<int>(rng() % 70);
    std::string a(len, 'A'), b;
    for (char& c : a) c = "ACGT"[rng() % 4];
    b = a;
    int changes = static_cast<int>(rng() % 5);
    for (int c = 0; c < changes && len > 0; ++c) b[rng() % len] = "ACGT"[rng() % 4];
    int p = static_cast<int>(rng() % 4);
    EXPECT_EQ(dozerur::indistance(a, b, p), hamming(a, b) <= p) << a << " " << b << " " << p;
  }
}

TEST(InDistance, RejectsTextsOfDifferentLengthAndNegativeP) {
  EXPECT_THROW(dozerur::indistance("ACGT", "ACG", 1), dozerur::failure);
  EXPECT_THROW(dozerur::indistance("ACG", "ACGTT", 1), dozerur::failure);
  EXPECT_THROW(dozerur::indistance("ACGT", "ACGT", -1), dozerur::failure);
}

TEST_F(BuildDozerur, EmptyTableGivesEmptyListsAndOneBound) {
  spit(f[1], "");
  run(5, 1);
  EXPECT_EQ(slurp(f[2]), "");
  EXPECT_EQ(slurp(f[3]), "");
  EXPECT_EQ(slurp(f[4]), "0,");
  runtrans(5, 1);
  EXPECT_EQ(slurp(f[2]), "");
  EXPECT_EQ(slurp(f[3]), "0,");
}

TEST_F(BuildDozerur, ChainsJoinAndOrientationsLineUp) {
  // ACGTTA ~ ACGTTC ~ ACGATC: the first and the last two letters apart,
  // joined through the middle one. TCCCAC lies one letter from TCCCCC, the
  // reverse complement of GGGGGA, so it joins that node reverse-complemented.
  kmers({"ACGTTA", "GGGGGA", "ACGATC", "TCCCAC", "ACGTTC"});
  auto r = run(6, 1, 3);
  EXPECT_EQ(r.order, (std::vector<std::int64_t>{0, 4, 2, 1, 3}));
  EXPECT_EQ(r.flags, (std::vector<std::int64_t>{1, 1, 1, 1, 0}));
  EXPECT_EQ(r.bounds, (std::vector<std::int64_t>{0, 3, 5}));
}

TEST_F(BuildDozerur, BucketsAreScannedFromTheirLastKmer) {
  // Y and Z share X's first block: Z (later in the table) joins first.
  kmers({"AAACCC", "AAACCG", "AAACCT"});
  auto r = run(6, 1, 3);
  EXPECT_EQ(r.order, (std::vector<std::int64_t>{0, 2, 1}));
  // Y shares X's first block, Z only its second: Y first.
  kmers({"AAACCC", "AAACCG", "AAGCCC"});
  r = run(6, 1, 3);
  EXPECT_EQ(r.order, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(BuildDozerur, GroupingIsTheExactClosureWhateverTheBlockLength) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    for (int p : {1, 2}) {
      auto ks = families(seed, 16, 12, 10);
      kmers(ks);
      auto want = closure(ks, p, true);
      ASSERT_LT(want.size() * 2, ks.size()) << "the families should form large nodes";
      for (dozerur::optint i : {dozerur::optint{}, dozerur::optint{1}, dozerur::optint{3},
                                dozerur::optint{16}}) {
        auto r = run(16, p, i);
        ASSERT_EQ(r.order.size(), ks.size());
        ASSERT_EQ(r.flags.size(), ks.size());
        EXPECT_EQ(partition(r), want) << "seed " << seed << " p " << p << " i " << (i ? *i : -1);
        // Every member lines up, in its flagged orientation, within p of a
        // member listed before it in its node.
        for (std::size_t j = 0; j + 1 < r.bounds.size(); ++j) {
          auto text = [&](std::int64_t pos) {
            auto& s = ks[r.order[pos]];
            return r.flags[pos] ? s : revcomp(s);
          };
          EXPECT_NE(r.flags[r.bounds[j]], 0) << "a node's first member is taken as written";
          for (auto m = r.bounds[j] + 1; m < r.bounds[j + 1]; ++m) {
            bool near = false;
            for (auto e = r.bounds[j]; e < m && !near; ++e) near = hamming(text(m), text(e)) <= p;
            EXPECT_TRUE(near) << "member " << ks[r.order[m]] << " does not line up";
          }
        }
        EXPECT_NE(std::count(r.flags.begin(), r.flags.end(), 0), 0);
        // Nodes stand in the order of their first k-mers in the table.
        for (std::size_t j = 0; j + 2 < r.bounds.size(); ++j)
          EXPECT_LT(r.order[r.bounds[j]], r.order[r.bounds[j + 1]]);
      }
    }
  }
}

TEST_F(BuildDozerur, HugeBucketJoinsItsOnlyClosePairAtItsTwoEnds) {
  // 1,102 k-mers sharing their first seed block; only the first and the last
  // are within p_mer, on either strand, so the bucket must be searched whole.
  std::mt19937 rng(3);
  const std::string seed = "ACGTTGCAAGCTTGACCTGA";
  std::vector<std::string> ks;
  while (ks.size() < 1101) {
    std::string s = seed;
    for (int j = 0; j < 20; ++j) s += "ACGT"[rng() % 4];
    ks.push_back(s);
  }
  std::string last = ks.front();
  last[25] = last[25] == 'A' ? 'C' : 'A';
  ks.push_back(last);
  kmers(ks);
  auto r = run(40, 1);
  EXPECT_EQ(partition(r), closure(ks, 1, true));
  ASSERT_EQ(r.bounds.size(), ks.size());  // one node of two, the others alone
  EXPECT_EQ(r.order[0], 0);
  EXPECT_EQ(r.order[1], static_cast<std::int64_t>(ks.size()) - 1);
  auto t = runtrans(40, 1);
  EXPECT_EQ(partition(t), closure(ks, 1, false));
}

TEST_F(BuildDozerur, LowComplexityTablesGroupExactlyAndLineUp) {
  // Poly-A with a few substitutions and short tandem repeats: large, dense
  // nodes whose seed buckets are full. Whatever order the members come in,
  // the nodes are the exact closure, the first member is taken as written,
  // and the members line up, in their flagged orientations, by steps
  // within p_mer.
  std::mt19937 rng(12);
  for (int p : {1, 2}) {
    std::vector<std::string> ks;
    std::set<std::string> seen;
    while (ks.size() < 1500) {
      std::string s(24, 'A');
      if (rng() % 2) {
        const std::string unit = rng() % 2 ? "ACG" : "AT";
        for (std::size_t j = 0; j < s.size(); ++j) s[j] = unit[(j + rng() % 2) % unit.size()];
      }
      for (int c = 1 + static_cast<int>(rng() % 4); c > 0; --c) s[rng() % s.size()] = "ACGT"[rng() % 4];
      if (rng() % 3 == 0) s = revcomp(s);
      if (seen.count(s) || seen.count(revcomp(s))) continue;
      seen.insert(s);
      ks.push_back(s);
    }
    kmers(ks);
    auto r = run(24, p);
    ASSERT_EQ(r.order.size(), ks.size());
    EXPECT_EQ(partition(r), closure(ks, p, true)) << "p " << p;
    for (std::size_t j = 0; j + 1 < r.bounds.size(); ++j) {
      EXPECT_NE(r.flags[r.bounds[j]], 0);
      std::vector<std::string> texts;
      for (auto q = r.bounds[j]; q < r.bounds[j + 1]; ++q)
        texts.push_back(r.flags[q] ? ks[r.order[q]] : revcomp(ks[r.order[q]]));
      EXPECT_EQ(reachedwithin(texts, p), texts.size()) << "node " << j << " does not line up, p " << p;
    }
  }
}

TEST_F(BuildDozerur, StrandSpecificGroupingKeepsStrandsApart) {
  auto ks = families(9, 16, 10, 8);
  // Add every k-mer's reverse complement: a strand-specific table holds both.
  std::size_t n = ks.size();
  for (std::size_t i = 0; i < n; ++i) ks.push_back(revcomp(ks[i]));
  kmers(ks);
  auto r = runtrans(16, 1);
  ASSERT_EQ(r.order.size(), ks.size());
  EXPECT_EQ(partition(r), closure(ks, 1, false));
  // Same table in both orientations: the strand-aware grouping joins them.
  auto both = run(16, 1);
  EXPECT_EQ(partition(both), closure(ks, 1, true));
}

TEST_F(BuildDozerur, ColourSpaceReversesWithoutComplement) {
  // AACG reversed is GCAA; complemented and reversed it is CGTT.
  kmers({"AACG", "GCAA", "CGTT"});
  auto base = run(4, 0);
  EXPECT_EQ(partition(base), (std::vector<std::vector<std::int64_t>>{{0, 2}, {1}}));
  auto colour = run(4, 0, std::nullopt, dozerur::complementmode::colour);
  EXPECT_EQ(partition(colour), (std::vector<std::vector<std::int64_t>>{{0, 1}, {2}}));
  EXPECT_EQ(colour.flags, (std::vector<std::int64_t>{1, 0, 1}));
}

TEST_F(BuildDozerur, DegenerateParameters) {
  // p_mer 0: a k-mer joins only its exact reverse complement; a palindrome
  // is placed once.
  kmers({"ACGT", "AAAA", "TTTT", "CCCC"});
  auto r = run(4, 0);
  EXPECT_EQ(r.order, (std::vector<std::int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(r.flags, (std::vector<std::int64_t>{1, 1, 0, 1}));
  EXPECT_EQ(r.bounds, (std::vector<std::int64_t>{0, 1, 3, 4}));
  // p_mer at least k_mer: everything is one node.
  r = run(4, 4);
  EXPECT_EQ(r.bounds, (std::vector<std::int64_t>{0, 4}));
  EXPECT_EQ(r.flags, (std::vector<std::int64_t>{1, 1, 1, 1}));
  // N is a letter like any other.
  kmers({"ACNT", "ACGT"});
  r = run(4, 1);
  EXPECT_EQ(r.bounds, (std::vector<std::int64_t>{0, 2}));
}

TEST_F(BuildDozerur, ReadsCrLfAndAnUnendedLastLine) {
  spit(f[1], "AAAC\r\nGGGG\r\nAAAG");
  auto r = run(4, 1);
  EXPECT_EQ(r.order.size(), 3u);
  EXPECT_EQ(partition(r), (std::vector<std::vector<std::int64_t>>{{0, 2}, {1}}));
}

TEST_F(BuildDozerur, RewritesEveryOutputAndLeavesNoTemporaryFile) {
  spit(f[2], "stale");
  spit(f[3], "stale");
  spit(f[4], "stale");
  kmers(families(4, 20, 20, 6));
  run(20, 1);
  std::string first[5];
  for (int i = 2; i <= 4; ++i) {
    first[i] = slurp(f[i]);
    EXPECT_EQ(first[i].find("stale"), std::string::npos);
  }
  run(20, 1);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(slurp(f[i]), first[i]) << "file " << i;
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    ++files;
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
  EXPECT_EQ(files, 4);
}

TEST_F(BuildDozerur, BadInputThrowsAndLeavesOutputsAlone) {
  struct {
    const char* file1;
    std::int64_t k, p;
    dozerur::optint i;
  } cases[] = {
      {"ACGT\nACG\n", 4, 1, {}},    // short line
      {"ACGT\n\nACGT\n", 4, 1, {}}, // empty line
      {"ACGT\nACGX\n", 4, 1, {}},   // letter outside the table
      {"ACGT\nacgt\n", 4, 1, {}},   // lower case is not upper-cased here
      {"ACGT\n", 0, 1, {}},         // k_mer below 1
      {"ACGT\n", 4, -1, {}},        // negative p_mer
      {"ACGT\n", 4, 1, 0},          // i_mer below 1
  };
  for (auto& c : cases) {
    spit(f[1], c.file1);
    for (int i = 2; i <= 4; ++i) spit(f[i], "old");
    EXPECT_THROW(dozerur::builddozerurc(c.k, c.p, c.i, f[1], f[2], f[3], f[4]), dozerur::failure)
        << c.file1;
    EXPECT_THROW(dozerur::builddozerurtransc(c.k, c.p, c.i, f[1], f[2], f[3]), dozerur::failure)
        << c.file1;
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(slurp(f[i]), "old");
  }
  // A missing file 1, and an output that cannot be created (its directory is
  // missing): nothing new is left behind.
  fs::remove(f[1]);
  EXPECT_THROW(dozerur::builddozerurc(4, 1, {}, f[1], f[2], f[3], f[4]), dozerur::failure);
  kmers({"ACGT"});
  std::string nowhere = (dir / "missing" / "x").string();
  EXPECT_THROW(dozerur::builddozerurc(4, 1, {}, f[1], f[2], f[3], nowhere), dozerur::failure);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(slurp(f[i]), "old");
  int files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 4);
}

}  // namespace
