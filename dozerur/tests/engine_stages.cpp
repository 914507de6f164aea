// The engine's stages one at a time, each on small hand-made inputs with its
// thresholds given: counting, coverage peak, walking, tip removal and read
// placement. (Grouping and node splitting have files of their own.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "counting.h"
#include "coverage.h"
#include "nodegraph.h"
#include "nodes.h"
#include "placement.h"
#include "tips.h"
#include "walking.h"

namespace dozerur::engine {
namespace {

namespace fs = std::filesystem;

std::string partnertext(const std::string& s) {
  std::string r(s.rbegin(), s.rend());
  for (char& c : r) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : c == 'T' ? 'A' : c;
  return r;
}

std::string randomtext(std::mt19937& rng, std::size_t n) {
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[rng() % 4];
  return s;
}

// A reads file in the temporary directory, removed with the object.
struct readsfile {
  std::string path;
  explicit readsfile(const std::vector<std::string>& reads) {
    path = (fs::temp_directory_path() /
            ("dozerur-stage-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
               .string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& r : reads) out << r << '\n';
  }
  ~readsfile() { fs::remove(path); }
};

using graph = nodegraph<1>;

// Every k-mer of the texts as a node seen count times.
void addtext(graph& g, const std::string& text, std::uint64_t count) {
  for (std::size_t j = 0; j + g.k() <= text.size(); ++j) {
    kmer<1> x;
    ASSERT_TRUE(g.shape_.fromtext(text.substr(j, g.k()), x));
    g.addnode(x, count);
  }
}

std::string spell(const graph& g, std::size_t c) {
  std::string s = g.shape_.text(g.oriented(g.path_[g.cstart_[c]]));
  for (std::uint32_t q = g.cstart_[c] + 1; q < g.cstart_[c + 1]; ++q)
    s.push_back(codeletters[g.shape_.at(g.oriented(g.path_[q]), g.k() - 1)]);
  return s;
}

// Contig texts, each as the smaller of its two readings, sorted.
std::vector<std::string> contigs(const graph& g) {
  std::vector<std::string> out;
  for (std::size_t c = 0; c + 1 < g.cstart_.size(); ++c) {
    std::string s = spell(g, c);
    out.push_back(std::min(s, partnertext(s)));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---- counting ---------------------------------------------------------------

TEST(EngineCounting, TableHoldsRepeatedKmersWithTheirCounts) {
  struct {
    const char* what;
    std::vector<std::string> reads;
    bool stranded;
    const char* kmer;
    std::uint32_t count;  // 0: not in the table
    bool alone = false;   // the only repeated k-mer: its node weighs its count
  } cases[] = {
      {"seen once stays out", {"ACGTTGA"}, false, "ACGTT", 0},
      {"seen twice", {"ACGTTGA", "ACGTTCC"}, false, "ACGTT", 2},
      {"every sighting counts", {"ACGTTGA", "ACGTTCC", "GACGTTA", "TACGTT"}, false, "ACGTT", 4},
      {"three sightings weigh 3 in the node", {"ACGTTGA", "ACGTTCC", "TACGTT"}, false, "ACGTT", 3,
       true},
      {"twice in one read", {"CCAGGCCAGG"}, false, "CCAGG", 2},
      // Reads are counted a batch of k-mers at a time.
      {"counts keep growing across batches", std::vector<std::string>(700, "ACGTTGA"), false, "ACGTT", 700},
      {"both strands are one k-mer", {"ACGTTGA", "AACGT"}, false, "ACGTT", 2},
      {"strand-specific runs keep strands apart", {"ACGTTGA", "AACGT"}, true, "ACGTT", 0},
      {"an unknown letter breaks k-mers", {"ACGTNTGAC", "ACGTTGAC"}, false, "ACGTT", 0},
      {"k-mers do not run across reads", {"ACG", "TTGA", "ACG", "TTGA"}, false, "ACGTT", 0},
  };
  for (const auto& c : cases) {
    readsfile reads(c.reads);
    graph g(5, strandrule{true, !c.stranded});
    countkmers(g, reads.path, 1 << 16);
    kmer<1> x;
    ASSERT_TRUE(g.shape_.fromtext(c.kmer, x));
    bool flipped;
    const kmer<1> key = g.canonical(x, flipped);
    const std::uint32_t v = g.solid_.find(key, kmershape<1>::hash(key));
    EXPECT_EQ(v == kmermap<1>::none ? 0 : v + 1, c.count) << c.what;
    if (c.alone) {
      nodeparams np;
      np.grouping.p = 0;
      buildnodes(g, np);
      ASSERT_EQ(g.count_.size(), 1u) << c.what;
      EXPECT_EQ(g.count_[0], c.count) << c.what;
    }
  }
}

TEST(EngineCounting, CountsEveryPositionOfLongReadsWhole) {
  // A read of many batches: its k-mers are counted as a short read's are.
  std::mt19937 rng(2);
  const std::string g = randomtext(rng, 5000);
  readsfile reads({g, g.substr(1000, 100), partnertext(g)});
  graph gr(21, strandrule{});
  countkmers(gr, reads.path, 1 << 20);
  EXPECT_EQ(gr.positions_, 2u * (5000 - 20) + (100 - 20));
  std::uint64_t total = 0;
  gr.solid_.each([&](const kmer<1>&, std::uint32_t v) { total += v + 1; });
  EXPECT_EQ(total, gr.positions_);
}

// ---- coverage peak ----------------------------------------------------------

TEST(EngineCoveragePeak, PeakAfterTheErrorValley) {
  // hist: count -> number of k-mers with that count.
  struct {
    const char* what;
    std::vector<std::pair<std::uint32_t, int>> hist;
    coveragerule rule;
    std::uint64_t peak;
  } cases[] = {
      {"valley of errors, then the genomic peak", {{2, 50}, {3, 10}, {4, 2}, {9, 30}, {10, 40}, {11, 30}}, {}, 10},
      {"most k-mer positions, not most k-mers", {{2, 50}, {3, 1}, {8, 50}, {12, 40}}, {}, 12},
      {"a tie goes to the smaller count", {{2, 9}, {3, 1}, {6, 10}, {10, 6}}, {}, 6},
      {"no valley: the median count", {{2, 5}, {3, 2}, {4, 9}}, {}, 4},
      {"no counts", {}, {}, 2},
      {"counts at or past the cap never make the peak", {{2, 9}, {3, 1}, {20, 3}, {300, 50}}, {2, 255}, 20},
      {"the lowest count is an argument", {{3, 9}, {4, 1}, {7, 6}}, {3, 255}, 7},
  };
  for (const auto& c : cases) {
    std::vector<std::uint32_t> counts;
    for (auto [count, n] : c.hist) counts.insert(counts.end(), n, count);
    std::shuffle(counts.begin(), counts.end(), std::mt19937(1));
    EXPECT_EQ(coveragepeak(counts, c.rule), c.peak) << c.what;
  }
}

// ---- node making ----------------------------------------------------------

TEST(EngineNodes, GroupsOfAnySizeAreSplitIntoNodes) {
  // Two sequences one letter apart, seen often, and 100,000 k-mers each
  // three light errors away from one of them: with p 3, one kp group far
  // beyond any size a profile could once be afforded for. It splits at that
  // letter into two nodes, and every k-mer maps to its own sequence's node.
  const int k = 40;
  nodegraph<2> g(k, strandrule{});
  std::mt19937 rng(3);
  const std::string a = randomtext(rng, k);
  std::string b = a;
  b[5] = a[5] == 'G' ? 'T' : 'G';
  std::vector<std::pair<std::string, char>> texts{{a, 'a'}, {b, 'b'}};
  std::set<std::string> seen{a, b};
  while (texts.size() < 100002) {
    const bool froma = texts.size() % 2;
    std::string t = froma ? a : b;
    std::set<std::size_t> at;
    while (at.size() < 3) at.insert(6 + rng() % (k - 6));
    for (std::size_t j : at) t[j] = "ACGT"[(std::string("ACGT").find(t[j]) + 1 + rng() % 3) % 4];
    if (seen.insert(t).second) texts.push_back({t, froma ? 'a' : 'b'});
  }
  for (const auto& [t, from] : texts) {
    kmer<2> x;
    ASSERT_TRUE(g.shape_.fromtext(t, x));
    bool flipped, inserted;
    const kmer<2> key = g.canonical(x, flipped);
    // The table holds a count less one.
    g.solid_.upsert(key, kmershape<2>::hash(key), 0, inserted) = t == a || t == b ? 199999 : 1;
  }
  nodeparams np;
  np.grouping.p = 3;
  np.grouping.i = 10;
  buildnodes(g, np);
  ASSERT_EQ(g.cons_.size(), 2u);
  std::vector<std::string> cons{g.shape_.text(g.cons_[0]), g.shape_.text(g.cons_[1])};
  for (auto& c : cons) {
    kmer<2> x;
    g.shape_.fromtext(c, x);
    bool flipped;
    c = g.shape_.text(g.canonical(x, flipped));
  }
  for (const auto& [t, from] : texts) {
    kmer<2> x;
    g.shape_.fromtext(t, x);
    bool flipped;
    const kmer<2> key = g.canonical(x, flipped);
    const std::uint32_t v = g.solid_.find(key, kmershape<2>::hash(key));
    ASSERT_NE(v, kmermap<2>::none);
    kmer<2> own;
    g.shape_.fromtext(from == 'a' ? a : b, own);
    bool f2;
    ASSERT_EQ(g.shape_.text(g.cons_[v >> 1]), g.shape_.text(g.canonical(own, f2))) << t;
  }
}

// ---- walking ------------------------------------------------------------------

TEST(EngineWalking, UnbranchedPathsBecomeContigs) {
  std::mt19937 rng(5);
  const int k = 11;
  const std::string a = randomtext(rng, 30), b = randomtext(rng, 12), c = randomtext(rng, 12);
  // b and c both follow a's last k - 1 letters: a fork after a's last k-mer.
  const std::string tail = a.substr(a.size() - (k - 1));
  auto smaller = [](std::vector<std::string> v) {
    for (auto& s : v) s = std::min(s, partnertext(s));
    std::sort(v.begin(), v.end());
    return v;
  };
  struct {
    const char* what;
    std::vector<std::string> texts;  // every k-mer of each is a node
    bool stranded;
    std::vector<std::string> contigs;
  } cases[] = {
      {"a path is one contig", {a}, false, smaller({a})},
      {"both strands of a path are one contig", {a.substr(0, 20), partnertext(a.substr(5))}, false,
       smaller({a})},
      // Each branch starts with the k-mer after the stem's last.
      {"a fork ends the stem and starts two branches", {a, tail + b, partnertext(tail + c)}, false,
       smaller({a, tail + b, tail + c})},
      // ACGTTAACGT is its own partner: the path through it is three contigs.
      {"a palindromic k-mer stands alone", {"GGCACGTTAACGTCTT"}, false, {}},
      {"strand-specific: a text and its partner are two contigs", {a, partnertext(a)}, true,
       {a, partnertext(a)}},
  };
  for (auto& cs : cases) {
    graph g(std::string(cs.what).find("palindromic") != std::string::npos ? 10 : k,
            strandrule{true, !cs.stranded});
    for (const auto& t : cs.texts) addtext(g, t, 5);
    g.sealnodes();
    walkcontigs(g);
    // Every node lies on exactly one contig.
    std::vector<int> seen(g.cons_.size(), 0);
    for (onode o : g.path_) ++seen[o >> 1];
    for (int n : seen) EXPECT_EQ(n, 1) << cs.what;
    if (cs.contigs.empty()) {
      auto got = contigs(g);
      EXPECT_EQ(got.size(), 3u) << cs.what;
      EXPECT_NE(std::find(got.begin(), got.end(), "ACGTTAACGT"), got.end()) << cs.what;
    } else if (cs.stranded) {
      std::vector<std::string> got;
      for (std::size_t j = 0; j + 1 < g.cstart_.size(); ++j) got.push_back(spell(g, j));
      std::sort(got.begin(), got.end());
      std::sort(cs.contigs.begin(), cs.contigs.end());
      EXPECT_EQ(got, cs.contigs) << cs.what;
    } else {
      EXPECT_EQ(contigs(g), cs.contigs) << cs.what;
    }
  }
}

// ---- tip removal ------------------------------------------------------------

struct tipcase {
  const char* what;
  int tiplength;           // k-mers of the tip
  std::uint64_t tipcount;  // count of each tip k-mer; the rest are seen 20 times
  bool join;               // the tip ends by joining a second stem instead of forking off
  bool removed;
};

TEST(EngineTips, ThinShortDeadEndsOnBranchesGo) {
  const int k = 11;
  const tiprule rule{static_cast<std::uint32_t>(k), 0.3, 20};  // thin: below 6 per k-mer
  const tipcase cases[] = {
      {"thin tip shorter than k goes", k - 1, 5, false, true},
      {"a tip of k k-mers stays", k, 5, false, false},
      {"a tip seen 0.3 x peak times stays", k - 1, 6, false, false},
      {"one tip k-mer", 1, 2, false, true},
      {"a dead end hanging on an unbranched side stays", k - 1, 5, true, false},
  };
  for (const auto& c : cases) {
    std::mt19937 rng(6);
    const std::string stem = randomtext(rng, 40), other = randomtext(rng, 40);
    const std::string fork = stem.substr(20, k - 1);  // the tip follows these letters
    std::string tip = fork;
    // The tip's first letter differs from the stem's next one.
    char next = stem[20 + k - 1];
    tip.push_back(next == 'A' ? 'C' : 'A');
    tip += randomtext(rng, static_cast<std::size_t>(c.tiplength - 1));
    graph g(k, strandrule{});
    addtext(g, stem, 20);
    if (c.join) {
      // A second stem ends in the first stem's last k - 1 letters after
      // another letter, and a thin short contig follows both: where it
      // hangs, each stem's end holds it alone, so nothing branches there.
      const std::string end = stem.substr(stem.size() - (k - 1));
      const char y = stem[stem.size() - k] == 'A' ? 'C' : 'A';
      addtext(g, other + y + end, 20);
      addtext(g, end + randomtext(rng, static_cast<std::size_t>(c.tiplength)), c.tipcount);
    } else {
      addtext(g, tip, c.tipcount);
    }
    g.sealnodes();
    walkcontigs(g);
    const std::size_t before = g.cstart_.size() - 1;
    std::vector<std::uint8_t> dirty;
    const bool went = removetips(g, rule, dirty);
    EXPECT_EQ(went, c.removed) << c.what;
    if (went) {
      walkcontigs(g, &dirty);
      // The stem is one contig again; the tip's nodes are on none.
      EXPECT_EQ(contigs(g), (std::vector<std::string>{std::min(stem, partnertext(stem))})) << c.what;
      EXPECT_LT(g.cstart_.size() - 1, before);
    }
  }
}

// ---- read placement -----------------------------------------------------------

TEST(EnginePlacement, ReadEndsAndWeights) {
  const int k = 11;
  std::mt19937 rng(9);
  const std::string m = randomtext(rng, 60);
  auto sub = [](std::string s, std::size_t at) {
    s[at] = s[at] == 'A' ? 'C' : 'A';
    return s;
  };
  const std::string r = m.substr(10, 30);
  struct {
    const char* what;
    std::string read;
    int p;
    long first, last;           // slots along m (-1: the catch-all slot)
    std::uint64_t placed;       // k-mer positions weighed
  } cases[] = {
      {"an exact read", r, 1, 10, 29, 20},
      {"the partner strand reads backwards", partnertext(r), 1, 29, 10, 20},
      {"an error inside is placed within p", sub(r, 15), 1, 10, 29, 20},
      {"with p 0 the k-mers over an error are not", sub(r, 15), 0, 10, 29, 20 - k},
      {"an error in the first letter is placed back", sub(r, 0), 1, 10, 29, 20},
      // k-mer 1 holds both errors and stays unplaced.
      {"errors in every k-mer: one substitution finds the anchor", sub(sub(m.substr(10, k + 2), 1), k), 1, 10, 12, 2},
      {"a read shorter than k", m.substr(0, k - 1), 1, -1, -1, 0},
      {"a read sharing no k-mer", randomtext(rng, 30), 1, -1, -1, 0},
  };
  for (const auto& c : cases) {
    graph g(k, strandrule{});
    addtext(g, m, 10);
    g.sealnodes();
    walkcontigs(g);
    ASSERT_EQ(g.cstart_.size(), 2u);
    g.renumber();
    const bool forward = spell(g, 0) == m;
    readsfile reads({c.read});
    readplacer<1>(g, c.p, k / 4).placereads(reads.path);
    ASSERT_EQ(g.ends_.size(), 2u) << c.what;
    const std::uint32_t catchall = static_cast<std::uint32_t>(m.size() - k + 1);
    auto slot = [&](long along) {
      if (along < 0) return catchall;
      return static_cast<std::uint32_t>(forward ? along : static_cast<long>(m.size()) - k - along);
    };
    EXPECT_EQ(g.ends_[0], slot(c.first)) << c.what;
    EXPECT_EQ(g.ends_[1], slot(c.last)) << c.what;
    std::uint64_t weighed = 0;
    for (std::uint64_t w : g.weight_) weighed += w;
    EXPECT_EQ(weighed, c.placed) << c.what;
  }
}

}  // namespace
}  // namespace dozerur::engine
