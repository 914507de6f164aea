#include "contigs/repeats.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "contigs/overlaplinking.h"
#include "contigs/poolfixture.h"
#include "contigs/poolupkeep.h"
#include "control/errors.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

// k_mer 5: a copy skips the 4 letters shared with the receiver.
// X = CCATGGAC: head(S) CCAT, tail(S) GGAC, R = GTCCATGG: head(R) GTCC,
// tail(R) ATGG; g = 4 letters and gap slots per copied end.
class RepeatTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    params().repeatparameter = 0.5;
  }
  scontig* X() { return x ? x : x = make("X", "CCATGGAC", 8); }
  // Sets weight (and an integer sum) by hand, as the repeat test reads them.
  scontig* heavy(scontig* c, double w) {
    c->weight = w;
    return c;
  }
  struct shape {
    std::size_t front = 0, back = 0;  // gap slots added at each end
  };
  // Gap slots at the two ends of a node list that had `before` slots.
  shape gaps(scontig* c, std::size_t before) {
    shape s;
    const auto& l = *c->nodelist;
    while (s.front < l.size() && l[s.front]->weight == 0 && !l[s.front]->contig) ++s.front;
    s.back = l.size() - before - s.front;
    std::set<const nodeslot*> distinct(l.begin(), l.end());
    EXPECT_EQ(distinct.size(), l.size()) << "a gap slot is shared";
    return s;
  }
  scontig* x = nullptr;
};

TEST_F(RepeatTest, TooFewLinksOrNoPatternChangesNothing) {
  scontig* a = make("A", "TTTTTCCAT");
  scontig* b = make("B", "GGACAAAAA");
  linkpre(X(), a, true);
  linknext(X(), b, true);
  EXPECT_FALSE(checkrepeat(X()));
  EXPECT_EQ(a->sequence, "TTTTTCCAT");
  // Two predecessors that together are too heavy for the split bound.
  scontig* c = make("C", "GGGGGCCAT");
  linkpre(X(), c, true);
  heavy(a, 10), heavy(c, 10);
  EXPECT_FALSE(checkrepeat(X()));  // 8 < (10 + 10) * 0.5
  EXPECT_EQ(a->sequence, "TTTTTCCAT");
  EXPECT_EQ(c->nodelist->size(), 5u);
}

// Rows 1 to 4 of the copy table: X copied around a receiver at both ends.
TEST_F(RepeatTest, HairpinsAndLoopsCopyAroundTheReceiver) {
  struct row {
    const char* name;
    std::function<scontig*(scontig*, scontig*, scontig*, scontig*)> build;  // -> receiver
    const char* sequence;
    const char* reverse;
  };
  const std::vector<row> rows = {
      {"end hairpin", [](scontig* x, scontig* n, scontig*, scontig*) { linknext(x, n, true), linknext(x, n, false); return n; },
       "CCAT" "AAAAACCC" "ATGG", "CCAT" "GGGTTTTT" "ATGG"},
      {"start hairpin", [](scontig* x, scontig* p, scontig*, scontig*) { linkpre(x, p, true), linkpre(x, p, false); return p; },
       "GTCC" "AAAAACCC" "GGAC", "GTCC" "GGGTTTTT" "GGAC"},
      {"loop entered as stored", [](scontig* x, scontig* i, scontig* o, scontig* q) {
         linkpre(x, o, true), linkpre(x, i, true), linknext(x, i, true), linknext(x, q, true);
         return i; },
       "CCAT" "AAAAACCC" "GGAC", "GTCC" "GGGTTTTT" "ATGG"},
      {"loop entered reversed", [](scontig* x, scontig* i, scontig* o, scontig* q) {
         linkpre(x, i, false), linkpre(x, o, true), linknext(x, q, true), linknext(x, i, false);
         return i; },
       "GTCC" "AAAAACCC" "ATGG", "CCAT" "GGGTTTTT" "GGAC"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    x = nullptr;
    scontig* n = make("N", "AAAAACCC", 3);
    scontig* o = make("O", "TTTTTGGG", 1);
    scontig* q = make("Q", "GGGGGTTT", 1);
    scontig* recv = r.build(X(), n, o, q);
    heavy(X(), 8.0);
    EXPECT_TRUE(checkrepeat(X()));
    EXPECT_EQ(recv->sequence, r.sequence);
    EXPECT_EQ(recv->reverse, r.reverse);
    EXPECT_EQ(recv->reverse, getreverse(recv->sequence));
    const shape s = gaps(recv, 4);
    EXPECT_EQ(s.front, 4u);
    EXPECT_EQ(s.back, 4u);
    ASSERT_TRUE(recv->sum.isint());  // X's sum is added unchanged
    EXPECT_EQ(recv->sum.asint(), 12 + 32);
    EXPECT_DOUBLE_EQ(recv->weight, 44.0 / 12.0);
    EXPECT_EQ(X()->sequence, "CCATGGAC");
    EXPECT_EQ(o->sequence, "TTTTTGGG");
  }
}

TEST_F(RepeatTest, CoverageBoundsAreInclusiveAndRepeattypeStopsHairpins) {
  scontig* n = make("N", "AAAAACCC");
  linknext(X(), n, true), linknext(X(), n, false);
  heavy(n, 8.0);
  heavy(X(), 7.999);  // bound 8 * 2 * 0.5
  EXPECT_FALSE(checkrepeat(X()));
  EXPECT_EQ(n->sequence, "AAAAACCC");
  heavy(X(), 8.0);
  params().repeattype = 2;
  EXPECT_FALSE(checkrepeat(X()));  // a matched hairpin answers false at once
  EXPECT_EQ(n->nodelist->size(), 4u);
  params().repeattype = 1;
  EXPECT_TRUE(checkrepeat(X()));
  EXPECT_EQ(n->sequence, "CCATAAAAACCCATGG");
}

TEST_F(RepeatTest, BothHairpinsTakeTheEndOne) {
  scontig* n = make("N", "AAAAACCC");
  scontig* p = make("P", "GGGGGTTT");
  linknext(X(), n, true), linknext(X(), n, false);
  linkpre(X(), p, true), linkpre(X(), p, false);
  heavy(n, 1), heavy(p, 1);
  EXPECT_TRUE(checkrepeat(X()));
  EXPECT_EQ(n->sequence, "CCATAAAAACCCATGG");
  EXPECT_EQ(p->sequence, "GGGGGTTT");
}

TEST_F(RepeatTest, SelfLoopGoesOnceIntoTheOtherPredecessor) {
  for (bool flag : {true, false}) {
    SCOPED_TRACE(flag);
    x = nullptr;
    scontig* p = make("P", "AAAAACCC", 3);
    scontig* n = make("N", "TTTTTGGG", 3);
    linkpre(X(), p, flag);
    linkpre(X(), X(), true);  // also X.next gets X
    linknext(X(), n, true);
    heavy(p, 1000), heavy(n, 1000);  // no coverage bound applies
    const std::vector<nodeslot*> own = X()->nodelist->tovector();
    EXPECT_TRUE(checkrepeat(X()));
    const auto& l = *p->nodelist;
    ASSERT_EQ(l.size(), 4u + own.size());
    if (flag) {
      EXPECT_EQ(p->sequence, "AAAAACCC" "GGAC");
      EXPECT_EQ(p->reverse, "GTCC" "GGGTTTTT");
      for (std::size_t i = 0; i < own.size(); ++i) EXPECT_EQ(l[4 + i], own[i]);
      EXPECT_EQ(X()->nodelist->front(), own.front());
    } else {
      EXPECT_EQ(p->sequence, "GTCC" "AAAAACCC");
      EXPECT_EQ(p->reverse, "GGGTTTTT" "GGAC");
      for (std::size_t i = 0; i < own.size(); ++i) EXPECT_EQ(l[i], own[own.size() - 1 - i]);
      EXPECT_EQ(X()->nodelist->front(), own.back());  // X's own list is left reversed
    }
    EXPECT_EQ(p->sum.asint(), 12 + 32);
    EXPECT_EQ(n->sequence, "TTTTTGGG");
  }
}

TEST_F(RepeatTest, SharedNeighbourCountsOtherThanOneSkipToTheSplits) {
  // Two predecessors that are also the two successors: no loop pattern.
  scontig* a = make("A", "AAAAACCC");
  scontig* b = make("B", "TTTTTGGG");
  linkpre(X(), a, true), linkpre(X(), b, true);
  linknext(X(), a, true), linknext(X(), b, true);
  heavy(a, 1), heavy(b, 1);
  params().repeattype = 1;
  EXPECT_FALSE(checkrepeat(X()));
  EXPECT_EQ(a->sequence, "AAAAACCC");
  params().repeattype = 0;
  EXPECT_TRUE(checkrepeat(X()));  // split into the predecessors (lp == ln)
  EXPECT_EQ(a->sequence, "AAAAACCC" "GGAC");
  EXPECT_EQ(b->sequence, "TTTTTGGG" "GGAC");
}

// Rows 7 to 10: one copy per neighbour of one side and an equal real share.
TEST_F(RepeatTest, SplitsCopyIntoEveryNeighbourOfOneSide) {
  struct row {
    bool pre;
    bool flag;
    const char* sequence;
    const char* reverse;
    bool gapsfront;
  };
  const std::vector<row> rows = {
      {true, true, "AAAAACCC" "GGAC", "GTCC" "GGGTTTTT", false},
      {true, false, "GTCC" "AAAAACCC", "GGGTTTTT" "GGAC", true},
      {false, true, "CCAT" "AAAAACCC", "GGGTTTTT" "ATGG", true},
      {false, false, "AAAAACCC" "ATGG", "CCAT" "GGGTTTTT", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.pre ? "pre " : "next ") + (r.flag ? "true" : "false"));
    x = nullptr;
    scontig* a = make("A", "AAAAACCC", 2);
    scontig* b = make("B", "GGGGGTTT", 2);
    auto link = r.pre ? linkpre<scontig> : linknext<scontig>;
    link(X(), a, r.flag);
    link(X(), b, true);
    heavy(a, 2), heavy(b, 2);
    EXPECT_TRUE(checkrepeat(X()));
    EXPECT_EQ(a->sequence, r.sequence);
    EXPECT_EQ(a->reverse, r.reverse);
    const shape s = gaps(a, 4);
    EXPECT_EQ(r.gapsfront ? s.front : s.back, 4u);
    ASSERT_TRUE(a->sum.isreal());
    EXPECT_DOUBLE_EQ(a->sum.asreal(), 8.0 + 16.0);
    EXPECT_DOUBLE_EQ(a->weight, 24.0 / 8.0);
    EXPECT_EQ(b->sequence.size(), 12u);
  }
}

TEST_F(RepeatTest, SplitSideRules) {
  // X among its own predecessors: counted for the choice and the bound,
  // receives nothing, and the shares divide by the others only.
  {
    scontig* a = make("A", "AAAAACCC", 1);
    scontig* b = make("B", "GGGGGTTT", 1);
    linkpre(X(), a, true);
    linkpre(X(), b, true);
    X()->pre.push_back(X());  // a third entry (the start side only)
    X()->predirection.push_back(false);
    heavy(X(), 5.0), heavy(a, 1.0), heavy(b, 1.0);  // bound (1 + 1 + 5) * 0.5 = 3.5
    EXPECT_TRUE(checkrepeat(X()));
    EXPECT_DOUBLE_EQ(a->sum.asreal(), 4 + 32.0 / 2);
    EXPECT_EQ(X()->sequence, "CCATGGAC");
    x = nullptr;
  }
  // A predecessor listed twice gets a copy at each end and two shares.
  {
    scontig* a = make("A", "AAAAACCC", 1);
    scontig* b = make("B", "GGGGGTTT", 1);
    linkpre(X(), a, true);
    linkpre(X(), a, false);
    linkpre(X(), b, true);
    heavy(a, 1), heavy(b, 1);
    EXPECT_TRUE(checkrepeat(X()));
    EXPECT_EQ(a->sequence, "GTCC" "AAAAACCC" "GGAC");
    ASSERT_TRUE(a->sum.isreal());
    EXPECT_DOUBLE_EQ(a->sum.asreal(), 4 + 2 * (32.0 / 3));
    EXPECT_EQ(gaps(a, 4).front, 4u);
    EXPECT_EQ(a->nodelist->size(), 12u);
    x = nullptr;
  }
  // Successors win when they are more, or when only their bound holds.
  {
    scontig* a = make("A", "AAAAACCC", 1);
    scontig* b = make("B", "GGGGGTTT", 1);
    scontig* c = make("C", "CCCCCAAA", 1);
    linkpre(X(), a, true), linkpre(X(), b, true);
    linknext(X(), c, true), linknext(X(), a, false), linknext(X(), b, false);
    heavy(X(), 8.0);
    heavy(c, 1), heavy(a, 1), heavy(b, 1);
    EXPECT_TRUE(checkrepeat(X()));
    EXPECT_EQ(c->sequence, "CCAT" "CCCCCAAA");
    EXPECT_EQ(a->sequence, "AAAAACCC" "ATGG");
    EXPECT_DOUBLE_EQ(c->sum.asreal(), 4 + 32.0 / 3);
  }
}

TEST_F(RepeatTest, SplitIntoComponentsByPoolLinksOnly) {
  scontig* a = make("A", "AAAAACCC");
  scontig* b = make("B", "CCCCCGGG");
  scontig* c = make("C", "GGGGGTTT");
  scontig* d = make("D", "TTTTTAAC");
  scontig* lone = make("L", "ACACACAC");
  scontig* outside = make("O", "ACGTACGT");
  linknext(a, b, true);
  linknext(c, d, false);
  linknext(d, outside, true);  // a link out of the pool is not followed
  lone->next.push_back(lone), lone->nextdirection.push_back(true);
  lone->pre.push_back(lone), lone->predirection.push_back(true);
  const std::vector<scontig*> pool{a, c, b, lone, d};
  auto lpool = splitcontig(pool);
  ASSERT_EQ(lpool.size(), 3u);
  EXPECT_EQ(order(lpool[0]), "AB");
  EXPECT_EQ(order(lpool[1]), "CD");
  EXPECT_EQ(order(lpool[2]), "L");
  for (auto* x : pool) EXPECT_FALSE(x->fresh);
  EXPECT_TRUE(outside->fresh);
  EXPECT_EQ(order(joincontig(lpool)), "ABCDL");
  EXPECT_TRUE(removerepeat({}).empty());
  // No repeat anywhere: the same contigs, each component of two reversed
  // (equal weights), the lone self-linked contig untested.
  d->next.pop_back(), d->nextdirection.pop_back();
  EXPECT_EQ(order(removerepeat(pool)), "BADCL");
  EXPECT_EQ(nexts(a), "B+");
}

TEST_F(RepeatTest, OrderingOfAComponent) {
  params().repeatparameter = 100;  // nothing resolves: only the order shows
  scontig* a = make("A", "AAAAACCC", 1);
  scontig* b = make("B", "CCCCCGGG", 1);
  scontig* c = make("C", "GGGGGTTT", 3);
  linknext(a, b, true), linknext(b, c, true), linknext(c, a, false);
  const std::vector<scontig*> pool{a, b, c};
  EXPECT_EQ(order(arrangerepeat(pool)), "BAC");  // equal weights reversed
  EXPECT_EQ(order(arrangerepeat({a})), "A");
  params().repeatorder = "d";
  EXPECT_EQ(order(arrangerepeat(pool)), "CBA");
  params().repeatorder = "x";
  EXPECT_EQ(order(arrangerepeat(pool)), "ABC");
  params().repeatorder = "i";
  params().repeatsort = "l";
  a->pre.push_back(b), a->predirection.push_back(true);  // A has 3 entries now
  b->next.push_back(a), b->nextdirection.push_back(true);  // B too
  scontig* d = make("D", "TTTTTAAA", 1);
  linknext(c, d, true);  // C has 3
  EXPECT_EQ(order(arrangerepeat({a, b, c, d})), "DCBA");
  params().repeatsort = "q";
  try {
    arrangerepeat(pool);
    FAIL() << "an unknown repeatsort was accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("'q'"), std::string::npos) << e.what();
  }
  params().repeatorder = "x";  // no sort due: the value is never used
  EXPECT_EQ(arrangerepeat(pool).size(), 3u);
}

// A and C lead into R, R into B and D. R splits into A and C; then B, now
// after both, splits into them too; nothing is left to resolve.
TEST_F(RepeatTest, ComponentWithTwoResolvableRepeats) {
  params().repeatparameter = 0.1;
  scontig* a = make("A", "AAACTGTTGATG", 1);
  scontig* c = make("C", "CCCAGTTAGATG", 1);
  scontig* r = make("R", "GATGCTTAGCGA", 10);
  scontig* b = make("B", "GCGAATTTCAAG", 6);
  scontig* d = make("D", "GCGATGACAACT", 2);
  std::vector<scontig*> pool{a, r, d, c, b};
  cleancontig(pool);
  linkcontig(pool, 1);
  ASSERT_EQ(pres(r), "A+ C+");
  ASSERT_EQ(nexts(r), "D+ B+");
  scontig* z = make("Z", "TTTTTTTTT", 1);  // a component of its own
  pool.push_back(z);
  auto result = removerepeat(pool);
  ASSERT_EQ(result.size(), 4u);
  EXPECT_EQ(result[0], d);
  std::set<std::string> seqs;
  for (auto* k : result) seqs.insert(k->sequence.str());
  EXPECT_TRUE(seqs.count("AAACTGTTGATG" "CTTAGCGA" "ATTTCAAG"));
  EXPECT_TRUE(seqs.count("CCCAGTTAGATG" "CTTAGCGA" "ATTTCAAG"));
  EXPECT_EQ(result[3], z);
  for (auto* k : result) {
    EXPECT_FALSE(k->fresh);
    EXPECT_EQ(k->reverse, getreverse(k->sequence));
    EXPECT_EQ(k->nodelist->size(), k->sequence.size() - 4);
  }
  EXPECT_DOUBLE_EQ(a->weight, (8 + 40.0 + 24.0) / 24);
  // A second call finds nothing more.
  EXPECT_EQ(removerepeat(result).size(), 4u);
}

}  // namespace
}  // namespace lumoro::testing
