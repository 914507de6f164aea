/*
 * Checks the insert-size code against small, exactly known inputs. reportlist prints eleven
 * labelled statistics of a sample list, leaves the list sorted, and returns the estimate, or none
 * for an empty list. estimateinsertsize reads node entries four per pair alongside a read pool
 * holding two reads per pair, then tallies orientation votes and may reverse-complement every
 * second read and swap that read's two entries. inoverlap and estimatepairlength are checked on
 * hand-made reads and mapped nodes.
 */
#include "pairs/insertsize.h"

#include <gtest/gtest.h>

#include <random>

#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "records/nodepositions.h"

namespace lumoro::testing {
namespace {

// Runs reportlist under a capture and returns what it printed. The optional pointers receive the
// returned estimate and the sample list as reportlist left it.
std::string report(std::vector<std::int64_t> samples, std::optional<std::int64_t>* result = nullptr,
                   std::vector<std::int64_t>* after = nullptr) {
  Capture cap;
  auto r = reportlist(samples);
  if (result) *result = r;
  if (after) *after = samples;
  return cap.text();
}

TEST(ReportList, LinesAndEstimate) {
  struct Case {
    std::vector<std::int64_t> samples;
    std::vector<std::int64_t> values;  // the eleven values in label order
  };
  // First case: sorted samples are 50 … 230, with median 103. Average 1316/9 = 146.2 prints as
  // 146, and -1.5 and 257.5 below print as -2 and 257, so the average is floored. The band
  // 82.4–123.6 keeps 100, 101, 102 and 103, and its upper median 102 is the estimate.
  const std::vector<Case> cases = {
      {{50, 230, 100, 220, 101, 210, 102, 200, 103}, {9, 230, 50, 146, 0, 103, 1, 230, 1, 102, 1}},
      {{300}, {1, 300, 300, 300, 1, 300, 1, 300, 1, 300, 1}},
      {{100, 300}, {2, 300, 100, 200, 0, 300, 1, 300, 1, 300, 1}},
      {{5, 5, 7, 7}, {4, 7, 5, 6, 0, 7, 2, 7, 2, 7, 2}},
      {{-3, 0}, {2, 0, -3, -2, 0, 0, 1, 0, 1, 0, 1}},
      {{-7, -8, -5, -20, -6}, {5, -5, -20, -10, 0, -7, 1, -5, 1, -6, 1}},
      {{100, 300, 310, 320}, {4, 320, 100, 257, 0, 310, 1, 320, 1, 310, 1}},
      // Both edges of the band (0.8 and 1.2 times the median) are in it.
      {{80, 80, 100, 120, 120}, {5, 120, 80, 100, 1, 100, 1, 120, 2, 100, 1}},
  };
  const char* labels[] = {"total:", "max:", "min:", "average:", "average count:", "medium:", "medium count:",
                          "frequent:", "frequent count:", "insert size:", "count:"};
  for (const Case& c : cases) {
    std::string expected;
    // Builds one "label value" line per statistic, in label order.
    for (int i = 0; i < 11; ++i) expected += std::string(labels[i]) + " " + std::to_string(c.values[static_cast<std::size_t>(i)]) + "\n";
    std::optional<std::int64_t> r;
    std::vector<std::int64_t> after;
    EXPECT_EQ(report(c.samples, &r, &after), expected);
    // Index 9 is the "insert size:" line, which must equal the returned value.
    EXPECT_EQ(r, c.values[9]);
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
  }
}

// No usable pair gives no estimate instead of ending the run.
TEST(ReportList, EmptySampleListGivesNoEstimate) {
  // Starts as a value so the test shows the optional is really cleared.
  std::optional<std::int64_t> r = 1;
  EXPECT_EQ(report({}, &r), "total: 0\n");
  EXPECT_FALSE(r);
}

class InsertSizeTest : public PoolTest {
 protected:
  // With k 40, the 539 random letters give 539 - 40 + 1 = 500 slots. The fixed seed keeps them the
  // same on every run. "dropped" gets node info but stays out of the pool.
  void SetUp() override {
    PoolTest::SetUp();
    setk(40);
    std::mt19937 rng(5);
    std::string s(539, 'A');  // 500 slots
    for (char& ch : s) ch = "ACGT"[rng() % 4];
    c = make("C", s);
    other = make("O", s);
    dropped = make("D", s);
    pool = {c, other};
    std::vector<scontig*> all{dropped, c, other};
    ssetnodeinfo(all);
  }
  // One pair: the slots of its four end k-mers on `on` (c unless said).
  void pair(std::int64_t p1, std::int64_t p2, std::int64_t p3, std::int64_t p4, scontig* first = nullptr,
            scontig* second = nullptr) {
    scontig* f = first ? first : c;
    scontig* s = second ? second : c;
    for (auto [owner, i] : {std::pair{f, p1}, std::pair{f, p2}, std::pair{s, p3}, std::pair{s, p4}}) {
      entries.push_back((*owner->nodelist)[static_cast<std::size_t>(i)]);
    }
    const std::size_t m = reads.size() / 2;
    reads.push_back(std::string(45, "ACGT"[m % 4]) + std::string(45, 'C'));
    reads.push_back(std::string(45, 'G') + std::string(45, "ACGT"[m % 4]));
  }
  std::string run(std::optional<std::int64_t>* result = nullptr) {
    readpool = ReadPool(reads);
    // Snapshot taken before the call, so tests can see which entries were swapped.
    before = entries;
    Capture cap;
    auto r = estimateinsertsize(pool, entries, readpool);
    if (result) *result = r;
    return cap.text();
  }
  scontig *c = nullptr, *other = nullptr, *dropped = nullptr;
  std::vector<scontig*> pool;
  nodepool_t entries, before;
  std::vector<std::string> reads;
  ReadPool readpool;
};

TEST_F(InsertSizeTest, VotesTurnEverySecondRead) {
  // The sample spans slot 10 to slot 360 plus k: 360 - 10 + 40 = 390.
  for (int i = 0; i < 3; ++i) pair(10, 60, 360, 310);  // votes -1, +1; sample 390
  pair(10, 59, 360, 310);                               // not straight: skipped
  pair(10, 60, 360, 310, c, other);                     // second read elsewhere
  pair(10, 60, 360, 310, dropped, dropped);             // not in the pool
  std::optional<std::int64_t> r;
  const std::string log = run(&r);
  EXPECT_EQ(r, 390);
  EXPECT_EQ(log.substr(0, 30), "estimate insertsize:\ntotal: 3\n");
  EXPECT_NE(log.find("Front end reverse count: -3\nRear end reverse count: 3\nEstimated insertsize= 390\n"),
            std::string::npos);
  // All six pairs are turned, including the three that gave no sample. The second read is
  // reverse-complemented, and its two entries trade places.
  for (std::size_t m = 0; m < 6; ++m) {
    EXPECT_EQ(readpool[2 * m], reads[2 * m]);
    EXPECT_EQ(readpool[2 * m + 1], getreverse(reads[2 * m + 1]));
    EXPECT_EQ(entries[4 * m], before[4 * m]);
    EXPECT_EQ(entries[4 * m + 2], before[4 * m + 3]);
    EXPECT_EQ(entries[4 * m + 3], before[4 * m + 2]);
  }
}

TEST_F(InsertSizeTest, OrientationRowsAndLengths) {
  struct Case {
    std::int64_t p1, p2, p3, p4;
    std::string counts;
    std::int64_t sample;
  };
  // Each counts string continues the log after "Front end reverse count: ".
  const std::vector<Case> cases = {
      {10, 60, 360, 310, "-1\nRear end reverse count: 1", 390},
      {60, 10, 310, 360, "1\nRear end reverse count: -1", 390},
      {10, 60, 60, 10, "1\nRear end reverse count: -1", 90},  // same k-mers, opposite ways
      {10, 60, 310, 360, "-1\nRear end reverse count: -1", 390},
      {60, 10, 360, 310, "1\nRear end reverse count: 1", 390},
  };
  for (const Case& k : cases) {
    entries.clear();
    reads.clear();
    pair(k.p1, k.p2, k.p3, k.p4);
    std::optional<std::int64_t> r;
    const std::string log = run(&r);
    EXPECT_EQ(r, k.sample);
    EXPECT_NE(log.find("Front end reverse count: " + k.counts + "\n"), std::string::npos) << log;
  }
  // Opposite votes cancel: nothing is turned.
  entries.clear();
  reads.clear();
  pair(10, 60, 360, 310);
  pair(60, 10, 310, 360);
  run();
  EXPECT_EQ(entries, before);
  EXPECT_EQ(readpool.tostrings(), reads);
}

TEST_F(InsertSizeTest, EstimateIsTheMedianOfTheBand) {
  // The samples are 100, 300, 310 and 320, with median 310. The band 248–372 keeps 300, 310 and
  // 320, whose median is again 310.
  for (std::int64_t length : {60, 260, 270, 280}) pair(0, 50, length - 50, length);
  std::optional<std::int64_t> r;
  const std::string log = run(&r);
  EXPECT_EQ(r, 310);
  EXPECT_NE(log.find("medium: 310\n"), std::string::npos);
}

// No usable pair: no estimate, nothing turned, and the run can go on.
TEST_F(InsertSizeTest, NoUsablePair) {
  pair(10, 59, 360, 310);
  pair(10, 60, 360, 310, dropped, dropped);
  // Preset so the reset to no value is visible.
  std::optional<std::int64_t> r = 5;
  EXPECT_EQ(run(&r), "estimate insertsize:\ntotal: 0\n");
  EXPECT_FALSE(r);
  EXPECT_EQ(entries, before);
  EXPECT_EQ(readpool.tostrings(), reads);
  // An entirely empty entry list also gives total 0 rather than an error.
  entries.clear();
  reads.clear();
  EXPECT_EQ(run(&r), "estimate insertsize:\ntotal: 0\n");
}

TEST_F(InsertSizeTest, MalformedListsAreErrors) {
  pair(10, 60, 360, 310);
  // Three entries is not a whole pair.
  entries.pop_back();
  readpool = ReadPool(reads);
  EXPECT_THROW(estimateinsertsize(pool, entries, readpool), Error);
  // Four entries again, but one read cannot supply the pair's two.
  entries.push_back(entries.back());
  ReadPool few({"ACGT"});
  EXPECT_THROW(estimateinsertsize(pool, entries, few), Error);
}

TEST(OverlapSearch, WindowAroundTheExpectedOverlap) {
  // The last five letters of the first read equal the first five of the second.
  EXPECT_EQ(inoverlap("TTTACGTA", "ACGTAGG", 5), 5);
  EXPECT_EQ(inoverlap("TTTACGTA", "CGTAGG", 5), -1);
  // Overlap 40 tries 42 down to 38: a match at 41 and at 39 gives 41.
  std::string p;
  for (int i = 0; i < 41; ++i) p += i % 2 ? 'C' : 'A';
  EXPECT_EQ(inoverlap("GG" + p, p + "TTTT", 40), 41);
  EXPECT_EQ(inoverlap("GG" + p.substr(2), p + "TTTT", 40), 39);
  // Neither read can hold any length in the window, and the result is its top, 42.
  EXPECT_EQ(inoverlap("AC", "AC", 40), 42);  // both shorter than every length
  EXPECT_THROW(inoverlap("A", "A", 0), Error);
}

class PairLengthTest : public PoolTest {};

// Each same-contig, same-orientation pair spans |x - y| + 1: 101, 250, 180 and 300. The upper
// median of the sorted four is 250.
TEST_F(PairLengthTest, UpperMedianOfSameOrientationSpans) {
  contig* a = makenode("A", "ACGTACGTAC");
  contig* b = makenode("B", "ACGTACGTAC");
  contig* gone = makenode("G", "ACGTACGTAC");
  std::vector<contig*> pool{a, b};
  std::vector<node*> queries;
  // Queries are read in consecutive pairs; each node carries a hit on t at offset off with
  // orientation o.
  auto hit = [&](contig* t, std::int64_t off, bool o) {
    node* n = nodes.make();
    n->contiginfo = maphit{contigref(t), off, o};
    queries.push_back(n);
  };
  for (auto [x, y] : {std::pair<std::int64_t, std::int64_t>{120, 20}, {0, 249}, {10, 189}, {0, 299}}) {
    hit(a, x, true);
    hit(a, y, true);
  }
  hit(a, 0, true);
  hit(b, 500, true);  // two contigs
  hit(a, 0, true);
  hit(a, 900, false);  // opposite orientations
  hit(gone, 0, true);
  hit(gone, 900, true);  // outside the pool
  EXPECT_EQ(estimatepairlength(pool, queries), 250);
  // Only the pair on a contig outside the pool remains, so there is no span to take.
  std::vector<node*> none{queries[8], queries[9]};
  EXPECT_THROW(estimatepairlength(pool, none), Error);
}

}  // namespace
}  // namespace lumoro::testing
