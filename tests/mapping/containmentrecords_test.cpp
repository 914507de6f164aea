#include "mapping/containmentrecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mappingfixture.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

using Records = std::vector<maprecord>;

class SelfMap : public ContainmentTest {};

TEST_F(SelfMap, ListingTextAndSortOrder) {
  EXPECT_EQ(listingtext({}), "");
  EXPECT_EQ(listingtext({{3, 150, 7, 900, 550, 401}, {1, 2, 3, 4, 5, 6}}),
            "3\t150\t7\t900\t550\t401\t\n1\t2\t3\t4\t5\t6\t\n");
  // Target id, then start only: the reverse record starting at 150 follows
  // the forward one at 100; equal keys keep their order.
  const Records found{{1, 100, 2, 500, 150, 51}, {2, 100, 2, 500, 100, 199}, {3, 10, 1, 50, 7, 16},
                      {4, 10, 2, 500, 100, 109}};
  EXPECT_EQ(sortedrecords(found), (Records{{3, 10, 1, 50, 7, 16}, {2, 100, 2, 500, 100, 199},
                                           {4, 10, 2, 500, 100, 109}, {1, 100, 2, 500, 150, 51}}));
}

// Whole-target queries, forward and reverse, and a query found at two
// places: one record per confirmed pair, positions 1-based.
TEST_F(SelfMap, RecordsOfForwardAndReverseContainments) {
  const std::string t = "ACGTTGCAAGGCTTACCGATGTCAGGATCC";
  contig* target = make(t);
  contig* whole = make(t);
  contig* turned = make(getreverse(t));
  contig* part = make(t.substr(10, 12));
  target->id = 4;
  whole->id = 1;
  turned->id = 2;
  part->id = 3;
  std::vector<hitpair<contig>> pairs{
      {hit(target, 0, true), hit(target, 25, true), whole},
      {hit(target, 25, false), hit(target, 0, false), turned},
      {hit(target, 10, true), hit(target, 17, true), part},
      {hit(target, 10, false), hit(target, 17, false), part},  // reverse check fails
  };
  EXPECT_EQ(selfmaprecords({target}, pairs, recorder()),
            (Records{{1, 30, 4, 30, 1, 30}, {2, 30, 4, 30, 30, 1}, {3, 12, 4, 30, 11, 22}}));
}

}  // namespace
}  // namespace lumoro::testing
