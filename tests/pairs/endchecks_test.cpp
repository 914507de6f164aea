#include "pairs/endchecks.h"

#include <gtest/gtest.h>

#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

class EndChecksTest : public PoolTest {};

TEST_F(EndChecksTest, EndCheckNeedsOneLinkBothWaysToAnotherContig) {
  scontig* a = make("A", "ACGTACGT");
  scontig* b = make("B", "CCCCCCCC");
  scontig* c = make("C", "GGGGGGGG");
  EXPECT_FALSE(checkcontignext(a));  // no link
  linknext(a, b, true);
  EXPECT_TRUE(checkcontignext(a));
  EXPECT_TRUE(checkcontigpre(b));
  linknext(c, b, true);  // B's start now faces two contigs
  EXPECT_FALSE(checkcontignext(a));
  EXPECT_FALSE(checkcontigpre(b));

  // Flag false: the partner's end side is the facing list, whatever its start.
  scontig* d = make("D", "ACGTACGT");
  scontig* e = make("E", "TTTTTTTT");
  scontig* f = make("F", "GGGGAAAA");
  linknext(d, e, false);
  EXPECT_TRUE(checkcontignext(d));
  linknext(e, f, false);  // E's end holds D and F
  EXPECT_FALSE(checkcontignext(d));
  linkpre(f, d, true);
  EXPECT_FALSE(checkcontigpre(f));  // F's start: D; D's end holds E and F

  // A circular contig: its single end link leads back to itself.
  scontig* g = make("G", "ACGTTGCA");
  linknext(g, g, true);
  EXPECT_FALSE(checkcontignext(g));
  EXPECT_FALSE(checkcontigpre(g));

  // Start side, flag false: the partner's start is the facing list.
  scontig* h = make("H", "ACGTTGCA");
  scontig* i = make("I", "ACGTTGCA");
  linkpre(h, i, false);
  EXPECT_TRUE(checkcontigpre(h));
  EXPECT_TRUE(checkcontigpre(i));
}

// Depth 1 against the search: a table of left ends (k_mer 10) whose overlaps
// carry mismatches at the edge of each length's budget.
TEST_F(EndChecksTest, OverlapSearchTableAtTheBudgetEdges) {
  setk(10);
  params().p_mer = 1;
  // right begins with the 9 letters "ACGTTGCAG" (+ "TT").
  const std::string right = "ACGTTGCAGTT";
  struct Case {
    const char* left;
    std::int64_t dis;
    std::int64_t want;
  } cases[] = {
      {"TTTACGTTGCAG", 1, 1},   // 9-letter overlap exact
      {"TTTACGTTGCTG", 1, 1},   // one mismatch: within p_mer 1
      {"TTTACCTTGCTG", 1, 0},   // two mismatches
      {"TTTACCTTGCTG", 2, 0},   // two mismatches at 9, many at 8
      {"TTTTTACGTTGCA", 3, 2},  // the 8-letter overlap holds exactly
      {"TTTTTACGTAGCA", 3, 2},  // one mismatch at 8 letters: tolerance 2*8/10 = 1
      {"TTTTTACCTAGCA", 3, 0},  // two mismatches at 8, and 7 fails
      {"TTTTTTACGTTGC", 4, 3},  // 7 letters: tolerance 2*7/10 = 1
      {"TTTTTTTTACGTT", 5, 5},  // 5 letters: tolerance 2*5/10 = 1, exact
      {"TTTTTTTTTACGT", 6, 6},  // 4 letters: tolerance 2*4/10 = 0
      {"TTTTTTTTTACCT", 6, 0},  // one mismatch at 4 letters: over budget
      {"TTTTTTTTTACGTTGCAG", 0, 0},   // no step at depth 0
      {"TTTTTTTTTACGTTGCAG", -3, 0},  // nor below
  };
  for (const auto& c : cases) {
    EXPECT_EQ(overlapsearch(c.left, right, c.dis), c.want) << c.left << " depth " << c.dis;
  }
  // p_mer 0 at depth 1 is plain equality.
  params().p_mer = 0;
  EXPECT_EQ(overlapsearch("TTTACGTTGCAG", right, 1), 1);
  EXPECT_EQ(overlapsearch("TTTACGTTGCTG", right, 1), 0);
  EXPECT_THROW(overlapsearch("TTTACGTTGCAG", right, 10), Error);  // no letter left
}

TEST_F(EndChecksTest, OrientationOfTheFourTestsAndBothEntriesAgree) {
  setk(6);
  params().p_mer = 0;
  // A ends with "CGTAC"; B begins with it.
  scontig* a = make("A", "TTGACGTAC");
  scontig* b = make("B", "CGTACTTA");
  scontig* brev = make("Brev", getreverse("CGTACTTA"));
  EXPECT_TRUE(overlapnext(a, b, true));
  EXPECT_TRUE(overlappre(b, a, true));
  EXPECT_FALSE(overlapnext(a, b, false));
  EXPECT_TRUE(overlapnext(a, brev, false));  // the reverse of Brev continues A
  EXPECT_TRUE(overlapnext(brev, a, false));  // and the same two ends seen from Brev
  // Start side, flag false: the two starts meet, so C's reverse ends where
  // B's start begins.
  scontig* c = make("C", getreverse("TTGACGTAC"));
  EXPECT_TRUE(overlappre(b, c, false));
  EXPECT_TRUE(overlappre(c, b, false));
  EXPECT_EQ(overlapnext(a, b, true, 1), 1);
  EXPECT_EQ(overlapnext(a, b, false, 1), 0);
  EXPECT_EQ(overlapnext(a, b, true, 2), 1);
}

}  // namespace
}  // namespace lumoro::testing
