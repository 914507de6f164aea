/*
 * Checks three helpers of pair handling: medium sorts its input in place and returns the element
 * at index n/2, findmaxcount finds the longest run of equal consecutive values without changing
 * its input, and sorttuple sorts parallel columns together by the first. Ties in sorttuple fall to
 * the flag column (false first), then to contig creation order. Empty input to medium or
 * findmaxcount is an Error.
 */
#include "pairs/medianmode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contigs/poolfixture.h"
#include "control/errors.h"

namespace lumoro::testing {
namespace {

// Index n/2 of the sorted values: {4, 3, 2, 1} becomes {1, 2, 3, 4} and index 2 gives 3; {4, 1}
// gives index 1, so 4.
TEST(Medium, SortsInPlaceAndTakesTheUpperMiddle) {
  struct Case {
    std::vector<std::int64_t> in;
    std::int64_t result;
    std::vector<std::int64_t> after;
  };
  const std::vector<Case> cases = {
      {{7}, 7, {7}},
      {{4, 1}, 4, {1, 4}},
      {{5, 1, 3}, 3, {1, 3, 5}},
      {{4, 3, 2, 1}, 3, {1, 2, 3, 4}},
      {{-3, 0}, 0, {-3, 0}},
  };
  // Each case is copied, so medium may sort c.in, and the sorted result is compared with after.
  for (auto c : cases) {
    EXPECT_EQ(medium(c.in), c.result);
    EXPECT_EQ(c.in, c.after);
  }
  std::vector<std::int64_t> empty;
  EXPECT_THROW(medium(empty), Error);
}

TEST(Medium, RecordsOrderElementByElement) {
  // Observations [gap, bases]: equal gaps order by their bases.
  std::vector<Value> gaps = {Value(ValueList{3, "A"}), Value(ValueList{2, "G"}), Value(ValueList{3, "AC"})};
  // Sorted element by element: [2, G], [3, A], [3, AC]; index 1 is [3, A], and gaps[0] shows the
  // sort happened in place.
  const Value m = medium(gaps);
  EXPECT_EQ(m.aslist()[0].asint(), 3);
  EXPECT_EQ(m.aslist()[1].astext(), "A");
  EXPECT_EQ(gaps[0].aslist()[1].astext(), "G");
  // Mixed whole and real distances compare by value.
  std::vector<Value> d = {Value(2.5), Value(1), Value(3)};
  // Sorted 1, 2.5, 3: index 1 is 2.5.
  EXPECT_EQ(medium(d).asreal(), 2.5);
}

TEST(FindMaxCount, LongestRunLargerValueOnTies) {
  struct Case {
    std::vector<std::int64_t> in;
    std::int64_t value;
    std::int64_t count;
  };
  const std::vector<Case> cases = {
      {{9}, 9, 1},
      {{2, 2, 5, 5, 5, 9}, 5, 3},
      {{1, 1, 4, 4}, 4, 2},
      {{1, 2, 3}, 3, 1},
      {{3, 5, 5, 7, 7}, 7, 2},
      {{5, 3, 5}, 5, 1},  // only consecutive runs count
  };
  // In {3, 5, 5, 7, 7} both runs have length 2, so the larger value 7 wins.
  for (const auto& c : cases) {
    const auto before = c.in;
    const auto r = findmaxcount(c.in);
    EXPECT_EQ(r.first, c.value);
    EXPECT_EQ(r.second, c.count);
    EXPECT_EQ(c.in, before);
  }
  EXPECT_THROW(findmaxcount(std::vector<std::int64_t>{}), Error);
}

class SortTupleTest : public PoolTest {};

TEST_F(SortTupleTest, RowsSortJointlyWithContigsByCreation) {
  scontig* a = make("a", "AAAAA");
  scontig* b = make("b", "CCCCC");
  scontig* c = make("c", "GGGGG");
  std::vector<std::int64_t> d{3, 1, 2};
  std::vector<scontig*> n{c, a, b};
  flaglist f{true, false, true};
  const auto* dp = d.data();
  sorttuple(d, n, f);
  EXPECT_EQ(d, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(order(n), "abc");
  EXPECT_EQ(f, (flaglist{false, true, true}));
  // The same buffer shows the column was sorted in place.
  EXPECT_EQ(d.data(), dp);

  // One record at one distance: the false flag first.
  std::vector<std::int64_t> d2{2, 2};
  std::vector<scontig*> n2{b, b};
  flaglist f2{true, false};
  sorttuple(d2, n2, f2);
  EXPECT_EQ(f2, (flaglist{false, true}));

  // Equal distances to different contigs: creation order, whatever the
  // addresses or the input order.
  std::vector<Value> d3{Value(5), Value(5)};
  std::vector<scontig*> n3{c, a};
  flaglist f3{true, true};
  sorttuple(d3, n3, f3);
  EXPECT_EQ(order(n3), "ac");
}

TEST_F(SortTupleTest, ColumnLengths) {
  std::vector<std::int64_t> d{2, 1};
  std::vector<std::string> n{"b", "a", "z"};
  sorttuple(d, n);
  EXPECT_EQ(n, (std::vector<std::string>{"a", "b", "z"}));
  std::vector<std::int64_t> empty;
  std::vector<std::string> longer{"q", "p"};
  sorttuple(empty, longer);
  EXPECT_EQ(longer, (std::vector<std::string>{"q", "p"}));
  std::vector<std::int64_t> d2{2, 1, 0};
  std::vector<std::string> shorter{"x"};
  // A column shorter than the first is an error, raised before anything is reordered.
  EXPECT_THROW(sorttuple(d2, shorter), Error);
  EXPECT_EQ(d2, (std::vector<std::int64_t>{2, 1, 0}));
}

}  // namespace
}  // namespace lumoro::testing
