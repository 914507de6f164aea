/*
 * Tests the length and pool statistics reports. stanumber and stasequence print the total, count,
 * maximum, floored average and N50 of a list of lengths, while stacontig and stapath also print a
 * node count, and stacontig returns a poolstat. Each test wraps its calls in a Capture and
 * compares the captured text, so the scope of each Capture decides which calls' output a check
 * sees. The node count adds length minus k_mer plus one for each contig, and a short contig can
 * make it go down. The returned average weight is the sum of the contig sums divided by that
 * count, floored, and it keeps the integer or real kind of the sums.
 */
#include "output/statistics.h"

#include <gtest/gtest.h>

#include "contigs/poolfixture.h"

namespace lumoro::testing {
namespace {

class StatisticsTest : public PoolTest {};

// Returns only what stanumber printed while this Capture lived.
std::string report(std::vector<std::int64_t> lengths) {
  Capture capture;
  stanumber(lengths);
  return capture.text();
}

TEST_F(StatisticsTest, LengthReportTable) {
  struct Case {
    std::vector<std::int64_t> lengths;
    std::string text;
  };
  // For {300, 100, 200} the total is 600 and the average is 600 / 3 = 200. For {1, 2} the average
  // 3 / 2 floors to 1.
  const std::vector<Case> cases = {
      {{}, "no contig\n"},
      {{300, 100, 200},
       "total length: 600\ncontigs: 3\nmax length: 300\naverage length 200\nn50: 300\n"},
      {{77}, "total length: 77\ncontigs: 1\nmax length: 77\naverage length 77\nn50: 77\n"},
      {{1, 2}, "total length: 3\ncontigs: 2\nmax length: 2\naverage length 1\nn50: 2\n"},
      {{2, 2}, "total length: 4\ncontigs: 2\nmax length: 2\naverage length 2\nn50: 2\n"},
      // Ties at the top: the usual N50 counts from the longest down.
      {{10, 10, 10, 1}, "total length: 31\ncontigs: 4\nmax length: 10\naverage length 7\nn50: 10\n"},
      {{5, 1, 1, 1, 1, 1}, "total length: 10\ncontigs: 6\nmax length: 5\naverage length 1\nn50: 5\n"},
      // Half of an odd total rounds down: 2 + 3 passes 4, so 3 is the N50
      // (rounding the half up to 5 would give 4).
      {{2, 3, 4}, "total length: 9\ncontigs: 3\nmax length: 4\naverage length 3\nn50: 3\n"},
      {{0, 0, 0}, "total length: 0\ncontigs: 3\nmax length: 0\naverage length 0\nn50: 0\n"},
  };
  for (const auto& tc : cases) EXPECT_EQ(report(tc.lengths), tc.text);
}

TEST_F(StatisticsTest, LengthReportSortsItsArgumentOnly) {
  std::vector<std::int64_t> lengths{3, 1, 2};
  {
    Capture capture;
    // stanumber sorts the vector it is given in place, ascending. The braces end this Capture
    // before the next one starts.
    stanumber(lengths);
  }
  EXPECT_EQ(lengths, (std::vector<std::int64_t>{1, 2, 3}));
  std::vector<std::string> sequences{"AAA", "A", "AA"};
  Capture capture;
  // stasequence reports the letter counts 3, 1 and 2 but leaves the strings in the order they were
  // given.
  stasequence(sequences);
  EXPECT_EQ(sequences, (std::vector<std::string>{"AAA", "A", "AA"}));
  EXPECT_EQ(capture.text(),
            "total length: 6\ncontigs: 3\nmax length: 3\naverage length 2\nn50: 3\n");
}

TEST_F(StatisticsTest, PoolStatisticsAndTheirReturnedPair) {
  setk(40);
  scontig* a = make("A", std::string(300, 'A'), 2);
  scontig* b = make("B", std::string(100, 'C'), 1);
  scontig* c = make("C", std::string(200, 'G'), 3);
  std::vector<scontig*> pool{a, b, c};
  Capture capture;
  // The node count is (300 - 40 + 1) + (100 - 40 + 1) + (200 - 40 + 1) = 261 + 61 + 161 = 483. The
  // pool keeps its given order.
  poolstat s = stacontig(pool);
  EXPECT_EQ(capture.text(),
            "nodes: 483\ntotal length: 600\ncontigs: 3\nmax length: 300\naverage length 200\n"
            "n50: 300\n");
  EXPECT_EQ(order(pool), "ABC");
  EXPECT_EQ(s.meanlength, 200);
  // sums 2*261 + 1*61 + 3*161 = 1066 over 483 positions, floored.
  ASSERT_TRUE(s.averageweight.isint());
  EXPECT_EQ(s.averageweight.asint(), 2);
}

TEST_F(StatisticsTest, AverageWeightKindFollowsTheSums) {
  setk(3);
  scontig* a = make("A", "ACGTAC");  // 4 positions
  std::vector<scontig*> pool{a};
  // With 4 positions, a sum of 10 gives 10 / 4: floored to 2 when the sum is an integer, and 2.5
  // when it is real.
  a->sum = Value(10);
  {
    Capture capture;
    poolstat s = stacontig(pool);
    ASSERT_TRUE(s.averageweight.isint());
    EXPECT_EQ(s.averageweight.asint(), 2);
  }
  a->sum = Value(10.0);
  {
    Capture capture;
    poolstat s = stacontig(pool);
    ASSERT_TRUE(s.averageweight.isreal());
    EXPECT_EQ(s.averageweight.asreal(), 2.5);
  }
  a->sum = Value(-9);  // floors toward minus infinity
  Capture capture;
  EXPECT_EQ(stacontig(pool).averageweight.asint(), -3);
}

TEST_F(StatisticsTest, PoolWithoutPositionsGivesZerosButFullReport) {
  setk(5);
  std::vector<scontig*> empty;
  {
    Capture capture;
    poolstat s = stacontig(empty);
    // An empty pool prints its node count of 0, then the same no-contig line as stanumber.
    EXPECT_EQ(capture.text(), "nodes: 0\nno contig\n");
    EXPECT_EQ(s.meanlength, 0);
    EXPECT_TRUE(s.averageweight.isint());
    EXPECT_EQ(s.averageweight.asint(), 0);
  }
  std::vector<scontig*> pool{make("A", "ACGT"), make("B", "TTGA")};  // k_mer - 1 letters each
  Capture capture;
  poolstat s = stacontig(pool);
  EXPECT_EQ(capture.text(),
            "nodes: 0\ntotal length: 8\ncontigs: 2\nmax length: 4\naverage length 4\nn50: 4\n");
  // Each contig has zero positions, so both returned values are 0 even though the report's average
  // length is 4.
  EXPECT_EQ(s.meanlength, 0);
  EXPECT_EQ(s.averageweight.asint(), 0);
}

TEST_F(StatisticsTest, PathCountsAndShortContigsLowerTheNodeCount) {
  setk(5);
  std::vector<scontig*> pool{make("A", "ACGTACGT"), make("B", "AC")};  // 4 + (-2)
  Capture capture;
  stapath(pool);
  std::vector<scontig*> empty;
  stapath(empty);
  // Each stapath call prints its own node count and a path count equal to the number of contigs:
  // first 2 and 2, then 0 and 0.
  EXPECT_EQ(capture.text(), "nodes: 2\npaths: 2\nnodes: 0\npaths: 0\n");
}

TEST_F(StatisticsTest, NodeContigPoolsAreCountedAlike) {
  setk(3);
  std::vector<contig*> pool{makenode("A", "ACGTA", 2), makenode("B", "ACG", 5)};
  Capture capture;
  poolstat s = stacontig(pool);  // sums 6 and 5 over 4 positions
  EXPECT_EQ(s.averageweight.asint(), 2);
  // meanlength averages letters, (5 + 3) / 2 = 4, while the weight divides by positions.
  EXPECT_EQ(s.meanlength, 4);
}

}  // namespace
}  // namespace lumoro::testing
