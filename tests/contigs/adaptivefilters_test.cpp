#include "contigs/adaptivefilters.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "contigs/poolfixture.h"

namespace lumoro::testing {
namespace {

class AdaptiveFiltersTest : public PoolTest {};

TEST_F(AdaptiveFiltersTest, FixedBoundsWithZeroFractions) {
  setk(40);
  struct Case {
    bool tips;  // else the erroneous-connection filter
    std::size_t length;
    double weight;
    std::size_t npre, nnext;
    bool kept;
  };
  const std::vector<Case> cases = {
      {true, 79, 1, 1, 0, false},  {true, 80, 1, 1, 0, true},    {true, 79, 1, 1, 1, true},
      {true, 79, 1, 0, 2, true},   {false, 79, 4.9, 1, 1, false}, {false, 79, 5, 1, 1, true},
      {false, 80, 1, 1, 1, true},  {false, 79, 1, 0, 2, true},    {false, 79, 1, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tips ? "tips" : "erroneous") + " length " + std::to_string(c.length) +
                 " weight " + std::to_string(c.weight));
    scontig* t = make("T", std::string(c.length, 'A'));
    t->weight = c.weight;
    t->fresh = false;
    anchoredlinks(t, c.npre, c.nnext, 60);
    Capture cap;
    const std::vector<scontig*> pool{t};
    const auto result = c.tips ? fourceremovetips(pool, 0) : fourceremoveerroneousconnections(pool, 0, 0);
    EXPECT_EQ(order(result), c.kept ? "T" : "");
    const std::string opening = c.tips ? "remove tips: number contig 1\n" : "remove erroneous connections: number contig 1\n";
    EXPECT_EQ(cap.text(), opening + (c.kept ? "number contig 1\nround 0\n" : "number contig 0\nround 1\n"));
  }
}

// H's end holds two short tips; the spared one survives and H absorbs it.
TEST_F(AdaptiveFiltersTest, TheStrongestWeakNeighbourOfAnEndIsSpared) {
  struct Case {
    bool tips;
    std::size_t len1;
    std::int64_t w1;
    std::size_t len2;
    std::int64_t w2;
    char survivor;
  };
  const std::vector<Case> cases = {
      {true, 6, 1, 8, 1, '2'},  {true, 8, 1, 6, 1, '1'},  {true, 7, 1, 7, 3, '2'},
      {true, 7, 3, 7, 1, '1'},  {true, 7, 2, 7, 2, '2'},  // equal: the later one
      {false, 6, 2, 8, 1, '1'},  // equal sums (4), heavier first
      {false, 6, 1, 8, 1, '2'},  {false, 7, 2, 7, 2, '2'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tips) + " " + std::to_string(c.len1) + "/" + std::to_string(c.w1) + " " +
                 std::to_string(c.len2) + "/" + std::to_string(c.w2));
    scontig* h = make("H", "CCCCCCCCCCAAAA", 9);
    scontig* t1 = make("1", "AAAA" + std::string(c.len1 - 4, 'G'), c.w1);
    scontig* t2 = make("2", "AAAA" + std::string(c.len2 - 4, 'T'), c.w2);
    linknext(h, t1, true);
    linknext(h, t2, true);
    for (auto* x : {h, t1, t2}) x->fresh = false;
    Capture cap;
    const std::vector<scontig*> pool{h, t1, t2};
    const auto result = c.tips ? fourceremovetips(pool, 0) : fourceremoveerroneousconnections(pool, 0, 0);
    ASSERT_EQ(order(result), "H");
    EXPECT_EQ(h->sequence.back(), c.survivor == '1' ? 'G' : 'T');
  }
}

// In the erroneous-connection filter a spared neighbour stays weak: A,
// spared at H's end, is again the strongest weak neighbour at I's end and
// takes that end's spare, so D goes in the first pass with B and C (one
// pass lowers the count). Were A no longer weak there, D would be spared
// and need a second pass to go.
TEST_F(AdaptiveFiltersTest, ASparedNeighbourStaysWeakForLaterEnds) {
  scontig* h = make("H", "CCCCCCCCCCCC", 9);
  scontig* i = make("I", "GGGGGGGGGGGG", 9);
  scontig* l = make("L", "TTTTTTTTTTTT", 9);
  scontig* a = make("A", "ACACACAC", 4);  // sum 16
  scontig* b = make("B", "ATATAT", 1);    // sum 2
  scontig* c = make("C", "AGAGAG", 1);    // sum 2
  scontig* d = make("D", "TCTCTC", 3);    // sum 6
  linknext(h, a, true);
  linknext(h, b, true);
  linknext(h, l, true);
  linknext(i, a, false);
  linknext(i, c, true);
  linknext(i, d, true);
  for (auto* x : {h, i, l, a, b, c, d}) x->fresh = false;
  Capture cap;
  const auto result = fourceremoveerroneousconnections({h, i, l, a, b, c, d}, 0, 0);
  const std::string log = cap.text();
  EXPECT_EQ(log.substr(log.rfind("round")), "round 1\n");
  EXPECT_EQ(std::find(result.begin(), result.end(), d), result.end());
}

TEST_F(AdaptiveFiltersTest, OneWeakNeighbourIsNotSpared) {
  scontig* h = make("H", "CCCCCCCCCCAAAA", 9);
  scontig* t = make("T", "AAAAG");
  linknext(h, t, true);
  h->fresh = t->fresh = false;
  Capture cap;
  EXPECT_EQ(order(fourceremovetips(std::vector<scontig*>{h, t}, 0)), "H");
  EXPECT_EQ(h->sequence.view(), "CCCCCCCCCCAAAA");
}

TEST_F(AdaptiveFiltersTest, EmptyPoolLogLines) {
  Capture cap;
  nodepool_t nodes;
  const poolpair r = fourceremove({}, nodes, 0.0, 0.0);
  EXPECT_TRUE(r.contigpool.empty());
  EXPECT_EQ(r.nodepool, &nodes);
  EXPECT_EQ(cap.text(),
            "remove tips: number contig 0\nnumber contig 0\nround 0\n"
            "remove erroneous connections: number contig 0\nnumber contig 0\nround 0\nround: 0\n");
}

TEST_F(AdaptiveFiltersTest, EarlierFiltersFollowThePoolAndSpareNobody) {
  // Fraction 1: the bound is the mean length, which rises as short contigs
  // go: 20 drops A, then 25 drops B, then 30 keeps C.
  scontig* a = make("A", std::string(10, 'A'));
  scontig* b = make("B", std::string(20, 'C'));
  scontig* c = make("C", std::string(30, 'G'));
  for (auto* x : {a, b, c}) x->fresh = false;
  {
    Capture cap;
    EXPECT_EQ(order(fourceremovetips_o({a, b, c}, 1.0)), "C");
    EXPECT_EQ(cap.text(), "round 2\n");
  }
  // Weight bound: fraction2 times the pool's coverage per k-mer position
  // (20 over 10 positions: 2), length bound 2 x the mean (18).
  scontig* d = make("D", std::string(9, 'A'), 1);
  scontig* e = make("E", std::string(9, 'C'), 3);
  d->fresh = e->fresh = false;
  {
    Capture cap;
    EXPECT_EQ(order(fourceremoveerroneousconnections_o({d, e}, 2.0, 1.0)), "E");
    EXPECT_EQ(cap.text(), "round: 1\n");
  }
  // Zero fractions give zero bounds: nothing is dropped.
  scontig* f = make("F", std::string(6, 'A'), 1);
  f->fresh = false;
  {
    Capture cap;
    EXPECT_EQ(order(fourceprune({f}, 0.0, 0.0)), "F");
    EXPECT_EQ(cap.text(), "round: 0\n");
  }
}

}  // namespace
}  // namespace lumoro::testing
