// Kp clustering and node splitting on hand-made k-mer sets.
#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <string>
#include <vector>

#include "kpgraph.h"

namespace dozerur::engine {
namespace {

// Each member is written in its group's orientation so tests compare plain strings.
struct clustered {
  std::vector<std::vector<std::string>> groups;  // members in group orientation
};

// Two-word keys allow k up to 64; EXPECT_TRUE is used because gtest's ASSERT macros only work in
// functions returning void.
clustered cluster(const std::vector<std::string>& texts, int k, int p, int i, bool both = true) {
  kmershape<2> shape(k);
  std::vector<kmer<2>> keys;
  for (const auto& t : texts) {
    kmer<2> x;
    EXPECT_TRUE(shape.fromtext(t, x));
    keys.push_back(x);
  }
  // The second strandrule field decides whether a k-mer may join through its partner strand; the
  // first asks for complemented partners.
  kpparams prm{k, p, i, strandrule{true, both}};
  grouping g = kpcluster(keys, prm);
  clustered out;
  // bounds has one more entry than there are groups; group j spans order positions bounds[j] up to
  // but not including bounds[j + 1].
  for (std::size_t j = 0; j + 1 < g.bounds.size(); ++j) {
    out.groups.emplace_back();
    for (std::uint32_t q = g.bounds[j]; q < g.bounds[j + 1]; ++q) {
      kmer<2> x = keys[g.order[q]];
      // A set flip swaps the member for its partner so it lines up with the group's first member.
      if (g.flip[q]) x = shape.partner(x, prm.rule);
      out.groups.back().push_back(shape.text(x));
    }
  }
  return out;
}

using groups = std::vector<std::vector<std::string>>;

TEST(EngineKpCluster, ChainsJoinThroughIntermediateKmers) {
  // A-B one apart, B-C one apart, A-C two apart: one node through B.
  auto c = cluster({"AAAAAAAA", "AAAATAAA", "CAAATAAA", "GGGCCCTT"}, 8, 1, 4);
  EXPECT_EQ(c.groups, (groups{{"AAAAAAAA", "AAAATAAA", "CAAATAAA"}, {"GGGCCCTT"}}));
}

TEST(EngineKpCluster, PartnerStrandJoinsInPartnerOrientation) {
  // The second k-mer is one letter from the reverse complement of the first.
  // GACCGGTA is two letters from AACCGGTC, but its reverse complement
  // TACCGGTC is one letter from it.
  auto c = cluster({"AACCGGTC", "GACCGGTA"}, 8, 1, 4);
  ASSERT_EQ(c.groups.size(), 1u);
  // The first member keeps its text and the second shows up flipped, as TACCGGTC.
  EXPECT_EQ(c.groups[0], (std::vector<std::string>{"AACCGGTC", "TACCGGTC"}));
  auto s = cluster({"AACCGGTC", "GACCGGTA"}, 8, 1, 4, false);
  // On one strand the two are two letters apart, beyond p 1.
  EXPECT_EQ(s.groups.size(), 2u);
}

TEST(EngineKpCluster, PZeroAndFarKmersStayApart) {
  // The i given is k / (p + 1): 8, 4 and 2. At p 0 one differing letter already separates;
  // TAAATAAA is two letters from AAAAAAAA, so only p 2 joins them.
  auto c = cluster({"AAAAAAAA", "AAAATAAA"}, 8, 0, 8);
  EXPECT_EQ(c.groups.size(), 2u);
  auto d = cluster({"AAAAAAAA", "TAAATAAA"}, 8, 1, 4);
  EXPECT_EQ(d.groups.size(), 2u);
  auto e = cluster({"AAAAAAAA", "TAAATAAA"}, 8, 2, 2);
  EXPECT_EQ(e.groups.size(), 1u);
}

// Weighted members go in; the expected pieces are listed as consensus text and summed weight.
struct splitcase {
  const char* name;
  std::vector<std::pair<std::string, std::uint64_t>> members;
  splitrule rule;
  std::vector<std::pair<std::string, std::uint64_t>> pieces;  // consensus, weight
};

TEST(EngineNodeSplitter, ConsensusAndSplitRules) {
  const double ief = 0.04 / 3.0;
  // In the equal-weights case position 1 ties C against T and position 3 ties T against A; the
  // consensus ACGAAAAA takes the letter earlier in ACGT order at both.
  std::vector<splitcase> cases = {
      {"one k-mer keeps its text", {{"ACGTACGT", 7}}, {0.3, ief, 5, 0}, {{"ACGTACGT", 7}}},
      {"10 and 3 split through the splitparameter clause",
       {{"ACGTACGT", 10}, {"ACGTTCGT", 3}},
       {0.3, ief, 5, 0},
       {{"ACGTACGT", 10}, {"ACGTTCGT", 3}}},
      {"2 and 1 stay whole under the coverage gate",
       {{"ACGTACGT", 2}, {"ACGTTCGT", 1}},
       {0.3, ief, 5, 0},
       {{"ACGTACGT", 3}}},
      {"equal weights under the gate take the earlier letters",
       {{"ACGTAAAA", 2}, {"ATGAAAAA", 2}},
       {0.3, ief, 5, 0},
       {{"ACGAAAAA", 4}}},
      {"a floor on the consensus keeps repeated errors in",
       {{"ACGTACGT", 10}, {"ACGTTCGT", 3}},
       {0.3, ief, 20, 20},
       {{"ACGTACGT", 13}}},
      {"profile: tie keeps A, the C side splits off",
       {{"AAAAAAAA", 3}, {"CAAAAAAA", 2}, {"CAAAAAAA", 1}},
       {0.3, ief, 5, 0},
       {{"AAAAAAAA", 3}, {"CAAAAAAA", 3}}},
      {"profile: light scattered errors stay",
       {{"AAAAAAAA", 40}, {"AAATAAAA", 2}, {"AAAAAAGA", 2}},
       {0.3, ief, 30, 30},
       {{"AAAAAAAA", 44}}},
  };
  kmershape<1> shape(8);
  for (const auto& c : cases) {
    nodesplitter<1> sp(shape, c.rule);
    std::vector<nodesplitter<1>::member> m;
    for (std::size_t j = 0; j < c.members.size(); ++j) {
      kmer<1> x;
      shape.fromtext(c.members[j].first, x);
      // The tag is the member's input index, so later checks can trace where each member lands.
      m.push_back({x, c.members[j].second, static_cast<std::uint32_t>(j)});
    }
    std::vector<nodesplitter<1>::piece> out;
    sp.split(m, out);
    std::vector<std::pair<std::string, std::uint64_t>> got;
    for (const auto& pc : out) got.push_back({shape.text(pc.consensus), pc.weight});
    // Pieces are compared in output order, so the order of split-off pieces is checked as well.
    EXPECT_EQ(got, c.pieces) << c.name;
  }
}

TEST(EngineNodeSplitter, PiecesComeRemainingPartFirstDepthFirst) {
  // Position 0 splits off the T k-mers, then the remaining part splits at 1.
  kmershape<1> shape(4);
  // Every member weighs 5: T holds 10 of 25 at position 0 and splits off, then C holds 5 of the
  // remaining 15 at position 1.
  nodesplitter<1> sp(shape, splitrule{0.3, 0.0, 1, 0});
  std::vector<nodesplitter<1>::member> m;
  const char* texts[] = {"AAAA", "ACAA", "TAAA", "TAAA", "AAAA"};
  for (std::uint32_t j = 0; j < 5; ++j) {
    kmer<1> x;
    shape.fromtext(texts[j], x);
    m.push_back({x, 5, j});
  }
  std::vector<nodesplitter<1>::piece> out;
  sp.split(m, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(shape.text(out[0].consensus), "AAAA");
  EXPECT_EQ(shape.text(out[1].consensus), "ACAA");
  EXPECT_EQ(shape.text(out[2].consensus), "TAAA");
  // Split-off members come in reverse order.
  EXPECT_EQ(out[2].members[0].tag, 3u);
  EXPECT_EQ(out[2].members[1].tag, 2u);
}

TEST(EngineNodeSplitter, GroupsOfAnySizeAreSplit) {
  // Two well-supported sequences one letter apart, buried in 100,000
  // members that each carry one light error: the group splits at that letter
  // into the two sequences, each keeping its own errors.
  const int k = 40;
  kmershape<2> shape(k);
  std::mt19937 rng(3);
  std::string a(k, 'A');
  for (char& c : a) c = "ACGT"[rng() % 4];
  std::string b = a;
  b[5] = a[5] == 'G' ? 'T' : 'G';
  std::vector<nodesplitter<2>::member> m;
  auto add = [&](const std::string& t, std::uint64_t w) {
    kmer<2> x;
    ASSERT_TRUE(shape.fromtext(t, x));
    m.push_back({x, w, static_cast<std::uint32_t>(m.size())});
  };
  add(a, 200000);
  add(b, 200000);
  for (int n = 0; n < 100000; ++n) {
    std::string t = n % 2 ? a : b;
    // Errors start at position 6, so position 5, where a and b differ, is never touched.
    std::size_t at = 6 + rng() % (k - 6);
    // Adding 1 to 3 to the letter's index, modulo 4, always picks a different letter.
    t[at] = "ACGT"[(std::string("ACGT").find(t[at]) + 1 + rng() % 3) % 4];
    add(t, 1);
  }
  nodesplitter<2> sp(shape, splitrule{0.3, 0.04 / 3, 30, 30});
  std::vector<nodesplitter<2>::piece> out;
  sp.split(m, out);
  ASSERT_EQ(out.size(), 2u);
  std::vector<std::string> cons{shape.text(out[0].consensus), shape.text(out[1].consensus)};
  std::sort(cons.begin(), cons.end());
  std::vector<std::string> want{a, b};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(cons, want);
  // Every member lands in exactly one piece, and the weights sum to two 200000s plus 100000 ones.
  EXPECT_EQ(out[0].members.size() + out[1].members.size(), m.size());
  EXPECT_EQ(out[0].weight + out[1].weight, 400000u + 100000u);
}

}  // namespace
}  // namespace dozerur::engine
