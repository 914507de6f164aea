#include "contigs/poolupkeep.h"

#include <gtest/gtest.h>

#include "contigs/poolfixture.h"

namespace lumoro::testing {
namespace {

class PoolUpkeepTest : public PoolTest {};

TEST_F(PoolUpkeepTest, RefreshAndCleanWorkInPlace) {
  scontig* a = make("A", "ACGTACC");
  scontig* b = make("B", "TACCGGA");
  linknext(a, b, true);
  a->fresh = false;
  a->nextdistance = Value(ValueList{31});
  std::vector<scontig*> pool{a, b};
  EXPECT_EQ(&refreshcontig(pool), &pool);
  EXPECT_TRUE(a->fresh);
  b->fresh = false;
  EXPECT_EQ(&cleancontig(pool), &pool);
  for (auto* c : pool) {
    EXPECT_TRUE(c->pre.empty() && c->predirection.empty() && c->next.empty() &&
                c->nextdirection.empty());
  }
  EXPECT_FALSE(b->fresh);
  EXPECT_EQ(a->nextdistance.aslist().size(), 1u);
  a->next.push_back(b);  // the new lists belong to one contig each
  EXPECT_TRUE(b->next.empty());
  std::vector<scontig*> empty;
  EXPECT_TRUE(refreshcontig(empty).empty());
  EXPECT_TRUE(cleancontig(empty).empty());
  EXPECT_TRUE(prunecontig(empty).empty());
}

TEST_F(PoolUpkeepTest, PruneCutsLinksToDroppedContigsOnly) {
  scontig* c = make("C", "ACGTACC");
  scontig* m = make("M", "TACCGGA");
  scontig* d = make("D", "TACCTTT");
  scontig* n = make("N", "GGGACGT");
  c->next = {d, m, d};
  c->nextdirection = {false, true, true};
  m->pre = {c};
  m->predirection = {true};
  c->pre = {n};
  c->predirection = {true};
  n->next = {c};
  n->nextdirection = {true};
  n->fresh = false;  // a member that was not fresh keeps its links
  d->fresh = false;
  m->next = {d};
  m->nextdirection = {true};
  d->pre = {m};  // the dropped contig keeps its own entries
  d->predirection = {true};
  std::vector<scontig*> pool{c, m, n};
  auto result = prunecontig(pool);
  EXPECT_EQ(order(pool), "CMN");
  // Cut: C's end links only to M now, so C absorbs M; N joins at its start.
  EXPECT_EQ(order(result), "C");
  EXPECT_EQ(c->sequence.view(), "GGGACGTACCGGA");
  EXPECT_EQ(pres(d), "M+");
  for (auto* x : {c, m, n}) EXPECT_FALSE(x->fresh);
}

TEST_F(PoolUpkeepTest, PruneKeepsOrderAndFlagsOfTheRemainingLinks) {
  scontig* c = make("C", "ACGTACC");
  scontig* d = make("D", "TACCTTT");
  scontig* m = make("M", "TACCGGA");
  scontig* n = make("N", "TACCAAA");
  c->next = {d, m, d, n};
  c->nextdirection = {false, true, true, false};
  m->pre = {c};
  m->predirection = {true};
  n->next = {c};
  n->nextdirection = {false};
  d->fresh = false;
  std::vector<scontig*> pool{c, m, n};
  prunecontig(pool);
  EXPECT_EQ(nexts(c), "M+ N-");
}

TEST_F(PoolUpkeepTest, FilterAfterAMergeNeedsNoMarking) {
  // X's end forks to B and C; C is then dropped by a filter of the merged
  // pool, and the prune lets X absorb B.
  scontig* x = make("X", "ACGTACC");
  scontig* b = make("B", "TACCGGA");
  scontig* c = make("C", "TACCTTT");
  scontig* y = make("Y", "GGAATTC");
  linknext(x, b, true);
  linknext(x, c, true);
  linknext(y, y, true);
  auto merged = prunecontig(std::vector<scontig*>{x, b, c, y});
  ASSERT_EQ(order(merged), "XBCY");
  std::vector<scontig*> kept{x, b, y};  // the filter drops C
  auto pruned = prunecontig(kept);
  EXPECT_EQ(order(pruned), "XY");
  EXPECT_EQ(x->sequence.view(), "ACGTACCGGA");
  EXPECT_EQ(nexts(x), "");
  EXPECT_EQ(pres(c), "X+");  // the dropped contig keeps its own entries
  EXPECT_EQ(nexts(y), "Y+");
  // Refreshing brings back every member, absorbed or not.
  refreshcontig(kept);
  for (auto* k : kept) EXPECT_TRUE(k->fresh);
  EXPECT_FALSE(c->fresh);
}

}  // namespace
}  // namespace lumoro::testing
