#include <gtest/gtest.h>

#include <random>

#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "control/texts.h"
#include "pairs/joining.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

// k_mer 10: overlap search depth 6, gap distances from 11 on.
class LinkDistancesTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    setk(10);
    params().s_number = 3;
  }
  std::string random(std::size_t n) {
    std::string s(n, 'A');
    for (char& c : s) c = "ACGT"[rng() % 4];
    return s;
  }
  static Value estimates(std::initializer_list<long long> l) {
    ValueList v;
    for (long long x : l) v.push_back(Value(x));
    return Value(std::move(v));
  }
  // A's end linked to B with `flag`, both entries holding the same estimates.
  void link(scontig* a, scontig* b, bool flag, const Value& est) {
    linknext(a, b, flag);
    auto push = [&](Value& d) {
      if (!d.islist()) d = Value(ValueList{});
      d.aslist().push_back(est);
    };
    push(a->nextdistance);
    push(flag ? b->predistance : b->nextdistance);
  }
  std::mt19937 rng{7};
};

TEST_F(LinkDistancesTest, KeepTestOverlapSearchAndClamp) {
  struct Case {
    Value est;
    std::int64_t snumber;
    double insertstd;
    int overlap;       // letters A's end shares with B's start (0: none)
    const char* want;  // the distance on both entries, or "" when removed
  } cases[] = {
      {estimates({50, 60, 55}), 3, 20, 0, "55"},
      {estimates({50, 60, 55}), 4, 20, 0, ""},  // one estimate short
      {estimates({8, 8, 8}), 3, 20, 0, "11"},   // just above the search bound
      {estimates({10, 10, 10}), 3, 20, 0, "11"},
      {estimates({11, 11, 11}), 3, 20, 0, "11"},
      {estimates({12, 12, 12}), 3, 20, 0, "12"},
      {estimates({10, 20}), 2, 20, 0, "20"},  // the upper middle
      {estimates({-20, -20, -20}), 3, 20, 0, ""},  // median equal to -insertstd
      {estimates({-19, -19, -19}), 3, 20, 0, "11"},  // searched, no overlap
      {estimates({6, 6, 6}), 3, 20, 0, "11"},
      {estimates({0, 0, 0}), 3, 20, 9, "1"},   // k_mer - 1 letters shared
      {estimates({5, 0, 2}), 3, 20, 7, "3"},   // the search finds 7 letters
      {estimates({40, 40, 40}), 3, 20, 9, "40"},  // no search above the bound
  };
  for (const auto& c : cases) {
    names.clear();
    params().s_number = c.snumber;
    const std::string genome = random(60);
    const std::string A = genome.substr(0, 25);
    const std::string B = c.overlap ? genome.substr(25 - c.overlap, 25) : genome.substr(30, 25);
    for (bool flag : {true, false}) {
      scontig* a = make("A", A);
      scontig* b = make("B", flag ? B : getreverse(B));
      link(a, b, flag, c.est);
      std::vector<scontig*> pool{a, b};
      setinsertlink(pool, 300, c.insertstd);
      const Value& mirror = flag ? b->predistance : b->nextdistance;
      const std::string want = *c.want ? std::string("[") + c.want + "]" : "[]";
      EXPECT_EQ(totext(a->nextdistance), want) << totext(c.est) << " flag " << flag;
      EXPECT_EQ(totext(mirror), want) << totext(c.est) << " flag " << flag;
      EXPECT_EQ(nexts(a), *c.want ? (flag ? "B+" : "B-") : "");
    }
  }
}

TEST_F(LinkDistancesTest, FailedLinkLeavesTheOthersInOrder) {
  scontig* a = make("A", random(25));
  scontig* b = make("B", random(25));
  scontig* c = make("C", random(25));
  scontig* d = make("D", random(25));
  link(a, b, true, estimates({50}));
  link(a, c, true, estimates({60, 61, 62}));
  link(a, d, true, estimates({70, 71}));
  std::vector<scontig*> pool{a, b, c, d};
  setinsertlink(pool, Value(300), Value(60.0));
  EXPECT_EQ(nexts(a), "C+");
  EXPECT_EQ(totext(a->nextdistance), "[61]");
  EXPECT_EQ(pres(b), "");
  EXPECT_EQ(pres(c), "A+");
  EXPECT_EQ(totext(c->predistance), "[61]");
  EXPECT_EQ(totext(b->predistance), "[]");

  // An empty list of estimates has no median.
  scontig* e = make("E", random(25));
  scontig* f = make("F", random(25));
  link(e, f, true, Value(ValueList{}));
  std::vector<scontig*> bad{e, f};
  EXPECT_THROW(setinsertlink(bad, 300, 60.0), Error);
}

}  // namespace
}  // namespace lumoro::testing
