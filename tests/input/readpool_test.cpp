#include "input/readpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lumoro {
namespace {

TEST(ReadPool, HoldsItemsInOrderIncludingEmptyOnes) {
  ReadPool p{"ACGT", "", "GG", "T"};
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0], "ACGT");
  EXPECT_EQ(p[1], "");
  EXPECT_EQ(p[2], "GG");
  EXPECT_EQ(p.back(), "T");
  EXPECT_EQ(p.letters(), 7u);
  EXPECT_EQ(p.tostrings(), (std::vector<std::string>{"ACGT", "", "GG", "T"}));
  EXPECT_THROW(p.at(4), std::out_of_range);
}

// Many reads cross block boundaries; every item must keep its own text and
// views taken early must survive later appends.
TEST(ReadPool, ItemsSurviveGrowthAcrossBlocks) {
  ReadPool p;
  std::vector<std::string> expect;
  for (int i = 0; i < 200000; ++i) {
    std::string r(static_cast<std::size_t>(i % 301), "ACGT"[i % 4]);
    if (!r.empty()) r[0] = 'N';
    expect.push_back(r);
    p.push_back(r);
  }
  std::string_view first = p[1];
  p.push_back(std::string(100000, 'C'));  // larger than a first block
  expect.push_back(std::string(100000, 'C'));
  EXPECT_EQ(first, expect[1]);
  ASSERT_EQ(p.size(), expect.size());
  for (std::size_t i = 0; i < expect.size(); ++i) ASSERT_EQ(p[i], expect[i]) << i;
  EXPECT_TRUE(std::equal(p.begin(), p.end(), expect.begin(), expect.end()));
  // The pool costs little more than its letters.
  EXPECT_LT(p.footprint(), p.letters() * 13 / 10 + (1u << 24));
}

TEST(ReadPool, PopBackRestoresThePreviousState) {
  ReadPool p{"AAA"};
  p.push_back("CC");
  p.pop_back();
  EXPECT_EQ(p, (ReadPool{"AAA"}));
  EXPECT_EQ(p.letters(), 3u);
  // A dropped read at a block boundary leaves the last item intact.
  ReadPool q;
  for (int i = 0; i < 1000; ++i) q.push_back(std::string(100, 'A'));
  q.push_back(std::string(200000, 'G'));
  q.pop_back();
  EXPECT_EQ(q.size(), 1000u);
  EXPECT_EQ(q.back(), std::string(100, 'A'));
  q.push_back("T");
  EXPECT_EQ(q.back(), "T");
  EXPECT_EQ(q[999], std::string(100, 'A'));
}

TEST(ReadPool, CopyAppendAndCompare) {
  ReadPool a{"AC", "GT"};
  ReadPool b = a;
  b.append(a);
  b.append(b);
  EXPECT_EQ(b.size(), 8u);
  EXPECT_EQ(b[5], "GT");
  ReadPool c = std::move(b);
  EXPECT_EQ(c.size(), 8u);
  EXPECT_FALSE(a == c);
  c.clear();
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(c, ReadPool{});
}

}  // namespace
}  // namespace lumoro
