/*
 * Checks how a contig pool is cut into linked components and ordered. bfscontig walks
 * breadth-first from one contig, over its start links and then its end links, and lists each
 * contig it reaches once. arrangecontig finds the component of each contig in pool order. It sorts
 * the components with arrangecmp, by size and then by the length of the contig found first, and
 * returns their contigs. It clears fresh on every contig and leaves the pool's own order
 * unchanged.
 */
#include "contigs/componentorder.h"

#include <gtest/gtest.h>

#include "contigs/poolfixture.h"

namespace lumoro::testing {
namespace {

class ComponentOrderTest : public PoolTest {
 protected:
  // Five contigs of one sequence, linked A to E; the walk out of C reaches B, so each link is seen
  // from both of its ends.
  std::map<char, scontig*> chain() {
    std::map<char, scontig*> m;
    for (char n : std::string("ABCDE")) m[n] = make(std::string(1, n), "ACGTACGT");
    for (char n : std::string("ABCD")) linknext(m[n], m[static_cast<char>(n + 1)], true);
    return m;
  }
};

TEST_F(ComponentOrderTest, BreadthFirstWalk) {
  scontig* c = make("C", "ACGTACGT");
  EXPECT_EQ(order(bfscontig(c)), "C");
  scontig* a = make("A", "ACGTACGT");
  scontig* b = make("B", "ACGTACGT");
  scontig* d = make("D", "ACGTACGT");
  scontig* x = make("X", "ACGTACGT");
  scontig* y = make("Y", "ACGTACGT");
  scontig* z = make("Z", "ACGTACGT");
  linkpre(c, a, true);
  linkpre(c, b, false);
  linknext(c, d, true);
  linknext(c, d, false);  // named twice: listed once
  linkpre(a, x, true);
  linknext(b, y, true);
  linknext(d, z, true);
  linknext(z, z, true);  // a self link adds nothing
  linknext(x, b, true);
  // C's start links give A and B and its end link gives D; then come A's X, B's Y and D's Z, and
  // the link from X to B finds B already listed.
  EXPECT_EQ(order(bfscontig(c)), "CABDXYZ");
}

TEST_F(ComponentOrderTest, PoolsFromTheExamples) {
  {
    std::vector<scontig*> empty;
    EXPECT_TRUE(arrangecontig(empty).empty());
  }
  {
    scontig* x = make("X", std::string(100, 'A'));
    scontig* p = make("P", "ACGTACGT");
    scontig* q = make("Q", "ACGTACGT");
    scontig* y = make("Y", std::string(50, 'A'));
    linknext(p, q, true);
    std::vector<scontig*> pool{x, p, q, y};
    // The single contigs come first, the shorter Y before X, then the linked pair.
    EXPECT_EQ(order(arrangecontig(pool)), "YXQP");
    EXPECT_EQ(order(pool), "XPQY");
    for (auto* c : pool) EXPECT_FALSE(c->fresh);
  }
  {
    auto m = chain();
    std::vector<scontig*> pool{m['C'], m['A'], m['B'], m['D'], m['E']};
    EXPECT_EQ(order(bfscontig(m['C'])), "CBDAE");
    EXPECT_EQ(order(arrangecontig(pool)), "EDCBA");
  }
  {
    auto m = chain();
    std::vector<scontig*> pool{m['A'], m['B'], m['C'], m['D'], m['E']};
    // Listing A first instead of C gives the same order.
    EXPECT_EQ(order(arrangecontig(pool)), "EDCBA");
  }
}

TEST_F(ComponentOrderTest, SortIsStableBySizeThenFirstLength) {
  scontig* s1 = make("s", std::string(30, 'A'));
  scontig* t1 = make("t", std::string(30, 'C'));  // equal to s: keeps pool order
  scontig* u = make("u", std::string(20, 'G'));
  scontig* self = make("o", std::string(25, 'T'));
  linknext(self, self, true);  // only links to itself: a single contig
  scontig* p = make("P", std::string(10, 'A'));
  scontig* q = make("Q", std::string(90, 'A'));
  scontig* r = make("R", std::string(10, 'C'));
  scontig* w = make("W", std::string(90, 'C'));
  scontig* b1 = make("1", "ACGTA");
  scontig* b2 = make("2", "ACGTA");
  scontig* b3 = make("3", "ACGTA");
  linknext(p, q, true);
  linknext(r, w, true);
  linknext(b1, b2, true);
  linknext(b2, b3, true);
  std::vector<scontig*> pool{b1, b2, b3, q, p, s1, t1, u, self, r, w};
  // Single contigs by length (u, o, s, t), then [Q P] and [R W] by the
  // length of the contig found first (R 10 < Q 90), then the chain of three.
  EXPECT_EQ(order(arrangecontig(pool)), "uostWRPQ321");
}

TEST_F(ComponentOrderTest, ComparisonNeverCallsTwoComponentsEqual) {
  scontig* s10 = make("a", std::string(10, 'A'));
  scontig* s20 = make("b", std::string(20, 'A'));
  using V = std::vector<scontig*>;
  EXPECT_EQ(arrangecmp(V{s10}, V{s10, s20}), -1);
  EXPECT_EQ(arrangecmp(V{s10, s20}, V{s10}), 1);
  EXPECT_EQ(arrangecmp(V{s10}, V{s20}), -1);
  EXPECT_EQ(arrangecmp(V{s20}, V{s10}), 1);
  // A component compared with itself gives 1, not 0.
  EXPECT_EQ(arrangecmp(V{s10}, V{s10}), 1);
}

TEST_F(ComponentOrderTest, ContigListedTwiceComesOutOnce) {
  scontig* a = make("A", "ACGTA");
  scontig* b = make("B", "ACGTACG");
  // B appears twice in the pool but joins its component only once.
  std::vector<scontig*> pool{b, a, b};
  EXPECT_EQ(order(arrangecontig(pool)), "AB");
}

TEST_F(ComponentOrderTest, LargeComponentWalksEveryLinkOnce) {
  // A hub linked to many contigs, each also linked to the next: the walk
  // lists them in link order from the hub.
  scontig* hub = make("H", "ACGTA");
  std::vector<scontig*> spokes;
  for (int i = 0; i < 3000; ++i) {
    spokes.push_back(make("s", "ACGTA"));
    // The orientation flags alternate, and each spoke also links back to the one before it, so
    // most spokes can be reached twice; the walk still lists each spoke once, in the hub's link
    // order.
    linknext(hub, spokes.back(), i % 2 == 0);
    if (i) linkpre(spokes.back(), spokes[spokes.size() - 2], true);
  }
  auto walk = bfscontig(hub);
  ASSERT_EQ(walk.size(), 3001u);
  EXPECT_EQ(walk[0], hub);
  for (std::size_t i = 0; i < spokes.size(); ++i) EXPECT_EQ(walk[i + 1], spokes[i]);
}

}  // namespace
}  // namespace lumoro::testing
