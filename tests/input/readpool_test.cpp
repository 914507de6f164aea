#include "input/readpool.h"

#include <gtest/gtest.h>

#include "control/errors.h"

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

// Splitting hands whole blocks over and copies only the items of a block
// shared with the part that stays; both parts must read as before and take
// new items at their ends. Reads of 65536 letters fill the blocks exactly,
// so items 1, 3 and 7 start blocks and item 2 shares one.
TEST(ReadPool, SplitOffKeepsBothPartsWhole) {
  auto make = [](std::size_t n, std::size_t length) {
    std::vector<std::string> reads;
    for (std::size_t i = 0; i < n; ++i) {
      std::string r(length + i % 3, "ACGT"[i % 4]);
      std::string mark = std::to_string(i);
      r.replace(0, std::min(mark.size(), r.size()), mark.substr(0, r.size()));
      reads.push_back(r);
    }
    return reads;
  };
  struct Case {
    std::size_t n, length, first;
  };
  for (const Case& c : {Case{10, 65536, 0}, Case{10, 65536, 1}, Case{10, 65536, 2},
                        Case{10, 65536, 3}, Case{10, 65536, 7}, Case{10, 65536, 10},
                        Case{5000, 150, 1234}, Case{5000, 0, 2500}}) {
    std::vector<std::string> reads = make(c.n, c.length);
    if (c.length == 65536)
      for (auto& r : reads) r.resize(65536);
    ReadPool p(reads);
    ReadPool tail = p.splitoff(c.first);
    ASSERT_EQ(p.size(), c.first) << c.first;
    ASSERT_EQ(tail.size(), c.n - c.first) << c.first;
    for (std::size_t i = 0; i < c.n; ++i)
      ASSERT_EQ(i < c.first ? p[i] : tail[i - c.first], reads[i]) << c.first << " " << i;
    EXPECT_EQ(p.letters() + tail.letters(), ReadPool(reads).letters());
    p.push_back("TT");
    tail.push_back("GG");
    EXPECT_EQ(p.back(), "TT");
    EXPECT_EQ(tail.back(), "GG");
    if (c.first > 0) {
      EXPECT_EQ(p[c.first - 1], reads[c.first - 1]);
    }
    if (c.first < c.n) {
      EXPECT_EQ(tail[tail.size() - 2], reads.back());
    }
  }
  ReadPool p{"A", "C"};
  EXPECT_THROW(p.splitoff(3), Error);
  // Split again and again from the end, as the library lists are cut.
  std::vector<std::string> reads = make(3000, 200);
  ReadPool all(reads);
  std::vector<ReadPool> parts;
  for (std::size_t end = 3000; end > 0; end -= 500) parts.push_back(all.splitoff(end - 500));
  EXPECT_TRUE(all.empty());
  for (std::size_t k = 0; k < parts.size(); ++k)
    for (std::size_t i = 0; i < 500; ++i)
      ASSERT_EQ(parts[k][i], reads[3000 - 500 * (k + 1) + i]) << k << " " << i;
}

}  // namespace
}  // namespace lumoro
