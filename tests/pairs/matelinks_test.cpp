#include "pairs/matelinks.h"

#include <gtest/gtest.h>

#include "control/errors.h"
#include "pairs/scaffoldfixture.h"

namespace lumoro::testing {
namespace {

class MateLinksTest : public ScaffoldTest {
 protected:
  void SetUp() override {
    ScaffoldTest::SetUp();
    X = contigof("X", 1000);
    Y = contigof("Y", 800);
    pool = {X, Y};
  }
  void run(const Value& insertsize = 500) {
    const ReadPool rp = readpool();
    EXPECT_EQ(&linkmatepair(pool, nodepool, rp, insertsize), &pool);
  }
  scontig* X = nullptr;
  scontig* Y = nullptr;
  std::vector<scontig*> pool;
};

// X of 1000 letters, Y of 800, k_mer 40, insert size 500, reads of 100.
TEST_F(MateLinksTest, OneLinkPerOrientationCase) {
  struct row {
    const char* name;
    std::int64_t a, b, c, d;
    const char* xnext;
    const char* xpre;
    const char* ynext;
    const char* ypre;
  };
  const std::vector<row> rows = {
      {"forward / forward", 850, 910, 100, 160, "Y+ [190]", "", "", "X+ [190]"},
      {"forward / reverse", 850, 910, 700, 640, "Y- [230]", "", "X- [230]", ""},
      {"reverse / reverse", 160, 100, 700, 640, "", "Y+ [180]", "X+ [180]", ""},
      {"reverse / forward", 160, 100, 100, 160, "", "Y- [140]", "", "X- [140]"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    nodepool.clear(), reads.clear();
    pair(X, r.a, r.b, Y, r.c, r.d);
    run();
    EXPECT_EQ(nextlinks(X), r.xnext);
    EXPECT_EQ(prelinks(X), r.xpre);
    EXPECT_EQ(nextlinks(Y), r.ynext);
    EXPECT_EQ(prelinks(Y), r.ypre);
    EXPECT_TRUE(X->fresh && Y->fresh);
  }
}

TEST_F(MateLinksTest, SupportGathersFromBothStrandsInPairOrder) {
  pair(X, 850, 910, Y, 100, 160);  // 190
  pair(X, 800, 860, Y, 100, 160);  // 140, same link
  pair(Y, 160, 100, X, 910, 850);  // the first pair read from the other strand
  pair(X, 850, 910, Y, 700, 640);  // the other flag at X's end: a link of its own
  run();
  EXPECT_EQ(nextlinks(X), "Y+ [190, 140, 190], Y- [230]");
  EXPECT_EQ(prelinks(Y), "X+ [190, 140, 190]");
  EXPECT_EQ(nextlinks(Y), "X- [230]");
  // The two entries of a link are separate lists.
  X->nextdistance.aslist()[0].aslist().pop_back();
  EXPECT_EQ(prelinks(Y), "X+ [190, 140, 190]");
}

TEST_F(MateLinksTest, BusyEndGathersEveryPairOnItsOwnLink) {
  std::vector<scontig*> ys;
  for (int i = 0; i < 12; ++i) ys.push_back(contigof("Y" + std::to_string(i), 300));
  pool.insert(pool.end(), ys.begin(), ys.end());
  for (int round = 0; round < 2; ++round)
    for (scontig* y : ys) {
      pair(X, 850, 910, y, 100, 160);  // found from X's busy end
      pair(y, 160, 100, X, 910, 850);  // found from y's end, then X's
    }
  pair(X, 850, 910, ys[3], 200, 140);  // the other flag: a link of its own
  run();
  ASSERT_EQ(X->next.size(), 13u);
  for (std::size_t i = 0; i < ys.size(); ++i) {
    EXPECT_EQ(X->next[i], ys[i]);
    EXPECT_EQ(prelinks(ys[i]), "X+ [190, 190, 190, 190]");
  }
  EXPECT_EQ(nextlinks(ys[3]), "X- [" + std::to_string(1 + 500 - (111 + 300 + 1 - 40 - 140 - 1) - 40) + "]");
}

TEST_F(MateLinksTest, PairsOnOneContigLinkOnlyAcrossTheContigEnds) {
  struct row {
    const char* name;
    std::int64_t a, b, c, d;
    bool links;
  };
  const std::vector<row> rows = {
      {"forward, read 2 upstream", 850, 910, 100, 160, true},
      {"forward, read 2 downstream", 850, 910, 860, 920, false},
      {"forward, same start", 850, 910, 850, 910, false},
      {"reverse, read 2 downstream", 160, 100, 910, 850, true},
      {"reverse, read 2 upstream", 910, 850, 160, 100, false},
      {"opposite orientations", 850, 910, 700, 640, false},
      {"opposite orientations, reverse first", 160, 100, 100, 160, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    nodepool.clear(), reads.clear();
    pair(X, r.a, r.b, X, r.c, r.d);
    run();
    if (r.links) {
      EXPECT_EQ(nextlinks(X), "X+ [190]");
      EXPECT_EQ(prelinks(X), "X+ [190]");
    } else {
      EXPECT_EQ(nextlinks(X) + prelinks(X), "");
    }
  }
}

TEST_F(MateLinksTest, PairsThatDoNotLieWholeOnPoolContigsAddNothing) {
  scontig* outside = contigof("O", 500);
  pair(X, 850, 910, Y, 100, 159);       // read 2's ends 59 apart
  pair(X, 850, 910, outside, 100, 160);  // read 2 on a contig outside the pool
  pair(nullptr, 0, 0, Y, 100, 160);      // read 1 placed nowhere
  pair(X, 850, 910, Y, 100, 160, 101);   // read 1 has 101 letters
  nodepool.push_back(slotof(X, 850));    // read 1's ends on two contigs
  nodepool.push_back(slotof(Y, 910 - 200));
  nodepool.push_back(slotof(Y, 100));
  nodepool.push_back(slotof(Y, 160));
  reads.push_back(std::string(100, 'A'));
  reads.push_back(std::string(100, 'A'));
  // Old links are dropped: only pairs make links.
  linknext(X, Y, true);
  X->fresh = false;
  run();
  for (auto* c : pool) {
    EXPECT_EQ(nextlinks(c) + prelinks(c), "");
    EXPECT_TRUE(c->fresh);
    EXPECT_TRUE(c->nextdistance.islist() && c->predistance.islist());
  }
  EXPECT_TRUE(outside->next.empty() && outside->nextdistance.isnone());
}

TEST_F(MateLinksTest, EstimatesKeepTheKindOfTheInsertSize) {
  pair(X, 850, 910, Y, 100, 160);
  run(200);  // below the span: stored as it is
  EXPECT_EQ(nextlinks(X), "Y+ [-110]");
  run(500.5);
  ASSERT_TRUE(X->nextdistance.aslist()[0].aslist()[0].isreal());
  EXPECT_DOUBLE_EQ(X->nextdistance.aslist()[0].aslist()[0].asreal(), 190.5);
  // A pseudo pair of k_mer + 1 letters per read: ends one position apart.
  nodepool.clear(), reads.clear();
  pair(X, 950, 951, Y, 10, 11, 41, 41);
  run();
  EXPECT_EQ(nextlinks(X), "Y+ [" + std::to_string(1 + 500 - (11 + 11) - 40) + "]");
}

TEST_F(MateLinksTest, ShapesAndKindsAreChecked) {
  pair(X, 850, 910, Y, 100, 160);
  reads.pop_back();
  EXPECT_THROW(run(), Error);
  reads.push_back("A");
  EXPECT_THROW(run(Value("500")), Error);
  nodepool.clear(), reads.clear();
  run();
  EXPECT_EQ(nextlinks(X), "");
}

}  // namespace
}  // namespace lumoro::testing
