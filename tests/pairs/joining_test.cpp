#include "pairs/joining.h"

#include <gtest/gtest.h>

#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "pairs/readgap.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

using spool = std::vector<scontig*>;

class JoiningTest : public PoolTest {
 protected:
  static Value one(const readgap& r) { return Value(ValueList{readgapvalue(r)}); }
  static Value one(std::int64_t d) { return Value(ValueList{Value(static_cast<long long>(d))}); }
  std::vector<nodeslot*> slotsof(const scontig* c) { return c->nodelist->tovector(); }
  static int gapslots(const scontig* c) {
    int n = 0;
    for (const nodeslot* s : *c->nodelist) n += s->weight == 0 && s->contig == nullptr;
    return n;
  }
  std::string printed() { return log.text(); }
  Capture log;
};

// k_mer 5. Genome: A = ACGTACGT, three read bases GGG, B = TTCCAAGG. The ends
// do not overlap by four letters, so the gap of 8 (k_mer + 3) is filled.
// Each of the four ways the pool can hold the junction gives the same text.
TEST_F(JoiningTest, GapFilledWithReadBasesInAllFourOrientations) {
  const std::string A = "ACGTACGT", B = "TTCCAAGG", whole = "ACGTACGTGGGTTCCAAGG";
  struct Case {
    const char* name;
    bool afwd, bfwd, aroot;
  } cases[] = {
      {"end to start", true, true, true},
      {"end to end", true, false, true},
      {"start to end", true, true, false},
      {"start to start", false, true, false},
  };
  for (const auto& c : cases) {
    names.clear();
    scontig* a = make("A", c.afwd ? A : getreverse(A), 2);
    scontig* b = make("B", c.bfwd ? B : getreverse(B), 3);
    const auto aslots = slotsof(a), bslots = slotsof(b);
    const bool flag = c.afwd == c.bfwd;
    // The genome gap seen from each contig: along it, after its genome-right
    // end for A, before its genome-left end for B.
    const std::string alongA = c.afwd ? "GGG" : "CCC", alongB = c.bfwd ? "GGG" : "CCC";
    if (c.afwd) {
      linknext(a, b, flag);
      a->nextdistance = one({8, alongA});
      (flag ? b->predistance : b->nextdistance) = one({8, alongB});
      a->predistance = Value(ValueList{});
      (flag ? b->nextdistance : b->predistance) = Value(ValueList{});
    } else {
      linkpre(b, a, flag);  // B's start meets A's genome-right end, A's stored start
      b->predistance = one({8, alongB});
      a->predistance = one({8, alongA});
    }
    std::vector<scontig*> pool = c.aroot ? std::vector<scontig*>{a, b} : std::vector<scontig*>{b, a};
    auto joined = matecontig(pool);
    scontig* root = c.aroot ? a : b;
    ASSERT_EQ(joined, std::vector<scontig*>{root}) << c.name;
    EXPECT_EQ(root->sequence.view(), whole) << c.name;
    EXPECT_EQ(root->reverse.view(), getreverse(whole)) << c.name;
    EXPECT_EQ(root->nodelist->size(), aslots.size() + 3 + 4 + bslots.size()) << c.name;
    EXPECT_EQ(gapslots(root), 3 + 4) << c.name;  // n + k_mer - 1 at the junction
    EXPECT_EQ(root->sum.asint(), 4 * 2 + 4 * 3);
    EXPECT_DOUBLE_EQ(root->weight, 20.0 / 15.0);
    EXPECT_FALSE(a->fresh);
    EXPECT_FALSE(b->fresh);
    // The side that grew holds the first step's distance: k_mer after a fill.
    EXPECT_EQ(c.aroot ? root->nextdistance.asint() : root->predistance.asint(), 5) << c.name;
  }
  EXPECT_EQ(printed(), "");
}

TEST_F(JoiningTest, OverlapsAndShortGapsAndTheInsertLine) {
  struct Case {
    const char* b;
    std::int64_t gap;
    const char* want;
    int gaps;
    const char* line;
  } cases[] = {
      // Four letters shared: the overlap test passes and joins at distance 1,
      // even when the reads said otherwise; read bases are not used.
      {"ACGTTAAT", 1, "ACGTACGTTAAT", 0, ""},
      {"ACGTTAAT", 8, "ACGTACGTTAAT", 0, ""},
      // Two letters shared (distance 3): the test fails; B joins after its
      // first two letters with two gap slots, and the distance is reported.
      {"GTTAAT", 3, "ACGTACGTTAAT", 2, "insert  3\n"},
      // Abutting ends (distance k_mer): the whole of B, four gap slots.
      {"TTAAT", 5, "ACGTACGTTTAAT", 4, "insert  5\n"},
  };
  for (const auto& c : cases) {
    names.clear();
    scontig* a = make("A", "ACGTACGT");
    scontig* b = make("B", c.b);
    linknext(a, b, true);
    a->nextdistance = one({c.gap, c.gap > 5 ? std::string(c.gap - 5, 'G') : ""});
    b->predistance = one({c.gap, c.gap > 5 ? std::string(c.gap - 5, 'G') : ""});
    const std::string before = log.text();
    auto joined = matecontig(spool{a, b});
    EXPECT_EQ(a->sequence.view(), c.want) << c.b << " " << c.gap;
    EXPECT_EQ(gapslots(a), c.gaps) << c.b << " " << c.gap;
    EXPECT_EQ(log.text().substr(before.size()), c.line) << c.b << " " << c.gap;
  }
}

// A -> B -> C with B stored reverse-complemented: the second step reads B's
// former start-side entry and turns its bases; the chain ends on a branch,
// whose partners then name the root.
TEST_F(JoiningTest, ChainThroughATurnedPartnerEndsAtABranch) {
  const std::string A = "ACGTACGT", B = "TTCCAAGG", C = "CATCATCA";
  scontig* a = make("A", A);
  scontig* b = make("B", getreverse(B));
  scontig* c = make("C", C);
  scontig* x = make("X", "GATTACAG");
  scontig* y = make("Y", "TGATTACA");
  linknext(a, b, false);
  linkpre(b, c, false);  // B's stored start is its genome-right end
  a->nextdistance = one({7, "GG"});
  b->nextdistance = one({7, "CC"});
  b->predistance = one({6, getreverse("T")});
  c->predistance = one({6, "T"});
  linknext(c, x, true);
  linknext(c, y, true);
  a->predistance = Value(ValueList{});
  auto joined = matecontig(spool{a, b, c, x, y});
  EXPECT_EQ(order(joined), "AXY");
  EXPECT_EQ(a->sequence.view(), A + "GG" + B + "T" + C);
  EXPECT_EQ(gapslots(a), (2 + 4) + (1 + 4));
  EXPECT_EQ(nexts(a), "X+ Y+");
  EXPECT_EQ(pres(x), "A+");
  EXPECT_EQ(pres(y), "A+");
  EXPECT_EQ(a->nextdistance.asint(), 5);
}

TEST_F(JoiningTest, CircleOfTwoAndSelfLinkAndLonelyContig) {
  scontig* a = make("A", "ACGTACGT", 4);
  scontig* b = make("B", "TTCCAAGG");
  linknext(a, b, true);
  linknext(b, a, true);
  a->nextdistance = one({5, ""});
  b->predistance = one({5, ""});
  b->nextdistance = one({5, ""});
  a->predistance = one({5, ""});
  Capture quiet;
  auto joined = matecontig(spool{a, b});
  EXPECT_EQ(order(joined), "A");
  EXPECT_EQ(a->sequence.view(), "ACGTACGTTTCCAAGG");  // not closed around
  EXPECT_EQ(nexts(a), "A+");
  EXPECT_EQ(pres(a), "A+");

  scontig* s = make("S", "GGGGCCCC", 2);
  linknext(s, s, true);
  scontig* lonely = make("L", "ACGTTT", 3);
  joined = matecontig(spool{s, lonely});
  EXPECT_EQ(order(joined), "SL");
  EXPECT_EQ(s->sequence.view(), "GGGGCCCC");
  EXPECT_EQ(nexts(s), "S+");
  EXPECT_DOUBLE_EQ(lonely->weight, 3.0);
  EXPECT_FALSE(lonely->fresh);
  EXPECT_TRUE(matecontig(spool{}).empty());
}

// Scaffold links: plain distances, "N" fill on both strands, the start side
// when the partner comes first in the pool.
TEST_F(JoiningTest, ScaffoldLinksFillWithN) {
  setk(10);
  const std::string A = "ACGTACGTACGTA", B = "TTTTCCCCGGGGA";
  for (bool aroot : {true, false}) {
    names.clear();
    scontig* a = make("A", A);
    scontig* b = make("B", B);
    linknext(a, b, true);
    a->nextdistance = one(15);
    b->predistance = one(15);
    a->predistance = Value(ValueList{});
    b->nextdistance = Value(ValueList{});
    auto joined = insertcontig(aroot ? std::vector<scontig*>{a, b} : std::vector<scontig*>{b, a});
    scontig* root = aroot ? a : b;
    EXPECT_EQ(joined, std::vector<scontig*>{root});
    EXPECT_EQ(root->sequence.view(), A + "NNNNN" + B);
    EXPECT_EQ(root->reverse.view(), getreverse(B) + "NNNNN" + getreverse(A));
    EXPECT_EQ(gapslots(root), 5 + 9);
    EXPECT_EQ((aroot ? root->nextdistance : root->predistance).asint(), 10);
  }
  // A distance with a fraction gives no count of fill letters.
  scontig* a = make("A", A);
  scontig* b = make("B", B);
  linknext(a, b, true);
  a->nextdistance = Value(ValueList{Value(14.5)});
  EXPECT_THROW(insertcontig(spool{a, b}), Error);
}

TEST_F(JoiningTest, BasesThatDoNotMatchTheGapAreRefused) {
  scontig* a = make("A", "ACGTACGT");
  scontig* b = make("B", "TTCCAAGG");
  linknext(a, b, true);
  a->nextdistance = one({8, "GG"});
  b->predistance = one({8, "GG"});
  EXPECT_THROW(matecontig(spool{a, b}), Error);
}

}  // namespace
}  // namespace lumoro::testing
