#include "pairs/progressiveselection.h"

#include <gtest/gtest.h>

#include "pairs/scaffoldfixture.h"

namespace lumoro::testing {
namespace {

class ProgressiveTest : public ScaffoldTest {
 protected:
  std::vector<scontig*> contigs(const std::string& names) {
    std::vector<scontig*> pool;
    for (char n : names) pool.push_back(contigof(std::string(1, n), 200));
    return pool;
  }
  // The lines of the log that are not statistics.
  static std::string counts(const std::string& log) {
    std::string s, line;
    for (char ch : log) {
      if (ch != '\n') {
        line += ch;
        continue;
      }
      for (const char* label : {"trace:", "total link:", "half link:", "use "})
        if (line.rfind(label, 0) == 0) s += line + "|";
      line.clear();
    }
    return s;
  }
};

TEST_F(ProgressiveTest, OneLinkPerEndBySupportThenDistanceThenCreation) {
  struct row {
    const char* name;
    ValueList tob, toc;  // estimates of A's end links to B and to C
    const char* anext;
    bool bothtob = false;  // the second link goes to B's end, flag false, instead
  };
  const std::vector<row> rows = {
      {"more support wins", repeat(100, 3), repeat(200, 2), "B+ 100"},
      {"equal support: the larger distance", repeat(100, 2), repeat(200, 2), "C+ 200"},
      {"all equal: the contig made first", repeat(100, 2), repeat(100, 2), "B+ 100"},
      {"all equal between the same two contigs: the true flag", repeat(100, 2), repeat(100, 2),
       "B+ 100", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto pool = contigs("ABC");
    mlink(pool[0], true, pool[1], false, true, r.tob);
    if (r.bothtob)
      mlink(pool[0], true, pool[1], true, false, r.toc);
    else
      mlink(pool[0], true, pool[2], false, true, r.toc);
    Capture capture;
    EXPECT_EQ(&prograsivelink(pool, 500, 100.0), &pool);
    EXPECT_EQ(nextlinks(pool[0]), r.anext);
    const bool btaken = r.anext[0] == 'B';
    EXPECT_EQ(prelinks(pool[1]), btaken ? "A+ 100" : "");
    EXPECT_EQ(nextlinks(pool[1]), "");
    EXPECT_EQ(prelinks(pool[2]).empty(), btaken);
    EXPECT_EQ(counts(capture.text()), "trace:|trace:|total link: 4|half link: 2|use 1 links|trace:|");
    for (std::size_t j = 0; j < pool.size(); ++j) EXPECT_EQ(pool[j]->id, static_cast<std::int64_t>(j));
  }
}

// k_mer 40: overlap depth 36, clamp value 41. Between 36 and 41 (41 itself
// excluded) a median becomes 41, real medians included.
TEST_F(ProgressiveTest, DistanceOfAKeptLinkByItsMedian) {
  struct row {
    ValueList estimates;
    const char* anext;
  };
  const std::vector<row> rows = {
      {{36.5}, "B+ 41"}, {{37}, "B+ 41"},     {{40}, "B+ 41"},         {{40.5}, "B+ 41"},
      {{41}, "B+ 41"},   {{41.5}, "B+ 41.500000"}, {{60, 50}, "B+ 60"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(text(Value(r.estimates)));
    auto pool = contigs("AB");
    mlink(pool[0], true, pool[1], false, true, r.estimates);
    Capture capture;
    prograsivelink(pool, 500, 100.0);
    EXPECT_EQ(nextlinks(pool[0]), r.anext);
    EXPECT_EQ(prelinks(pool[1]), "A" + std::string(r.anext).substr(1));
  }
}

TEST_F(ProgressiveTest, FilterAndKindsOfLinks) {
  params().s_number = 2;
  auto pool = contigs("ABCDEFGH");
  // End to end between positions 3 and 7, start to start between 2 and 6,
  // a contig linked end to start to itself, and links that the filter drops.
  mlink(pool[7], true, pool[3], true, false, repeat(300, 4));
  mlink(pool[2], false, pool[6], false, false, repeat(60, 4));
  mlink(pool[0], true, pool[0], false, true, repeat(500, 2));
  mlink(pool[1], true, pool[4], false, true, {-100, -100, 500});  // median at -insertstd
  mlink(pool[1], false, pool[5], true, true, repeat(500, 1));     // too little support
  Capture capture;
  prograsivelink(pool, 500, 100.0);
  EXPECT_EQ(nextlinks(pool[3]), "H- 300");
  EXPECT_EQ(nextlinks(pool[7]), "D- 300");
  EXPECT_EQ(prelinks(pool[2]), "G- 60");
  EXPECT_EQ(prelinks(pool[6]), "C- 60");
  EXPECT_EQ(nextlinks(pool[0]), "A+ 500");
  EXPECT_EQ(prelinks(pool[0]), "A+ 500");
  EXPECT_EQ(nextlinks(pool[1]) + prelinks(pool[1]) + prelinks(pool[4]) + nextlinks(pool[5]), "");
  EXPECT_EQ(counts(capture.text()), "trace:|trace:|total link: 6|half link: 3|use 3 links|trace:|");
  // An empty pool: the three blocks and zero counts.
  std::vector<scontig*> empty;
  Capture again;
  EXPECT_TRUE(prograsivelink(empty, 500, 100.0).empty());
  EXPECT_EQ(counts(again.text()), "trace:|trace:|total link: 0|half link: 0|use 0 links|trace:|");
}

// Contigs that never had links (nor distance lists) take part as unlinked
// contigs in both selections.
TEST_F(ProgressiveTest, ContigsWithoutDistanceListsAreUnlinkedContigs) {
  auto pool = contigs("ABC");
  mlink(pool[0], true, pool[1], false, true, repeat(100, 2));
  ASSERT_TRUE(pool[2]->nextdistance.isnone() && pool[2]->predistance.isnone());
  Capture capture;
  EXPECT_NO_THROW(prograsivelink(pool, 500, 100.0));
  EXPECT_EQ(nextlinks(pool[0]), "B+ 100");
  EXPECT_EQ(nextlinks(pool[2]) + prelinks(pool[2]), "");
  EXPECT_EQ(pool[2]->id, 2);
  auto p2 = contigs("XYZ");
  mlink(p2[0], true, p2[1], false, true, repeat(1, 2));
  EXPECT_NO_THROW(setprograsivelink(p2));
  EXPECT_EQ(order(p2), "XYZ");
  EXPECT_EQ(nextlinks(p2[0]), "Y+ [1, 1]");
  EXPECT_EQ(nextlinks(p2[2]) + prelinks(p2[2]), "");
}

TEST_F(ProgressiveTest, AnEndTakenByABetterLinkLeavesTheOtherOut) {
  auto pool = contigs("ABC");
  // B's start is wanted by A (support 3) and by C (support 5, end to start).
  mlink(pool[0], true, pool[1], false, true, repeat(100, 3));
  mlink(pool[2], true, pool[1], false, true, repeat(100, 5));
  mlink(pool[0], false, pool[2], false, false, repeat(100, 2));
  Capture capture;
  prograsivelink(pool, 0, 100.0);
  EXPECT_EQ(prelinks(pool[1]), "C+ 100");
  EXPECT_EQ(nextlinks(pool[0]), "");
  EXPECT_EQ(prelinks(pool[0]), "C- 100");
  EXPECT_EQ(prelinks(pool[2]), "A- 100");
}

// The support-ranked setting, with the default s_number of 5.
TEST_F(ProgressiveTest, SupportRankedSettingVisitsContigsByTotalSupport) {
  params().s_number = 5;
  auto pool = contigs("DBEAW");
  scontig* d = pool[0];
  scontig* b = pool[1];
  scontig* e = pool[2];
  scontig* a = pool[3];
  scontig* w = pool[4];
  mlink(e, true, a, false, true, repeat(7, 30));  // A's start, support 30
  mlink(a, true, b, false, true, repeat(7, 9));   // A's end to B, 9
  mlink(d, true, b, false, true, repeat(7, 12));  // B's start from D, 12
  mlink(w, true, d, false, true, repeat(7, 4));   // too weak: dropped both sides
  Capture capture;
  EXPECT_EQ(&setprograsivelink(pool), &pool);
  EXPECT_EQ(order(pool), "AEBDW");  // totals 39, 30, 21, 12, 0
  EXPECT_EQ(nextlinks(a), "");      // lost at B's turn although A came first
  EXPECT_EQ(prelinks(b), "D+ [7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7]");
  EXPECT_EQ(prelinks(a).substr(0, 4), "E+ [");
  EXPECT_EQ(nextlinks(w) + prelinks(d), "");
  for (std::size_t j = 0; j < pool.size(); ++j) EXPECT_EQ(pool[j]->id, static_cast<std::int64_t>(j + 1));
  EXPECT_EQ(capture.text().rfind("trace:\n", 0), 0u);
  // Equal support at one end: the lower index stays; a second call removes
  // nothing.
  auto p2 = contigs("XYZ");
  scontig* x = p2[0];
  scontig* y = p2[1];
  scontig* z = p2[2];
  mlink(x, true, y, false, true, repeat(1, 6));
  mlink(x, true, z, false, true, repeat(1, 6));
  mlink(y, true, y, false, true, repeat(1, 6));  // Y's end to its own start
  setprograsivelink(p2);
  EXPECT_EQ(order(p2), "YXZ");  // Y: 6 + 6 + 6
  // Y's start keeps X (the lower index of two equals) and so loses its self
  // link at both of Y's ends; X's end then keeps Y and drops Z.
  const std::string six = "[1, 1, 1, 1, 1, 1]";
  EXPECT_EQ(nextlinks(y) + "|" + prelinks(y), "|X+ " + six);
  EXPECT_EQ(nextlinks(x), "Y+ " + six);
  EXPECT_EQ(prelinks(z), "");
  setprograsivelink(p2);
  EXPECT_EQ(order(p2), "YXZ");
  EXPECT_EQ(nextlinks(x), "Y+ " + six);
  EXPECT_EQ(prelinks(y), "X+ " + six);
}

TEST_F(ProgressiveTest, SupportRankedSettingWithoutAReciprocalEntryDropsOnlyItsOwn) {
  auto pool = contigs("ABC");
  mlink(pool[0], true, pool[1], false, true, repeat(1, 3));
  mlink(pool[0], true, pool[2], false, true, repeat(1, 2));
  // C forgets its half of the weaker link.
  pool[2]->pre.clear(), pool[2]->predirection.clear(), pool[2]->predistance = Value(ValueList{});
  Capture capture;
  setprograsivelink(pool);
  EXPECT_EQ(nextlinks(pool[0]), "B+ [1, 1, 1]");
  EXPECT_EQ(prelinks(pool[1]), "A+ [1, 1, 1]");
  EXPECT_EQ(prelinks(pool[2]), "");
}

}  // namespace
}  // namespace lumoro::testing
