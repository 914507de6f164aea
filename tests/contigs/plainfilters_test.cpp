#include "contigs/plainfilters.h"

#include <gtest/gtest.h>

#include <functional>

#include "contigs/poolfixture.h"

namespace lumoro::testing {
namespace {

class PlainFiltersTest : public PoolTest {};

using filterfn = std::function<std::vector<scontig*>(const std::vector<scontig*>&)>;

TEST_F(PlainFiltersTest, KeepRulesAtTheirBounds) {
  // Bounds: length 10, weight 5 (k_mer 5: a contig of n letters has n - 4
  // slots, each of weight w, so its weight is w).
  const std::map<std::string, filterfn> filters = {
      {"removecontigs", [](const auto& p) { return removecontigs(p, 10, 5); }},
      {"oldremoveerroneousconnections", [](const auto& p) { return oldremoveerroneousconnections(p, 10, 5); }},
      {"oldremovetips", [](const auto& p) { return oldremovetips(p, 10); }},
      {"removeerroneousconnections", [](const auto& p) { return removeerroneousconnections(p, 10, 5); }},
      {"removetips", [](const auto& p) { return removetips(p, 10); }},
  };
  struct Case {
    std::string filter;
    std::size_t length;
    std::int64_t weight;
    std::size_t npre, nnext;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"removecontigs", 10, 5, 0, 0, true},
      {"removecontigs", 9, 5, 0, 0, false},
      {"removecontigs", 30, 4, 2, 2, false},  // long but weak
      {"oldremoveerroneousconnections", 9, 5, 0, 0, true},
      {"oldremoveerroneousconnections", 10, 1, 0, 0, true},
      {"oldremoveerroneousconnections", 9, 4, 3, 3, false},  // links ignored
      {"oldremovetips", 9, 1, 1, 1, true},
      {"oldremovetips", 9, 1, 0, 2, false},  // two successors, no predecessor
      {"oldremovetips", 10, 1, 0, 0, true},
      {"removetips", 9, 1, 0, 2, true},
      {"removetips", 9, 1, 1, 1, true},
      {"removetips", 9, 1, 1, 0, false},
      {"removetips", 10, 1, 0, 0, true},
      {"removeerroneousconnections", 9, 4, 1, 1, false},
      {"removeerroneousconnections", 9, 4, 0, 2, true},
      {"removeerroneousconnections", 9, 4, 2, 0, true},
      {"removeerroneousconnections", 9, 5, 1, 1, true},
      {"removeerroneousconnections", 10, 4, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter + " length " + std::to_string(c.length) + " weight " + std::to_string(c.weight) +
                 " links " + std::to_string(c.npre) + "/" + std::to_string(c.nnext));
    scontig* t = make("T", std::string(c.length, 'A'), c.weight);
    t->fresh = false;
    anchoredlinks(t, c.npre, c.nnext);
    Capture cap;
    const std::vector<scontig*> pool{t};
    const auto result = filters.at(c.filter)(pool);
    EXPECT_EQ(order(result), c.kept ? "T" : "");
    const std::string word = (c.filter == "oldremovetips" || c.filter == "removetips") ? "round" : "round:";
    EXPECT_EQ(cap.text(), word + (c.kept ? " 0\n" : " 1\n"));
    EXPECT_NE(&result, &pool);
  }
}

TEST_F(PlainFiltersTest, EmptyPoolRunsOnePass) {
  Capture cap;
  EXPECT_TRUE(removecontigs(std::vector<scontig*>{}, 10, 5).empty());
  EXPECT_TRUE(removetips(std::vector<scontig*>{}, 10).empty());
  EXPECT_EQ(cap.text(), "round: 0\nround 0\n");
}

TEST_F(PlainFiltersTest, DroppingATipLetsTheRestMergeAndPassesRepeat) {
  // A's end links to the tip T and to B, which links back to A alone.
  // Pass 1 drops T; its prune merges A and B (count 3 -> 1). Pass 2 tests
  // the merged contig, now 13 letters long, and keeps it.
  scontig* a = make("A", "CCCCACGT", 2);
  scontig* t = make("T", "ACGTT", 2);
  scontig* b = make("B", "ACGTGGGGG", 2);
  linknext(a, t, true);
  linknext(a, b, true);
  for (auto* x : {a, t, b}) x->fresh = false;
  Capture cap;
  const auto result = removetips(std::vector<scontig*>{a, t, b}, 7);
  EXPECT_EQ(order(result), "A");
  EXPECT_EQ(a->sequence.view(), "CCCCACGTGGGGG");
  EXPECT_EQ(cap.text(), "round 1\n");

  // With B short too, pass 1 drops T and B, pass 2 the now unlinked A, and
  // pass 3 finds nothing left to drop.
  scontig* a2 = make("A", "CCCCACGT", 2);
  scontig* t2 = make("T", "ACGTT", 2);
  scontig* b2 = make("B", "ACGTGGGGG", 2);
  linknext(a2, t2, true);
  linknext(a2, b2, true);
  for (auto* x : {a2, t2, b2}) x->fresh = false;
  Capture cap2;
  const auto result2 = removetips(std::vector<scontig*>{a2, t2, b2}, 10);
  EXPECT_EQ(order(result2), "");
  EXPECT_EQ(cap2.text(), "round 2\n");
}

TEST_F(PlainFiltersTest, NodeContigsFilterAlike) {
  contig* a = makenode("A", "ACGTACGTAC", 3);
  contig* b = makenode("B", "ACG", 3);
  a->fresh = b->fresh = false;
  Capture cap;
  const auto result = removecontigs(std::vector<contig*>{a, b}, 5, 1);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0], a);
}

}  // namespace
}  // namespace lumoro::testing
