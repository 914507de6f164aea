#include "mapping/reference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mappingfixture.h"
#include "records/nodeslot.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

class ReferenceMapping : public ContainmentTest {
 protected:
  // A default-pipeline contig: one slot of weight 2 per k-mer position.
  scontig* slotcontig(const std::string& sequence) {
    auto list = std::make_shared<slotlist>();
    const std::int64_t n = static_cast<std::int64_t>(sequence.size()) + 1 - params().k_mer;
    for (std::int64_t i = 0; i < std::max<std::int64_t>(n, 1); ++i) {
      nodeslot* s = slots.make();
      s->weight = 2;
      list->push_back(s);
    }
    return scontigs.make(list, sequence);
  }
  // A stand-in mapping that hands over fixed pairs and checks its inputs.
  template <class Q>
  pairmapper<Q> given(std::vector<hitpair<Q>> pairs, std::size_t queries) {
    return [pairs, queries](const std::vector<contig*>&, const std::vector<Q*>& q) {
      EXPECT_EQ(q.size(), queries);
      return pairs;
    };
  }
  arena<nodeslot> slots;
  arena<scontig> scontigs;
};

// k_mer 40: head hit at 120, tail hit at 180, both forward: the 100 letters
// from 120 are aligned with tolerance 9 and marked.
TEST_F(ReferenceMapping, ContainedContigMarksItsWindow) {
  params().k_mer = 40;
  contig* ref = make(randomletters(300, 7));
  scontig* inside = slotcontig(ref->sequence.str().substr(120, 100));
  scontig* elsewhere = slotcontig(randomletters(80, 9));
  elsewhere->fresh = false;
  const std::vector<scontig*> pool{inside, elsewhere};
  std::vector<hitpair<scontig>> pairs{{hit(ref, 120, true), hit(ref, 180, true), inside}};
  const coveragemarks marks = mapref(pool, {ref}, given(pairs, 2), recorder());

  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].maxd, 9);
  EXPECT_EQ(calls[0].s1, inside->sequence.str());
  EXPECT_FALSE(inside->fresh);
  EXPECT_TRUE(elsewhere->fresh);
  ASSERT_EQ(marks.size(), 1u);
  std::vector<std::uint8_t> expected(300, 0);
  std::fill(expected.begin() + 120, expected.begin() + 220, 1);
  EXPECT_EQ(marks[0], expected);
  EXPECT_EQ(log(),
            "300 120 220\nmapped contig:\nnodes: 61\ntotal length: 100\ncontigs: 1\n"
            "max length: 100\naverage length 100\nn50: 100\ncoverage: 100 / 300 = 0.333333333333\n");
}

// Two references; one contig found twice (a repeat on the first and once on
// the second, reverse), another overlapping it: shared letters count once,
// the contig twice found is listed once in the statistics.
TEST_F(ReferenceMapping, OverlapsCountOnceAndRepeatsOnceInTheStatistics) {
  params().k_mer = 5;
  const std::string a = randomletters(40, 3);
  contig* r1 = make(a + a);
  contig* r2 = make(getreverse(a.substr(0, 20)));
  contig* c = make(a.substr(0, 20));    // r1 0..19 and 40..59; r2 as reverse complement
  contig* d = make(a.substr(10, 20));   // r1 10..29
  std::vector<hitpair<contig>> pairs{
      {hit(r1, 0, true), hit(r1, 15, true), c},
      {hit(r1, 40, true), hit(r1, 55, true), c},
      {hit(r2, 15, false), hit(r2, 0, false), c},
      {hit(r1, 10, true), hit(r1, 25, true), d},
      // Different references: never a candidate.
      {hit(r1, 10, true), hit(r2, 3, true), d},
  };
  const coveragemarks marks = mapref(std::vector<contig*>{c, d}, {r1, r2}, given(pairs, 2), recorder());
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_EQ(std::count(marks[0].begin(), marks[0].end(), 1), 50);
  EXPECT_EQ(std::count(marks[1].begin(), marks[1].end(), 1), 20);
  EXPECT_EQ(log(),
            "80 0 20\n80 40 60\n20 0 20\n80 10 30\nmapped contig:\nnodes: 32\n"
            "total length: 40\ncontigs: 2\nmax length: 20\naverage length 20\nn50: 20\n"
            "coverage: 70 / 100 = 0.7\n");
}

TEST_F(ReferenceMapping, EachCallCountsItsOwnContainmentsOnly) {
  contig* ref = make(randomletters(50, 5));
  contig* c = make(ref->sequence.str().substr(10, 20));
  std::vector<hitpair<contig>> pairs{{hit(ref, 10, true), hit(ref, 25, true), c}};
  mapref(std::vector<contig*>{c}, {ref}, given(pairs, 1), recorder());
  const std::string first = log();
  EXPECT_NE(first.find("coverage: 20 / 50 = 0.4\n"), std::string::npos) << first;
  const coveragemarks marks = mapref(std::vector<contig*>{c}, {ref}, given<contig>({}, 1), recorder());
  EXPECT_EQ(log().substr(first.size()), "mapped contig:\nnodes: 0\nno contig\ncoverage: 0 / 50 = 0.0\n");
  EXPECT_EQ(marks, coveragemarks{std::vector<std::uint8_t>(50, 0)});
  EXPECT_TRUE(c->fresh);
}

// References without a letter leave nothing to divide by.
TEST_F(ReferenceMapping, EmptyReferencesShowZeroCoverage) {
  contig* empty = make("");
  mapref(std::vector<contig*>{}, {empty}, given<contig>({}, 0), recorder());
  EXPECT_EQ(log(), "mapped contig:\nnodes: 0\nno contig\ncoverage: 0 / 0 = 0.0\n");
}

}  // namespace
}  // namespace lumoro::testing
