#include "mapping/containment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "control/errors.h"
#include "control/texts.h"
#include "mappingfixture.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

// k_mer 5, m_mer 3. T has 30 letters; the query Q is T's letters 10 to 21
// (12 letters, so the span rule wants |cp1 - cp2| == 7 and the tolerance is
// 12 / 3 = 4); R is Q's reverse complement.
const std::string T = "ACGTTGCAAGGCTTACCGATGTCAGGATCC";
const std::string Qs = T.substr(10, 12);

class Containment : public ContainmentTest {
 protected:
  struct found {
    std::int64_t pair;
    contig* target;
    std::int64_t start;
    std::int64_t lrs;
    bool forward;
    friend bool operator==(const found&, const found&) = default;
  };
  std::vector<found> run(const std::vector<hitpair<contig>>& pairs, const targetset& targets,
                         const containmentsettings& settings) {
    std::vector<found> f;
    containmenttest(pairs, targets, settings, recorder(),
                    [&](std::int64_t i, contig* t, std::int64_t start, std::int64_t lrs, bool fw) {
                      f.push_back({i, t, start, lrs, fw});
                    });
    return f;
  }
  static containmentsettings killsettings() {
    containmentsettings s;
    s.selfexclusion = true;
    s.tolerance = mmertolerance("test");
    return s;
  }
};

// One query, several pairs: the pair order of a head with two hits and a
// tail with three (first head hit against each tail hit, then the second),
// each row a rule that lets the pair through or stops it before alignment.
TEST_F(Containment, SettingsOfTheRemovalOverTwoHeadAndThreeTailHits) {
  contig* t = make(T);
  contig* other = make(T);
  contig* q = make(Qs);
  const targetset targets{t, other, q};
  const maphit h1 = hit(t, 10, true), h2 = hit(other, 3, true);
  const maphit t1 = hit(t, 17, true), t2 = hit(t, 18, true), t3 = hit(other, 10, true);
  std::vector<hitpair<contig>> pairs;
  for (const maphit& h : {h1, h2})
    for (const maphit& tl : {t1, t2, t3}) pairs.push_back({h, tl, q});
  // h1-t1: a candidate, forward containment at 10.
  // h1-t2: span 8, not 7. h1-t3 and h2-t1/t2: two targets.
  // h2-t3: same target, span 7, aligned (other's letters 3..14 are not Q):
  //   forward fails, the reverse check runs from the tail's offset 10.
  EXPECT_EQ(run(pairs, targets, killsettings()), (std::vector<found>{{0, t, 10, 12, true}}));
  const std::string R = getreverse(Qs);
  EXPECT_EQ(calls, (std::vector<aligncall>{{Qs, Qs, 4}, {T.substr(3, 12), Qs, 4}, {Qs, R, 4}}));
}

TEST_F(Containment, OrientationSelfAndTargetSetRules) {
  contig* t = make(T);
  contig* q = make(Qs);
  contig* r = make(getreverse(Qs));
  contig* outside = make(T);
  struct row {
    const char* name;
    hitpair<contig> pair;
    bool selfexclusion;
    std::vector<found> expected;
    std::size_t alignments;
  };
  // q's own record as target: Q lies in itself at 0 (span 12 - 5 = 7).
  const std::vector<row> rows = {
      {"forward", {hit(t, 10, true), hit(t, 17, true), q}, true, {{0, t, 10, 12, true}}, 1},
      // R's head k-mer is the reverse complement of T's letters 17..21.
      {"reverse", {hit(t, 17, false), hit(t, 10, false), r}, true, {{0, t, 10, 12, false}}, 1},
      {"orientations differ", {hit(t, 10, true), hit(t, 17, false), q}, true, {}, 0},
      {"self excluded", {hit(q, 0, true), hit(q, 7, true), q}, true, {}, 0},
      {"self allowed", {hit(q, 0, true), hit(q, 7, true), q}, false, {{0, q, 0, 12, true}}, 1},
      {"head outside the set", {hit(outside, 10, true), hit(t, 17, true), q}, true, {}, 0},
      {"tail outside the set", {hit(t, 10, true), hit(outside, 17, true), q}, true, {}, 0},
      {"tail left of head", {hit(t, 17, true), hit(t, 10, true), q}, true, {}, 2},
  };
  for (const row& c : rows) {
    calls.clear();
    containmentsettings s = killsettings();
    s.selfexclusion = c.selfexclusion;
    EXPECT_EQ(run({c.pair}, targetset{t, q, r}, s), c.expected) << c.name;
    EXPECT_EQ(calls.size(), c.alignments) << c.name;
  }
}

TEST_F(Containment, WindowIsCutAtTheTargetsEndAndQueriesShorterThanKNeverMatch) {
  contig* t = make(T);
  contig* q = make(T.substr(25) + "AAAAAAA");
  run({{hit(t, 25, true), hit(t, 32, true), q}}, targetset{t}, killsettings());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].s1, "GATCC");
  // Shorter than k_mer: the span rule would need a negative distance.
  calls.clear();
  contig* tiny = make("GCTT");
  EXPECT_TRUE(run({{hit(t, 10, true), hit(t, 10, true), tiny}}, targetset{t}, killsettings()).empty());
  EXPECT_TRUE(calls.empty());
  // Exactly k_mer letters: one k-mer as head and tail, span 0.
  contig* five = make(T.substr(10, 5));
  EXPECT_EQ(run({{hit(t, 10, true), hit(t, 10, true), five}}, targetset{t}, killsettings()),
            (std::vector<found>{{0, t, 10, 5, true}}));
}

// The reference mapping's rules: any span, the window from the left hit to
// the end of the right hit, forward only with the tail right of the head,
// reverse only with the head right of the tail.
TEST_F(Containment, OrderedGatesOfReferenceMapping) {
  contig* t = make(T);
  contig* q = make(Qs);
  containmentsettings s;
  s.spanrule = false;
  s.querywindow = false;
  s.orderedgates = true;
  s.tolerance = bubbletolerance;
  struct row {
    const char* name;
    maphit head, tail;
    std::vector<aligncall> expected;
  };
  const std::string R = getreverse(Qs);
  const std::vector<row> rows = {
      {"forward, tail right", hit(t, 10, true), hit(t, 17, true), {{Qs, Qs, 1}}},
      {"forward, tail left", hit(t, 17, true), hit(t, 10, true), {{Qs, R, 1}}},
      {"reverse, tail right", hit(t, 10, false), hit(t, 17, false), {}},
      {"reverse, tail left", hit(t, 17, false), hit(t, 10, false), {{Qs, R, 1}}},
      {"same offset", hit(t, 10, true), hit(t, 10, true), {}},
      // Wider than the query: the window follows the hits.
      {"wide span", hit(t, 2, true), hit(t, 20, true), {{T.substr(2, 23), Qs, 2}}},
  };
  for (const row& c : rows) {
    calls.clear();
    run({{c.head, c.tail, q}}, targetset{t}, s);
    EXPECT_EQ(calls, c.expected) << c.name;
  }
}

TEST_F(Containment, Tolerances) {
  auto bymmer = mmertolerance("the test");
  params().m_mer = 3;
  EXPECT_EQ(bymmer(12), 4);
  EXPECT_EQ(bymmer(14), 4);
  params().m_mer = 2.5;
  EXPECT_EQ(bymmer(12), 4);
  for (const Value& bad : {Value(), Value(0), Value(-2), Value("x")}) {
    params().m_mer = bad;
    try {
      bymmer(12);
      FAIL() << reprtext(bad);
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("the test needs m_mer"), std::string::npos) << e.what();
    }
  }
  // int(lrs * 0.09999999999999998): multiples of ten lose one.
  for (auto [lrs, tol] : std::vector<std::pair<int, int>>{{100, 9}, {101, 10}, {40, 3}, {41, 4}})
    EXPECT_EQ(bubbletolerance(lrs), tol) << lrs;
}

TEST_F(Containment, NoCandidateNeverReadsMMer) {
  params().m_mer = Value();
  contig* t = make(T);
  contig* q = make(Qs);
  EXPECT_NO_THROW(run({{hit(t, 10, true), hit(t, 18, true), q}}, targetset{t}, killsettings()));
  EXPECT_THROW(run({{hit(t, 10, true), hit(t, 17, true), q}}, targetset{t}, killsettings()), Error);
}

// --- Removal of contained contigs over given hit pairs.

class Removal : public ContainmentTest {};

TEST_F(Removal, OneOfTwoEqualShortContigsStays) {
  contig* a = make(Qs);
  contig* b = make(Qs);
  contig* c = make(T);
  // Each copy's ends hit itself and the other copy.
  std::vector<hitpair<contig>> pairs;
  for (contig* q : {a, b})
    for (contig* target : {a, b}) pairs.push_back({hit(target, 0, true), hit(target, 7, true), q});
  const std::vector<contig*> pool{a, b, c};
  b->fresh = false;  // marks from before the call do not count
  EXPECT_EQ(removecontained(pool, pairs, recorder()), (std::vector<contig*>{b, c}));
  EXPECT_FALSE(a->fresh);
  EXPECT_TRUE(b->fresh);
  // a lies in b; b is not tried against a, which is already out.
  EXPECT_EQ(calls, (std::vector<aligncall>{{Qs, Qs, 4}}));
  EXPECT_EQ(pool, (std::vector<contig*>{a, b, c}));

  // Both copies also lie in T: both go, T stays.
  pairs.push_back({hit(c, 10, true), hit(c, 17, true), b});
  EXPECT_EQ(removecontained(pool, pairs, recorder()), (std::vector<contig*>{c}));
}

// Contigs inside each other keep one of them; plain nesting removes every
// contig inside another, whatever the pool order. Each row names the pool
// and the containments the mapping finds ("A<B": A lies in B; "R~A": R lies
// in A as its reverse complement); pairs come query by query in pool order,
// targets in pool order, as the mapping gives them. A's ends are not found
// on C, so only B links it to C.
TEST_F(Removal, NestedAndMutualContainmentInEveryOrder) {
  const std::string B = T.substr(5, 20);
  const std::map<char, contig*> named{{'A', make(Qs)}, {'a', make(Qs)}, {'R', make(getreverse(Qs))},
                                      {'B', make(B)},  {'C', make(T)}};
  auto pairsof = [&](const std::string& pool, const std::vector<std::string>& inside) {
    std::vector<hitpair<contig>> pairs;
    for (char q : pool)
      for (char t : pool)
        for (const std::string& r : inside) {
          if (r[0] != q || r[2] != t) continue;
          contig* query = named.at(q);
          contig* target = named.at(t);
          const std::int64_t n = static_cast<std::int64_t>(query->sequence.size()) - params().k_mer;
          if (r[1] == '<') {
            const auto o = static_cast<std::int64_t>(target->sequence.view().find(query->sequence.view()));
            pairs.push_back({hit(target, o, true), hit(target, o + n, true), query});
          } else {
            const auto o = static_cast<std::int64_t>(target->sequence.view().find(query->reverse.view()));
            pairs.push_back({hit(target, o + n, false), hit(target, o, false), query});
          }
        }
    return pairs;
  };
  struct row {
    std::string pool;
    std::vector<std::string> inside;
    std::string kept;
  };
  const std::vector<std::string> nested{"A<B", "B<C"};
  const std::vector<row> rows = {
      {"ABC", nested, "C"},
      {"BAC", nested, "C"},
      {"CBA", nested, "C"},
      {"Aa", {"A<a", "a<A"}, "a"},
      {"aA", {"A<a", "a<A"}, "A"},
      {"AR", {"A~R", "R~A"}, "R"},
      {"AaB", {"A<a", "A<B", "a<A", "a<B"}, "B"},
      {"BAa", {"A<a", "A<B", "a<A", "a<B"}, "B"},
  };
  for (const row& c : rows) {
    std::vector<contig*> pool;
    for (char n : c.pool) pool.push_back(named.at(n));
    std::string kept;
    for (const contig* k : removecontained(pool, pairsof(c.pool, c.inside), recorder()))
      for (const auto& [n, r] : named)
        if (r == k) kept += n;
    EXPECT_EQ(kept, c.kept) << c.pool;
  }
}

TEST_F(Removal, OnlyShortContigsAreQueriesAndEveryContigATarget) {
  contig* longone = make(std::string(containedbound, 'A'));
  contig* justshort = make(std::string(containedbound - 1, 'A'));
  contig* small = make(Qs);
  std::vector<contig*> seenqueries, seentargets;
  auto mapper = [&](const std::vector<contig*>& targets, const std::vector<contig*>& queries) {
    seentargets = targets;
    seenqueries = queries;
    return std::vector<hitpair<contig>>{};
  };
  const std::vector<contig*> pool{longone, justshort, small};
  EXPECT_EQ(killselfmap(pool, mapper, recorder()), pool);
  EXPECT_EQ(seentargets, pool);
  EXPECT_EQ(seenqueries, (std::vector<contig*>{justshort, small}));
}

// --- With the companion library's mapping and alignment.

// Two copies of one short contig, a stretch of a long contig and the
// reverse complement of another stretch: the stretches go, one copy stays.
TEST_F(Removal, DuplicatedShortContigThroughTheLibrary) {
  params().k_mer = 21;
  params().m_mer = 10;
  const std::string l = randomletters(2500, 11);
  const std::string d = randomletters(300, 12);
  contig* longone = make(l);
  contig* d1 = make(d);
  contig* d2 = make(d);
  contig* stretch = make(l.substr(100, 200));
  contig* turned = make(getreverse(l.substr(1800, 150)));
  contig* alone = make(randomletters(150, 13));
  const std::vector<contig*> pool{longone, d1, d2, stretch, turned, alone};
  EXPECT_EQ(killselfmap(pool), (std::vector<contig*>{longone, d2, alone}));
  EXPECT_FALSE(d1->fresh);
  EXPECT_TRUE(d2->fresh);
  EXPECT_FALSE(stretch->fresh);
  EXPECT_FALSE(turned->fresh);
  EXPECT_EQ(params().p_mer, 1);
}

}  // namespace
}  // namespace lumoro::testing
