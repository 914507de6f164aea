#include "contigs/linkingpasses.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>

#include "contigs/overlaplinking.h"
#include "contigs/poolupkeep.h"
#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "records/contiglink.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

class LinkingPassesTest : public PoolTest {
 protected:
  // A pool's shape with contigs as positions in `pool`: sequences and links.
  std::string shape(const std::vector<scontig*>& result, const std::vector<scontig*>& pool) {
    auto at = [&](scontig* c) {
      auto i = std::find(pool.begin(), pool.end(), c);
      return i == pool.end() ? std::string("?") : std::to_string(i - pool.begin());
    };
    std::string s;
    for (auto* c : result) {
      s += at(c) + " " + std::string(c->sequence.view()) + " pre";
      for (std::size_t i = 0; i < c->pre.size(); ++i) s += " " + at(c->pre[i]) + (c->predirection[i] ? "+" : "-");
      s += " next";
      for (std::size_t i = 0; i < c->next.size(); ++i) s += " " + at(c->next[i]) + (c->nextdirection[i] ? "+" : "-");
      s += "\n";
    }
    return s;
  }
  std::vector<scontig*> build(const std::vector<std::string>& seqs) {
    std::vector<scontig*> pool;
    for (const auto& s : seqs) pool.push_back(make("c", s));
    return pool;
  }
};

TEST_F(LinkingPassesTest, ReduceKeepsTheFirstOfEachNeighbourAndFlag) {
  scontig* a = make("A", "ACGTA");
  scontig* b = make("B", "ACGTA");
  scontig* c = make("C", "ACGTA");
  a->next = {b, c, b, c, c};
  a->nextdirection = {true, true, true, false, true};
  a->pre = {b, b};
  a->predirection = {true, false};
  b->next = {b, b, b};
  b->nextdirection = {true, true, true};
  c->pre = {a, b};
  c->predirection = {true, true};
  std::vector<scontig*> pool{a, b, c};
  EXPECT_EQ(&reducelink(pool), &pool);
  EXPECT_EQ(nexts(a), "B+ C+ C-");
  EXPECT_EQ(pres(a), "B+ B-");
  EXPECT_EQ(nexts(b), "B+");
  EXPECT_EQ(pres(c), "A+ B+");
  a->next.push_back(a);
  EXPECT_THROW(reducelink(pool), Error);
}

TEST_F(LinkingPassesTest, ReduceOnLongSidesMatchesTheFirstOccurrenceRule) {
  std::mt19937 rng(3);
  std::vector<scontig*> others;
  for (int i = 0; i < 40; ++i) others.push_back(make("x", "ACGTA"));
  scontig* a = make("A", "ACGTA");
  for (int round = 0; round < 50; ++round) {
    const std::size_t n = 1 + rng() % 300;
    a->next.clear();
    a->nextdirection.clear();
    for (std::size_t i = 0; i < n; ++i) {
      a->next.push_back(others[rng() % (1 + rng() % others.size())]);
      a->nextdirection.push_back(rng() % 3 == 0);
    }
    std::vector<scontig*> expect;
    flaglist expectflags;
    for (std::size_t i = 0; i < n; ++i) {
      bool seen = false;
      for (std::size_t j = 0; j < expect.size(); ++j)
        seen = seen || (expect[j] == a->next[i] && expectflags[j] == a->nextdirection[i]);
      if (!seen) {
        expect.push_back(a->next[i]);
        expectflags.push_back(a->nextdirection[i]);
      }
    }
    std::vector<scontig*> pool{a};
    reducelink(pool);
    ASSERT_EQ(a->next, expect);
    ASSERT_EQ(a->nextdirection, expectflags);
  }
}

TEST_F(LinkingPassesTest, ExtendLinksAtTheLongestOverlapAndMerges) {
  scontig* a = make("A", "GGCCACGT");
  scontig* b = make("B", "ACGTTTA");
  scontig* lone = make("L", "CCCCCA");
  std::vector<scontig*> pool{a, b, lone};
  auto result = extendcontig(pool);
  EXPECT_EQ(order(result), "AL");
  EXPECT_EQ(order(pool), "ABL");
  EXPECT_EQ(a->sequence.view(), "GGCCACGTTTA");
  // Links already present stay and are found a second time.
  scontig* c = make("C", "GGCCACGT");
  scontig* d = make("D", "ACGTTTA");
  scontig* e = make("E", "ACGTTGG");
  linknext(c, d, true);
  std::vector<scontig*> second{c, d, e};
  auto again = extendcontig(second);
  EXPECT_EQ(order(again), "CDE");
  EXPECT_EQ(nexts(c), "D+ D+ E+");
}

TEST_F(LinkingPassesTest, ExtendForOneStrandPrintsItsTimes) {
  scontig* a = make("A", "GGCCAAGC");
  scontig* b = make("B", "TTTGCTT");  // meets A end to end: not a same-strand link
  std::vector<scontig*> pool{a, b};
  Capture capture;
  auto result = extendcontigtrans(pool);
  EXPECT_EQ(order(result), "AB");
  EXPECT_EQ(nexts(a), "");
  std::vector<scontig*> empty;
  EXPECT_TRUE(extendcontigtrans(empty).empty());
  const std::regex lines(
      "(link contig dg: [0-9]+(\\.[0-9]+)?\nmerge contig: [0-9]+(\\.[0-9]+)?\n){2}");
  EXPECT_TRUE(std::regex_match(capture.text(), lines)) << capture.text();
}

TEST_F(LinkingPassesTest, WithoutStagesItIsCleanThenExtend) {
  std::mt19937 rng(5);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> seqs;
    for (int i = 0; i < 30; ++i) {
      std::string s(5 + rng() % 5, 'A');
      for (auto& ch : s) ch = "ACGT"[rng() % 2 ? 0 : 1 + rng() % 3];
      seqs.push_back(s);
    }
    for (std::int64_t distance : {1, 0, -3}) {
      auto first = build(seqs);
      auto second = build(seqs);
      linknext(first[0], first[1], true);  // old links are dropped in both
      linknext(second[0], second[1], true);
      auto viaclean = extendcontig(cleancontig(first));
      auto viamulti = multidistancecontig(second, distance);
      ASSERT_EQ(shape(viamulti, second), shape(viaclean, first));
    }
  }
}

TEST_F(LinkingPassesTest, StagesRunFromTheLongestOverlapDown) {
  setk(8);
  // A and B overlap by five letters (distance 3), B and C by six (2).
  scontig* a = make("A", "TTGACCATGGCA");
  scontig* b = make("B", "TGGCAGTCCAGAT");
  scontig* c = make("C", "CCAGATCGGTTA");
  std::vector<scontig*> pool{a, b, c};
  {
    std::vector<scontig*> copy{make("a", "TTGACCATGGCA"), make("b", "TGGCAGTCCAGAT"),
                               make("c", "CCAGATCGGTTA")};
    // distance 2: one stage, at six letters; B and C join, A stays apart.
    auto two = multidistancecontig(copy, 2);
    EXPECT_EQ(order(two), "ab");
  }
  auto result = multidistancecontig(pool, 3);
  ASSERT_EQ(order(result), "A");
  EXPECT_EQ(a->sequence.view(), "TTGACCATGGCAGTCCAGATCGGTTA");
  // Two gap slots stand for the k-mer positions across the short overlap.
  EXPECT_EQ(a->nodelist->size(), a->sequence.size() + 1 - 8);
}

TEST_F(LinkingPassesTest, ContigsLinkedAtBothSidesAreSetAsideAndComeLast) {
  scontig* m = make("M", "AACCGTAACC");  // closes on itself at k_mer - 1 letters
  linknext(m, m, true);
  scontig* a = make("A", "GGCCATTG");
  scontig* b = make("B", "TTGCA");  // meets A at three letters (stage 2)
  scontig* x = make("X", "CCCCCA");
  std::vector<scontig*> pool{m, a, b, x};
  auto result = multidistancecontig(pool, 2);
  EXPECT_EQ(order(result), "AXM");
  EXPECT_EQ(a->sequence.view(), "GGCCATTGCA");
  // The final relinking at four letters finds M's own ends again.
  EXPECT_EQ(nexts(m), "M+");
  EXPECT_EQ(pres(m), "M+");
  EXPECT_EQ(nexts(a), "");
}

TEST_F(LinkingPassesTest, SetAsideContigsComeBackStageByStage) {
  setk(8);
  // A is linked at both sides from the start: set aside at stage 2. B's end
  // is linked to A; at stage 2 (six letters) its start meets the ends of X
  // and Y, a choice that merges nothing, so B is set aside at stage 3. No
  // two ends meet at five or seven letters.
  for (const auto& [distance, expect] :
       std::vector<std::pair<std::int64_t, std::string>>{{3, "XYAB"}, {2, "BXYA"}}) {
    names.clear();
    scontig* b = make("B", "ACCTGAGTTTGCA");
    scontig* a = make("A", "TGGCCATCGC");
    scontig* x = make("X", "GTCAGGTACCTGA");
    scontig* y = make("Y", "CATTCAGACCTGA");
    linknext(a, a, true);
    linknext(b, a, true);
    std::vector<scontig*> pool{b, a, x, y};
    auto result = multidistancecontig(pool, distance);
    EXPECT_EQ(order(result), expect) << "distance " << distance;
    for (auto* c : pool) EXPECT_EQ(pres(c) + nexts(c), "") << names[c];
  }
}

TEST_F(LinkingPassesTest, RandomPoolsKeepTheLinkInvariants) {
  // After a pass: links are reciprocal, join contigs of the returned pool
  // only, and every node slot belongs to one returned contig.
  std::mt19937 rng(23);
  setk(8);
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> seqs;
    const int n = 3 + static_cast<int>(rng() % 14);
    for (int i = 0; i < n; ++i) {
      std::string s(8 + rng() % 6, 'A');
      const std::size_t letters = rng() % 2 ? 2 : 4;
      for (auto& ch : s) ch = "ACGT"[rng() % letters];
      seqs.push_back(s);
    }
    for (int pass = 0; pass < 2; ++pass) {
      auto pool = build(seqs);
      auto result = pass == 0 ? extendcontig(pool) : multidistancecontig(pool, 5);
      std::set<const scontig*> members(result.begin(), result.end());
      std::set<const nodeslot*> slotsseen;
      for (auto* c : result) {
        for (std::size_t i = 0; i < c->next.size(); ++i) {
          scontig* x = c->next[i];
          const bool f = c->nextdirection[i];
          ASSERT_TRUE(members.count(x)) << "round " << round;
          ASSERT_GE(findpair(f ? x->pre : x->next, f ? x->predirection : x->nextdirection, c, f), 0);
        }
        for (std::size_t i = 0; i < c->pre.size(); ++i) {
          scontig* x = c->pre[i];
          const bool f = c->predirection[i];
          ASSERT_TRUE(members.count(x)) << "round " << round;
          ASSERT_GE(findpair(f ? x->next : x->pre, f ? x->nextdirection : x->predirection, c, f), 0);
        }
        for (const nodeslot* s : *c->nodelist) {
          if (s->weight) {
            ASSERT_TRUE(slotsseen.insert(s).second) << "round " << round;
          }
        }
        ASSERT_EQ(c->reverse.view(), getreverse(c->sequence.view()));
      }
    }
  }
}

TEST_F(LinkingPassesTest, ShredsOfAGenomeAreJoinedBack) {
  std::mt19937 rng(17);
  setk(21);
  const std::int64_t mmer = 11;
  std::string genome(3000, 'A');
  for (auto& ch : genome) ch = "ACGT"[rng() % 4];
  // Fragments overlapping by 11 to 20 letters, every other one turned about,
  // given in a shuffled order.
  std::vector<std::string> fragments;
  std::size_t start = 0;
  while (true) {
    std::size_t end = std::min(genome.size(), start + 60 + rng() % 80);
    fragments.push_back(genome.substr(start, end - start));
    if (end == genome.size()) break;
    start = end - static_cast<std::size_t>(mmer + rng() % (21 - mmer));
  }
  for (std::size_t i = 0; i < fragments.size(); i += 2) fragments[i] = getreverse(fragments[i]);
  std::shuffle(fragments.begin(), fragments.end(), rng);
  auto pool = build(fragments);
  auto result = multidistancecontig(pool, 21 - mmer);
  ASSERT_EQ(result.size(), 1u);
  std::string_view got = result[0]->sequence;
  EXPECT_TRUE(got == genome || got == getreverse(genome));
  EXPECT_EQ(result[0]->nodelist->size(), genome.size() + 1 - 21);
}

}  // namespace
}  // namespace lumoro::testing
