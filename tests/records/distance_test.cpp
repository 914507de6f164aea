// Sequence distance, k-mer weights, bucket tables and the slot utilities.
#include <gtest/gtest.h>

#include <map>

#include "control/errors.h"
#include "recordfixture.h"
#include "records/distance.h"
#include "records/utilities.h"

namespace lumoro::testing {
namespace {

using DistanceTest = RecordTest;

TEST_F(DistanceTest, Withindistance) {
  struct Case {
    const char* s1;
    const char* s2;
    std::int64_t tol;
    bool want;
  };
  // ACGT against AGGA differs at positions 1 and 3, two within tolerance 2. ACG against ACGTT
  // compares only three letters, and lowercase letters count as mismatches. In the last case, A/T
  // and C/G already give two mismatches, over tolerance 1.
  const Case cases[] = {
      {"ACGT", "ACGT", 0, true},  {"ACGT", "ACG", 0, false},  {"ACG", "ACGT", 0, false},
      {"ACGT", "AGGA", 2, true},  {"ACGT", "TGCA", 2, false}, {"ACG", "ACGTT", 1, true},
      {"ACGT", "acgt", 0, false}, {"ACGT", "aCGT", 1, true},  {"", "", 3, true},
      // Decided before the end of the shorter second text.
      {"ACGTTT", "TGCA", 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(withindistance(c.s1, c.s2, c.tol), c.want) << c.s1 << " " << c.s2;
  // A scan that reaches past the end of the second text is an error, never
  // a read beyond it.
  EXPECT_THROW(withindistance("ACGT", "ACG", 1), Error);
  // Here only A/T mismatches, one within tolerance 2, so the scan goes on to position 3, past the
  // end of TCG, and throws.
  EXPECT_THROW(withindistance("ACGTT", "TCG", 2), Error);
}

TEST_F(DistanceTest, DistanceAndKmerWeights) {
  EXPECT_EQ(distance("ACGT", "AGGA"), 2);
  EXPECT_EQ(distance("ACGT", "ACGT"), 0);
  EXPECT_EQ(distance("ACG", "TCGAA"), 1);
  EXPECT_THROW(distance("ACGT", "ACG"), Error);

  setk(4);
  EXPECT_TRUE(getkmerweight(0).empty());
  EXPECT_EQ(getkmerweight(4), (std::vector<double>(4, 1.0)));
  // Each expected weight is one over the number of 4-letter windows covering that letter. Position
  // 2 of 10 lies in 3 windows, giving 1/3, while positions 3 to 6 lie in 4.
  EXPECT_EQ(getkmerweight(10),
            (std::vector<double>{1.0, 0.5, 1.0 / 3, 0.25, 0.25, 0.25, 0.25, 1.0 / 3, 0.5, 1.0}));
  EXPECT_EQ(getkmerweight(5), (std::vector<double>{1.0, 0.5, 0.5, 0.5, 1.0}));
  // Lengths 1 to 3 are shorter than k 4 but not zero, so they throw instead of giving an empty
  // list.
  for (std::int64_t l : {1, 2, 3}) EXPECT_THROW(getkmerweight(l), Error);
}

TEST_F(DistanceTest, BucketTables) {
  // sdg: pair-range buckets, filled by the caller.
  std::map<std::string, std::int64_t> dg{{"A", 2}, {"B", 3}};
  std::map<std::string, bucketrange> ranges;
  // Counts 2 and 3 give a 5-cell flat vector, with A starting at 0 and B at 2 and each cursor
  // starting at its bucket's start.
  std::vector<std::string> flat = sdg<std::string>(dg, ranges);
  EXPECT_EQ(flat, std::vector<std::string>(5));
  EXPECT_EQ(ranges["A"].start, 0);
  EXPECT_EQ(ranges["B"].start, 2);
  EXPECT_EQ(ranges["B"].cursor, 2);
  for (const char* item : {"x1", "x2"}) flat[static_cast<std::size_t>(ranges["A"].cursor++)] = item;
  for (const char* item : {"y1", "y2", "y3"}) flat[static_cast<std::size_t>(ranges["B"].cursor++)] = item;
  EXPECT_EQ(flat, (std::vector<std::string>{"x1", "x2", "y1", "y2", "y3"}));
  EXPECT_EQ(ranges["A"].cursor, 2);
  EXPECT_EQ(ranges["B"].cursor, 5);

  // fdg: cursor cell in front of each bucket; items here are numbers.
  std::map<std::string, std::int64_t> fg{{"A", 2}, {"B", 3}};
  // One cursor cell sits in front of each bucket: 5 items plus 2 cursors make 7 cells. The counts
  // become cursor offsets 0 and 3, and each cursor names the cell after it, 1 and 4.
  std::vector<std::int64_t> cells = fdg(fg);
  EXPECT_EQ(fg["A"], 0);
  EXPECT_EQ(fg["B"], 3);
  EXPECT_EQ(cells, (std::vector<std::int64_t>{1, 0, 0, 4, 0, 0, 0}));
  auto file = [&](const char* key, std::int64_t item) {
    const std::size_t o = static_cast<std::size_t>(fg[key]);
    // Writes at the cell the cursor names and advances it, so after filing the cursors hold each
    // bucket's end, 3 and 7.
    cells[static_cast<std::size_t>(cells[o])] = item;
    ++cells[o];
  };
  file("A", 11);
  file("A", 12);
  file("B", 21);
  file("B", 22);
  file("B", 23);
  EXPECT_EQ(cells, (std::vector<std::int64_t>{3, 11, 12, 7, 21, 22, 23}));

  // Empty maps and empty buckets.
  std::map<std::string, std::int64_t> none;
  std::map<std::string, bucketrange> noranges;
  EXPECT_TRUE(sdg(none, noranges).empty());
  EXPECT_TRUE(noranges.empty());
  std::map<std::string, std::int64_t> zero{{"A", 0}, {"B", 1}};
  std::map<std::string, bucketrange> zr;
  EXPECT_EQ(sdg(zero, zr).size(), 1u);
  EXPECT_EQ(zr["A"].start, 0);
  EXPECT_EQ(zr["B"].start, 0);
  // A's empty bucket has its cursor at 0 pointing at cell 1, which is B's cursor cell, and B's
  // cursor points at 2.
  EXPECT_EQ(fdg(zero), (std::vector<std::int64_t>{1, 2, 0}));
}

TEST_F(DistanceTest, KmerAndSlotUtilities) {
  EXPECT_EQ(getkmer("ACGTA"), (std::vector<std::string>{"ACG", "CGT", "GTA"}));
  EXPECT_EQ(getkmer("ACG"), (std::vector<std::string>{"ACG"}));
  EXPECT_TRUE(getkmer("AC").empty());

  scontig* a = make("ACGT");
  scontig* b = make("GG");  // shorter than k_mer: no k-mer, index not advanced
  scontig* c = make("GGA");
  nodepool_t pool;
  for (int w : {4, 5, 9, 1, 1}) {
    pool.push_back(slots.make());
    pool.back()->weight = w;
  }
  pool[4]->contig = a;
  // With k 3, a fills slots 0 and 1 with ACG and CGT, b adds nothing, and c fills slot 2 with GGA.
  // Slot 3 gets no text, and slot 4 keeps its contig.
  nodepool_t& same = getnode(std::vector<scontig*>{a, b, c}, pool);
  EXPECT_EQ(&same, &pool);
  EXPECT_EQ(*pool[0]->text, "ACG");
  EXPECT_EQ(*pool[1]->text, "CGT");
  EXPECT_EQ(*pool[2]->text, "GGA");
  EXPECT_FALSE(pool[3]->text);
  EXPECT_EQ(pool[4]->contig, a);

  // With weights 4, 5, 9, 1, 1 and threshold 5, only slots 1 and 2 qualify, in pool order.
  auto got = getset(pool, 5);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(std::get<std::string>(got[0]), "CGT");
  EXPECT_EQ(std::get<std::string>(got[1]), "GGA");
  EXPECT_TRUE(getset(pool, 10).empty());
  auto low = getset(pool, 1);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(low[3]));
  EXPECT_EQ(std::get<scontig*>(low[4]), a);

  nodepool_t small(pool.begin(), pool.begin() + 2);
  // Two slots cannot take the three k-mers of a and c, so getnode throws.
  EXPECT_THROW(getnode(std::vector<scontig*>{a, c}, small), Error);
}

}  // namespace
}  // namespace lumoro::testing
