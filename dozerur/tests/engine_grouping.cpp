// The kp grouping against a brute-force closure over all pairs, on inputs that
// fill seed-block buckets: tandem repeats, poly-A runs with errors, and one
// huge bucket whose only close pair stands at its two ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bruteforce.h"
#include "grouping.h"

namespace dozerur::engine {
namespace {

using dozerurtest::closure;
using dozerurtest::reachedwithin;

std::string partnertext(const std::string& s) { return dozerurtest::revcomp(s); }

template <int W>
void checkgrouping(const std::vector<std::string>& ks, int k, int p, bool both, const char* what) {
  kmershape<W> shape(k);
  std::vector<kmer<W>> keys(ks.size());
  for (std::size_t x = 0; x < ks.size(); ++x) ASSERT_TRUE(shape.fromtext(ks[x], keys[x]));
  kpparams prm{k, p, std::max(1, k / (p + 1)), strandrule{true, both}};
  grouping g = kpcluster(keys, prm);
  ASSERT_EQ(g.order.size(), ks.size());
  std::vector<std::vector<std::int64_t>> got;
  for (std::size_t j = 0; j + 1 < g.bounds.size(); ++j) {
    std::vector<std::uint32_t> members(g.order.begin() + g.bounds[j], g.order.begin() + g.bounds[j + 1]);
    ASSERT_TRUE(std::is_sorted(members.begin(), members.end()));
    ASSERT_EQ(g.flip[g.bounds[j]], 0);
    if (j > 0) {
      ASSERT_LT(g.order[g.bounds[j - 1]], members[0]);
    }
    // In their flipped orientations the members are linked by steps within p.
    std::vector<std::string> texts;
    for (std::uint32_t q = g.bounds[j]; q < g.bounds[j + 1]; ++q)
      texts.push_back(g.flip[q] ? partnertext(ks[g.order[q]]) : ks[g.order[q]]);
    EXPECT_EQ(reachedwithin(texts, p), texts.size()) << what << ": group " << j << " does not line up";
    got.emplace_back(members.begin(), members.end());
  }
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, closure(ks, p, both)) << what << " k " << k << " p " << p << " both " << both;
}

void check(const std::vector<std::string>& ks, int k, int p, bool both, const char* what) {
  if (k <= 32)
    checkgrouping<1>(ks, k, p, both, what);
  else
    checkgrouping<2>(ks, k, p, both, what);
}

std::vector<std::string> distinct(std::vector<std::string> v) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (auto& s : v)
    if (seen.insert(s).second) out.push_back(s);
  return out;
}

void mutate(std::string& s, int changes, std::mt19937& rng) {
  for (int c = 0; c < changes; ++c) s[rng() % s.size()] = "ACGT"[rng() % 4];
}

// K-mers of tandem repeats of short units, each with a few substitutions.
std::vector<std::string> tandem(int k, std::mt19937& rng) {
  std::vector<std::string> out;
  for (int unit = 1; unit <= 6; ++unit) {
    std::string u(unit, 'A');
    for (char& c : u) c = "ACGT"[rng() % 4];
    std::string run;
    while (run.size() < static_cast<std::size_t>(k) + 2 * unit) run += u;
    for (int n = 0; n < 120; ++n) {
      std::string s = run.substr(rng() % unit, k);
      mutate(s, static_cast<int>(rng() % 4), rng);
      out.push_back(s);
    }
  }
  return distinct(out);
}

// Poly-A k-mers with up to four substitutions, some read on the other strand.
std::vector<std::string> polya(int k, std::mt19937& rng) {
  std::vector<std::string> out;
  for (int n = 0; n < 900; ++n) {
    std::string s(k, 'A');
    mutate(s, 1 + static_cast<int>(rng() % 4), rng);
    out.push_back(rng() % 3 == 0 ? partnertext(s) : s);
  }
  return distinct(out);
}

// Far more k-mers than a bucket is compared pair by pair, all sharing the
// first seed block; only the first and the last are within p of each other.
std::vector<std::string> hugebucket(int k, int p, std::mt19937& rng) {
  const int block = p == 0 ? k / 2 : k / (p + 1);
  std::string seed(block, 'A');
  for (char& c : seed) c = "ACGT"[rng() % 4];
  std::vector<std::string> out;
  for (int n = 0; n < 1100; ++n) {
    std::string s = seed;
    while (static_cast<int>(s.size()) < k) s += "ACGT"[rng() % 4];
    out.push_back(s);
  }
  std::string last = out.front();
  for (int c = 0; c < p; ++c) last[block + c] = last[block + c] == 'A' ? 'C' : 'A';
  out.push_back(last);
  return distinct(out);
}

TEST(EngineGrouping, ExactClosureOnAdversarialInputs) {
  for (int k : {21, 40, 63}) {
    for (int p : {0, 1, 2}) {
      std::mt19937 rng(static_cast<std::uint32_t>(k * 10 + p));
      check(tandem(k, rng), k, p, true, "tandem repeats");
      check(polya(k, rng), k, p, true, "poly-A");
      check(polya(k, rng), k, p, false, "poly-A, one strand");
      check(hugebucket(k, p, rng), k, p, true, "huge bucket");
    }
  }
}

TEST(EngineGrouping, HugeBucketJoinsItsTwoEnds) {
  std::mt19937 rng(5);
  auto ks = hugebucket(40, 1, rng);
  ASSERT_GT(ks.size(), 1024u);
  kmershape<2> shape(40);
  std::vector<kmer<2>> keys(ks.size());
  for (std::size_t x = 0; x < ks.size(); ++x) shape.fromtext(ks[x], keys[x]);
  grouping g = kpcluster(keys, kpparams{40, 1, 20, strandrule{}});
  ASSERT_EQ(g.bounds.size(), ks.size());  // one group of two, the rest alone
  EXPECT_EQ(g.order[0], 0u);
  EXPECT_EQ(g.order[1], ks.size() - 1);
}

TEST(EngineGrouping, UnknownLettersEqualOnlyUnknownLetters) {
  // N marked in a second k-mer: ACNT is one from ACGT and from ACNA, two from
  // ACGA; on the other strand ANGT (partner ACNT) joins ACNT as its partner.
  kmershape<1> shape(4);
  auto pack = [&](const std::string& s, kmer<1>& key, kmer<1>& unknown) {
    key = unknown = kmer<1>{};
    for (char c : s) {
      shape.pushback(key, c == 'N' ? 0 : lettercodes[static_cast<unsigned char>(c)]);
      shape.pushback(unknown, c == 'N' ? 3 : 0);
    }
  };
  struct {
    std::vector<std::string> texts;
    int p;
    std::vector<std::uint32_t> bounds;
    std::vector<std::uint8_t> flip;
  } cases[] = {
      {{"ACNT", "ACGT"}, 1, {0, 2}, {0, 0}},
      {{"ACNT", "ACGA"}, 1, {0, 1, 2}, {0, 0}},
      {{"ACNT", "ACNT"}, 0, {0, 2}, {0, 0}},
      {{"ACNT", "ACAT"}, 0, {0, 1, 2}, {0, 0}},
      {{"ACNT", "ANGT"}, 0, {0, 2}, {0, 1}},
  };
  for (const auto& c : cases) {
    std::vector<kmer<1>> keys(c.texts.size()), unknowns(c.texts.size());
    for (std::size_t x = 0; x < c.texts.size(); ++x) pack(c.texts[x], keys[x], unknowns[x]);
    grouping g = kpcluster(keys, kpparams{4, c.p, 2, strandrule{}}, &unknowns);
    EXPECT_EQ(g.bounds, c.bounds) << c.texts[0] << " " << c.texts[1];
    EXPECT_EQ(g.flip, c.flip) << c.texts[0] << " " << c.texts[1];
  }
}

}  // namespace
}  // namespace dozerur::engine
