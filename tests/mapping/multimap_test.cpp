/*
 * Checks multimap, which logs the query counts and mer settings around one exchange run and
 * returns the queries as a new vector in their original order. p_mer is set back after the run,
 * even when the exchange throws.
 */
#include "mapping/multimap.h"

#include <gtest/gtest.h>

#include <regex>

#include "control/errors.h"
#include "mappingtesting.h"

namespace lumoro::testing {
namespace {

using strings = std::vector<std::string>;

class MultiMap : public MappingTest {
 protected:
  // The log without the exchange's time stamps.
  std::string lines() {
    // Dropping the time stamp after kp graph lets the whole log be compared as plain text.
    return std::regex_replace(log(), std::regex("(kp graph) [0-9.]+\n"), "$1\n");
  }
};

// Here one query, the second, gets no hit, and the closing count line reads 3 1.
TEST_F(MultiMap, OnePassLogsCountsAndReturnsEveryQueryInOrder) {
  params().k_mer = 5;
  params().p_mer = 2;
  auto pool = targets({"ACGTACGT"});
  auto q = queries({"ACGTA", "GGGGG", "CGTAC"});
  const auto result = multimap(pool, q, fake({"0,0,", "0,1,", "1,1,", "0,1,1,2,"}));

  EXPECT_EQ(result, q);
  EXPECT_NE(&result, &q);
  EXPECT_EQ(hits(result[1]->contiginfo, pool), strings{});
  EXPECT_EQ(hits(result[2]->contiginfo, pool), strings{"0/1/1"});
  EXPECT_EQ(called.at(0).at(1), "2");  // p_mer as it stood on entry
  EXPECT_EQ(params().p_mer, 2);
  EXPECT_EQ(lines(),
            "total nodepool, nodepool 3 3\n"
            "k, p, i mer = 5 2 None\n"
            "start kp graph\n"
            "end kp graph\n"
            "total nodepool, nodepool 3 1\n");
}

TEST_F(MultiMap, EmptyQueryListStillMapsOnce) {
  auto pool = targets({"ACGTACGT"});
  // With k_mer and p_mer left alone the log shows their defaults, 40 and 1.
  params().i_mer = Value(20);
  const auto result = multimap(pool, {}, fake({"", "", "", "0,"}));
  EXPECT_TRUE(result.empty());
  EXPECT_EQ(called.size(), 1u);
  EXPECT_EQ(lines(),
            "total nodepool, nodepool 0 0\n"
            "k, p, i mer = 40 1 20\n"
            "start kp graph\n"
            "end kp graph\n"
            "total nodepool, nodepool 0 0\n");
}

TEST_F(MultiMap, PmerIsSetBackWhenTheExchangeFails) {
  params().p_mer = 3;
  auto pool = targets({"ACGTACGT"});
  auto q = queries({"ACGTA"});
  // The range list 0, holds one entry for one query, so the exchange throws.
  EXPECT_THROW(multimap(pool, q, fake({"0,", "0,", "1,", "0,"})), Error);
  EXPECT_EQ(params().p_mer, 3);
}

}  // namespace
}  // namespace lumoro::testing
