#include <gtest/gtest.h>

#include "control/errors.h"
#include "pairs/matelinks.h"
#include "pairs/scaffoldfixture.h"

namespace lumoro::testing {
namespace {

class LinkDistanceTest : public ScaffoldTest {
 protected:
  // X of 200 letters; Y starts with X's last `overlap` letters (0: none).
  void pairup(std::size_t overlap) {
    X = contigof("X", 200);
    const std::string y = overlap ? X->sequence.str().substr(200 - overlap) + letters(200 - overlap)
                                  : letters(200);
    Y = place(make("Y", y));
    pool = {X, Y};
  }
  scontig* X = nullptr;
  scontig* Y = nullptr;
  std::vector<scontig*> pool;
};

// k_mer 40: overlap depth 36, clamp 41, insertstd 50 (drop at or below -50).
TEST_F(LinkDistanceTest, MedianSupportAndOverlapGiveTheDistance) {
  struct row {
    const char* name;
    ValueList estimates;
    std::size_t overlap;  // letters shared by X's end and Y's start
    const char* expect;   // X's end side after the call
  };
  const std::vector<row> rows = {
      {"overlap of k-1 found", {36}, 39, "Y+ 1"},
      {"overlap of k-2 found", {36}, 38, "Y+ 2"},
      {"no overlap", {36}, 0, "Y+ 41"},
      {"37 clamps", {37}, 0, "Y+ 41"},
      {"40 clamps", {40}, 39, "Y+ 41"},
      {"41 stays", {41}, 0, "Y+ 41"},
      {"42 stays", {42}, 0, "Y+ 42"},
      {"a real median above k_mer stays", {40.5}, 0, "Y+ 40.500000"},
      {"0 with overlap", {0}, 39, "Y+ 1"},
      {"0 without", {0}, 0, "Y+ 41"},
      {"at -insertstd dropped", {-50}, 39, ""},
      {"just above kept", {-49}, 39, "Y+ 1"},
      {"upper median of an even count", {60, 50}, 0, "Y+ 60"},
      {"median of three", {300, 100, 200}, 0, "Y+ 200"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    pairup(r.overlap);
    mlink(X, true, Y, false, true, r.estimates);
    EXPECT_EQ(&setinsertlink(pool, 500, 50.0), &pool);
    EXPECT_EQ(nextlinks(X), r.expect);
    // Both entries of the link end alike.
    EXPECT_EQ(prelinks(Y), std::string(r.expect).empty() ? "" : "X+" + std::string(r.expect).substr(2));
  }
}

TEST_F(LinkDistanceTest, BothEntriesOfEveryKindOfLinkAreEqual) {
  // X's end meets Y's end (Y reversed), Y's start meets Z's start.
  X = contigof("X", 200);
  const std::string xs = X->sequence.str();
  // Y's reverse starts with X's last 37 letters: an overlap at depth 3.
  std::string yrev = xs.substr(200 - 37) + letters(163);
  scontig* y = place(make("Y", yrev));
  y = place(make("Y", y->reverse.str()));
  // Z's reverse ends with Y's first 39 letters: start to start at depth 1.
  scontig* z = place(make("Z", letters(161) + y->sequence.str().substr(0, 39)));
  z = place(make("Z", z->reverse.str()));
  std::vector<scontig*> p3{X, y, z};
  mlink(X, true, y, true, false, {10});
  mlink(y, false, z, false, false, {-5, 5, 30});
  setinsertlink(p3, 500, 50.0);
  EXPECT_EQ(nextlinks(X), "Y- 3");
  EXPECT_EQ(nextlinks(y), "X- 3");
  EXPECT_EQ(prelinks(y), "Z- 1");
  EXPECT_EQ(prelinks(z), "Y- 1");
}

TEST_F(LinkDistanceTest, SupportThresholdAndOrderOfKeptLinks) {
  pairup(0);
  scontig* z = contigof("Z", 200);
  pool.push_back(z);
  params().s_number = 3;
  mlink(X, true, Y, false, true, repeat(100, 2));  // one short: dropped
  mlink(X, true, z, false, true, repeat(100, 3));  // exactly enough
  setinsertlink(pool, 500, 50.0);
  EXPECT_EQ(nextlinks(X), "Z+ 100");
  EXPECT_EQ(prelinks(Y), "");
  EXPECT_EQ(prelinks(z), "X+ 100");
  params().s_number = ValueList{3, 4};
  mlink(X, true, Y, false, true, repeat(100, 3));
  EXPECT_THROW(setinsertlink(pool, 500, 50.0), Error);
  std::vector<scontig*> empty;
  EXPECT_TRUE(setinsertlink(empty, 500, 50.0).empty());
}

// A contig with no links is left as it is, also one that never had distance
// lists (as a contig is made); links without their distances are refused.
TEST_F(LinkDistanceTest, ContigsWithoutLinksNeedNoDistanceLists) {
  X = contigof("X", 200);
  Y = contigof("Y", 200);
  pool = {X, Y};
  ASSERT_TRUE(X->nextdistance.isnone() && X->predistance.isnone());
  EXPECT_NO_THROW(setinsertlink(pool, 500, 50.0));
  EXPECT_NO_THROW(setinsertlink_s(pool, 0));
  EXPECT_TRUE(X->nextdistance.isnone() && X->predistance.isnone());
  EXPECT_EQ(nextlinks(X) + prelinks(X), "");
  linknext(X, Y, true);
  EXPECT_THROW(setinsertlink(pool, 500, 50.0), Error);
  EXPECT_THROW(setinsertlink_s(pool, 0), Error);
}

TEST_F(LinkDistanceTest, AdjustedDistances) {
  struct row {
    ValueList entry;
    Value adjust;
    const char* expect;
  };
  const std::vector<row> rows = {
      {{50, 3, 12, 8, 10}, 0, "Y+ 10"},
      {{50, 3, 12, 8}, 0, ""},
      {{10, 20, 30, 40, 50, 60}, 0, "Y+ 40"},
      {repeat(10, 5), 10, ""},
      {repeat(11, 5), 10, "Y+ 1"},
      {repeat(0, 5), -5, "Y+ 5"},
      {repeat(0, 5), 0, ""},
      {repeat(-3, 5), 0, ""},
  };
  for (const auto& r : rows) {
    pairup(0);
    mlink(X, true, Y, false, true, r.entry);
    EXPECT_EQ(&setinsertlink_s(pool, r.adjust), &pool);
    EXPECT_EQ(nextlinks(X), r.expect);
    EXPECT_EQ(prelinks(Y).empty(), std::string(r.expect).empty());
  }
  // A single number is a support count.
  for (auto [count, expect] : {std::pair{5, "Y+ 1"}, std::pair{4, ""}}) {
    pairup(0);
    mlink(X, true, Y, false, true, {});
    X->nextdistance.aslist()[0] = count;
    Y->predistance.aslist()[0] = count;
    setinsertlink_s(pool, 0);
    EXPECT_EQ(nextlinks(X), expect);
  }
}

}  // namespace
}  // namespace lumoro::testing
