#include "pairs/linkfilters.h"

#include <gtest/gtest.h>

#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "pairs/linksides.h"

namespace lumoro::testing {
namespace {

class LinkFiltersTest : public PoolTest {
 protected:
  // A contig of `slots` node slots with empty distance lists.
  scontig* mk(const std::string& name, std::size_t slots = 1) {
    scontig* c = make(name, std::string(slots + 4, 'A'));
    c->nextdistance = Value(ValueList{});
    c->predistance = Value(ValueList{});
    return c;
  }
  // A link on a's end side (atnext) or start side, with its reciprocal
  // entry on n, both at distance d.
  void dlink(scontig* a, bool atnext, scontig* n, bool flag, std::int64_t d, bool reciprocal = true) {
    auto s = sideof(a, atnext);
    s.contigs().push_back(n);
    s.flags().push_back(flag);
    s.distances().emplace_back(static_cast<long long>(d));
    if (!reciprocal) return;
    auto r = reciprocalside(n, atnext, flag);
    r.contigs().push_back(a);
    r.flags().push_back(flag);
    r.distances().emplace_back(static_cast<long long>(d));
  }
  // "B+10 C-20": neighbour, flag and distance of each link of a side.
  std::string dside(scontig* c, bool atnext) {
    auto s = sideof(c, atnext);
    std::string t;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (i) t += ' ';
      t += names[s.neighbour(i)] + (s.flag(i) ? "+" : "-");
      t += i < s.distances().size() ? std::to_string(s.distances()[i].asint()) : "?";
    }
    return t;
  }
  std::string dn(scontig* c) { return dside(c, true); }
  std::string dp(scontig* c) { return dside(c, false); }
};

TEST_F(LinkFiltersTest, SidesOfOneLinkStayUntouched) {
  scontig* c = mk("C");
  scontig* a = mk("A");
  scontig* b = mk("B");
  dlink(c, true, a, true, 50);
  dlink(c, false, b, false, 5);
  for (auto f : {removetransitive, removetransitiveconflict, removetransitiveandconflict}) {
    EXPECT_EQ(f(c), c);
    EXPECT_EQ(dn(c), "A+50");
    EXPECT_EQ(dp(c), "B-5");
  }
}

TEST_F(LinkFiltersTest, TransitiveLinks) {
  struct Case {
    std::string name;
    bool aflag;          // flag of the link to A (distance 10)
    bool witnessnext;    // A's side that links on to B
    bool witnessflag;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"A continues to B as stored", true, true, true, true},
      {"A continues to B turned", true, true, false, false},
      {"A turned, its start holds B turned", false, false, false, true},
      {"A turned, its start holds B as stored", false, false, true, false},
      {"A turned, only its end links to B", false, true, false, false},
  };
  for (const Case& k : cases) {
    for (auto f : {removetransitive, removetransitiveandconflict}) {
      SCOPED_TRACE(k.name);
      scontig* c = mk("C");
      scontig* b = mk("B");
      scontig* a = mk("A");
      dlink(c, true, b, true, 200);
      dlink(c, true, a, k.aflag, 10);
      dlink(a, k.witnessnext, b, k.witnessflag, 100);
      f(c);
      EXPECT_EQ(dn(c), k.removed ? std::string("A") + (k.aflag ? "+" : "-") + "10"
                                 : std::string("A") + (k.aflag ? "+" : "-") + "10 B+200");
      // B's entry for C goes with the link.
      EXPECT_EQ(findpair(b->pre, b->predirection, static_cast<const scontig*>(c), true) >= 0, !k.removed);
    }
  }
}

TEST_F(LinkFiltersTest, ChainsAndSelfLinks) {
  // A, B, D all true at 10, 20, 30; A -> B, B -> D: D goes through B, then
  // B through A (distances never veto).
  scontig* c = mk("C");
  scontig* a = mk("A");
  scontig* b = mk("B");
  scontig* d = mk("D");
  dlink(c, true, d, true, 30);
  dlink(c, true, b, true, 20);
  dlink(c, true, a, true, 10);
  dlink(a, true, b, true, 5000);
  dlink(b, true, d, true, 7);
  removetransitive(c);
  EXPECT_EQ(dn(c), "A+10");
  EXPECT_EQ(dp(b), "A+5000");
  EXPECT_EQ(dp(d), "B+7");

  // A link to itself nearest: every farther link on that side goes.
  scontig* s = mk("S");
  scontig* x = mk("X");
  scontig* y = mk("Y");
  dlink(s, true, s, true, 1);
  dlink(s, true, x, true, 40);
  dlink(s, true, y, false, 60);
  removetransitive(s);
  EXPECT_EQ(dn(s), "S+1");
  EXPECT_EQ(dp(s), "S+1");
  EXPECT_EQ(dp(x), "");
  EXPECT_EQ(dn(y), "");

  // A link to itself farthest, explained by B: its reciprocal entry leaves
  // the start side before that side is counted.
  scontig* t = mk("T");
  scontig* u = mk("U");
  scontig* v = mk("V");
  dlink(t, true, u, true, 10);
  dlink(t, true, t, true, 200);
  dlink(u, true, t, true, 3);
  dlink(t, false, v, true, 9);
  removetransitiveandconflict(t);
  EXPECT_EQ(dn(t), "U+10");
  EXPECT_EQ(dp(t), "U+3 V+9");  // two links: sorted, neither explained
}

TEST_F(LinkFiltersTest, DuplicateLinksToOneNeighbour) {
  struct Case {
    std::int64_t dtrue, dfalse;
    std::string left;
    bool truegone;
  };
  const std::vector<Case> cases = {{50, 80, "B+50", false}, {50, 50, "B-50", true}, {80, 50, "B-50", true}};
  for (const Case& k : cases) {
    for (auto f : {removetransitiveandconflict, removetransitiveconflict}) {
      scontig* c = mk("C", 1);
      scontig* b = mk("B", 1000);
      dlink(c, true, b, true, k.dtrue);
      dlink(c, true, b, false, k.dfalse);
      f(c);
      EXPECT_EQ(dn(c), k.left);
      // The removed link's reciprocal entry: B's start side for a true
      // link, its end side for a false one.
      EXPECT_EQ(dp(b), k.truegone ? "" : "C+" + std::to_string(k.dtrue));
      EXPECT_EQ(dn(b), k.truegone ? "C-" + std::to_string(k.dfalse) : "");
    }
  }
}

TEST_F(LinkFiltersTest, DistanceConflicts) {
  struct Case {
    std::string filter;
    Value insertsize;
    std::int64_t bdistance;
    std::size_t bslots;
    bool removed;
  };
  // A at distance 1 with 100 slots.
  const std::vector<Case> cases = {
      {"removetransitiveconflict", Value(), 101, 1, true},
      {"removetransitiveconflict", Value(), 100, 1, false},
      {"removetransitiveconflictcond", Value(300), 150, 100, true},   // 100 + 150 - 1 = 249
      {"removetransitiveconflictcond", Value(300), 150, 200, false},  // 349
      {"removetransitiveconflictcond", Value(ValueList{300, 400}), 150, 200, true},
      {"removetransitiveconflictcond", Value(300), 100, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.filter + " " + std::to_string(k.bdistance));
    params().insertsize = k.insertsize;
    scontig* c = mk("C");
    scontig* a = mk("A", 100);
    scontig* b = mk("B", k.bslots);
    dlink(c, true, b, true, k.bdistance);
    dlink(c, true, a, true, 1);
    linkfilternamed(k.filter)(c);
    EXPECT_EQ(dn(c), k.removed ? "A+1" : "A+1 B+" + std::to_string(k.bdistance));
    EXPECT_EQ(dp(b), k.removed ? "" : "C+" + std::to_string(k.bdistance));
  }
  // Different neighbours at one distance both stay.
  scontig* c = mk("C");
  scontig* a = mk("A");
  scontig* b = mk("B");
  dlink(c, true, b, true, 7);
  dlink(c, true, a, true, 7);
  removetransitiveconflict(c);
  EXPECT_EQ(dn(c), "A+7 B+7");  // A was made first
  params().insertsize = Value();
  EXPECT_THROW(removetransitiveconflictcond(c), Error);
  EXPECT_THROW(linkfilternamed("nofilter"), Error);
}

TEST_F(LinkFiltersTest, ASecondLinkToANeighbourCanRemoveAFartherOne) {
  params().insertsize = Value(200);
  scontig* c = mk("C");
  scontig* a = mk("A", 50);
  scontig* b = mk("B", 100);
  dlink(c, true, a, true, 1);
  dlink(c, true, a, false, 100);
  dlink(c, true, b, true, 160);
  removetransitiveconflictcond(c);
  EXPECT_EQ(dn(c), "A+1");
}

// A missing reciprocal entry removes the link and nothing on the neighbour.
TEST_F(LinkFiltersTest, MissingReciprocalEntryRemovesNothingElse) {
  for (auto f : {removetransitive, removetransitiveandconflict, removetransitiveconflict}) {
    scontig* c = mk("C");
    scontig* a = mk("A");
    scontig* b = mk("B");
    scontig* z = mk("Z");
    dlink(a, true, b, true, 5);
    dlink(c, true, a, true, 10);
    dlink(c, true, b, true, 200, false);  // B holds no entry for C
    dlink(b, false, z, true, 3);          // B's start side holds another link
    dlink(c, false, b, true, 2);
    dlink(c, false, b, false, 4, false);  // a duplicate whose mirror is missing
    f(c);
    EXPECT_EQ(dn(c), "A+10");
    // A -1 taken as an index would have removed B's last entry.
    EXPECT_EQ(dp(b), "A+5 Z+3");
    EXPECT_EQ(dn(b), "C+2");
    EXPECT_EQ(dp(c), f == removetransitive ? "B+2 B-4" : "B+2");
  }
  // removelink reports the missing entry.
  scontig* p = mk("P");
  scontig* q = mk("Q");
  dlink(p, true, q, true, 1, false);
  EXPECT_FALSE(removelink(sideof(p, true), 0));
  EXPECT_EQ(dn(p), "");
}

TEST_F(LinkFiltersTest, PoolOrderDecidesWhatLaterContigsSee) {
  scontig* a = mk("A");
  scontig* b = mk("B");
  scontig* c = mk("C");
  dlink(a, true, b, true, 10);
  dlink(a, true, c, true, 300);
  dlink(b, true, c, true, 10);
  dlink(c, false, b, false, 50);
  for (scontig* x : {a, c}) removetransitiveandconflict(x);
  EXPECT_EQ(dn(a), "B+10");
  // A's entry went with A's link before C's turn, so C's start side held B
  // twice and kept the nearer.
  EXPECT_EQ(dp(c), "B+10");
  EXPECT_EQ(dp(b), "A+10");
}

TEST_F(LinkFiltersTest, MissingDistancesAreErrors) {
  scontig* c = mk("C");
  scontig* a = mk("A");
  scontig* b = mk("B");
  dlink(c, true, a, true, 1);
  dlink(c, true, b, true, 2);
  c->nextdistance.aslist().pop_back();
  EXPECT_THROW(removetransitiveandconflict(c), Error);
  c->nextdistance = Value();
  EXPECT_THROW(removetransitive(c), Error);
}

}  // namespace
}  // namespace lumoro::testing
