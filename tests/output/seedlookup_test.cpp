#include "output/seedlookup.h"

#include <gtest/gtest.h>

#include <unordered_map>

#include "contigs/poolfixture.h"
#include "control/errors.h"

namespace lumoro::testing {
namespace {

class SeedLookupTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    params().i_mer = Value(3);
    a = make("A", "ACGTTGA");  // reverse TCAACGT
    b = make("B", "ACGAA");    // reverse TTCGT
    c = make("C", "TCAAC");    // reverse GTTGA
    // Every orientation filed under its first three letters; A twice.
    for (auto* x : {a, b, c}) {
      dg[std::string(x->sequence.view().substr(0, 3))].push_back({x, true});
      dg[std::string(x->reverse.view().substr(0, 3))].push_back({x, false});
    }
    dg["ACG"].push_back({a, true});
  }
  std::vector<std::string> found(const std::pair<std::vector<scontig*>, std::vector<bool>>& r) {
    std::vector<std::string> v;
    for (std::size_t i = 0; i < r.first.size(); ++i)
      v.push_back(names[r.first[i]] + (r.second[i] ? "+" : "-"));
    return v;
  }
  scontig *a, *b, *c;
  std::unordered_map<std::string, std::vector<seedhit<scontig>>> dg;
};

TEST_F(SeedLookupTest, QueriesAgainstTheIndex) {
  struct Case {
    std::string query;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"GGG", {}},                          // seed not filed
      {"ACG", {"A+", "B+", "A+"}},          // the seed alone: every entry, in order
      {"AC", {}},                           // a shorter query is its own seed: not filed
      {"ACGT", {"A+", "A+"}},
      {"ACGAA", {"B+"}},
      {"ACGAAT", {}},                       // B's string ends first
      {"TCAAC", {"A-", "C+"}},              // A through its reverse
      {"TCAACG", {"A-"}},                   // C's window stops short
      {"TCAACGT", {"A-"}},
  };
  for (const auto& tc : cases) EXPECT_EQ(found(getpool(tc.query, dg)), tc.found) << tc.query;
}

TEST_F(SeedLookupTest, NeedsAnIntegerSeedLength) {
  params().i_mer = Value();
  EXPECT_THROW(getpool("ACG", dg), Error);
}

}  // namespace
}  // namespace lumoro::testing
