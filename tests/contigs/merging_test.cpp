/*
 * Checks that mergecontig folds each unbranched chain of linked contigs into the first fresh
 * contig of the pool that reaches it. The joined sequence overlaps by k_mer - 1 letters, or by
 * fewer when a distance is given. Node slots are joined in chain order, the weight becomes the
 * slot sum over the k-mer positions, links beyond the chain move to the keeper, and every fresh
 * flag is cleared. Pools are built with the fixture's make, linknext and linkpre and read back
 * through order, nexts and pres. A step-by-step reference built from extendnext and extendpre must
 * give the same result on random pools.
 */
#include "contigs/merging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "contigs/linkingpasses.h"
#include "contigs/overlaplinking.h"
#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

class MergingTest : public PoolTest {
 protected:
  // Slot pointers, not copies, so a test can check that merging moves the very same slots into the
  // keeper.
  std::vector<nodeslot*> slotsof(const scontig* c) { return c->nodelist->tovector(); }
  // Joins the slot lists in chain order to give the list the keeper should end with.
  std::vector<nodeslot*> concat(std::initializer_list<std::vector<nodeslot*>> parts) {
    std::vector<nodeslot*> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

TEST_F(MergingTest, EmptyPoolAndPoolWithoutLinks) {
  std::vector<scontig*> empty;
  EXPECT_TRUE(mergecontig(empty).empty());
  setk(40);
  scontig* a = make("A", std::string(49, 'A'), 12);  // 10 slots of 12: sum 120
  scontig* b = make("B", std::string(45, 'C'));
  b->fresh = true;
  std::vector<scontig*> pool{a, b};
  // With no links nothing merges, but each returned contig is still weighed and loses its fresh
  // flag.
  auto merged = mergecontig(pool);
  EXPECT_EQ(order(merged), "AB");
  // 120 / (49 + 1 - 40) = 12: the weight is recomputed from the sum even when the contig is not
  // merged.
  EXPECT_EQ(a->weight, 12.0);
  EXPECT_EQ(b->weight, 1.0);
  EXPECT_FALSE(a->fresh);
  EXPECT_FALSE(b->fresh);
}

TEST_F(MergingTest, ChainMergesIntoItsFirstContigInPool) {
  // k_mer 5: joins share four letters.
  for (const std::string poolorder : {"ABC", "BAC", "CBA"}) {
    names.clear();
    scontig* a = make("A", "ACGTACC", 2);
    scontig* b = make("B", "TACCGGAT", 3);
    scontig* c = make("C", "GGATTTC", 4);
    // The chain stops at C's end because that side has two links.
    scontig* after = make("D", "TTTCAAG");  // two links at C's end: the chain stops
    scontig* other = make("E", "TTTCCCA");
    linknext(a, b, true);
    linknext(b, c, true);
    linknext(c, after, true);
    linknext(c, other, true);
    const auto expectslots = concat({slotsof(a), slotsof(b), slotsof(c)});
    std::map<char, scontig*> byname{{'A', a}, {'B', b}, {'C', c}};
    std::vector<scontig*> pool;
    for (char n : poolorder) pool.push_back(byname[n]);
    pool.push_back(after);
    pool.push_back(other);
    auto merged = mergecontig(pool);
    // The kept contig is whichever chain member comes first in the pool, not always A.
    scontig* keeper = byname[poolorder[0]];
    EXPECT_EQ(order(merged), std::string(1, poolorder[0]) + "DE") << poolorder;
    EXPECT_EQ(keeper->sequence.view(), "ACGTACCGGATTTC") << poolorder;
    EXPECT_EQ(keeper->reverse.view(), getreverse("ACGTACCGGATTTC"));
    EXPECT_EQ(slotsof(keeper), expectslots);
    // A has 3 slots of 2, B 4 slots of 3 and C 3 slots of 4, so the sum is 30; 14 letters give 14
    // + 1 - 5 = 10 positions and weight 3.0.
    EXPECT_EQ(keeper->sum.asint(), 2 * 3 + 3 * 4 + 4 * 3);
    EXPECT_DOUBLE_EQ(keeper->weight, 30.0 / 10.0);
    EXPECT_EQ(nexts(keeper), "D+ E+");
    EXPECT_EQ(pres(keeper), "");
    EXPECT_EQ(pres(after), names[keeper] + "+");  // handed over to the keeper
    EXPECT_EQ(pres(other), names[keeper] + "+");
    for (auto* x : {a, b, c, after, other}) EXPECT_FALSE(x->fresh);
  }
}

TEST_F(MergingTest, PartnerJoinedReverseComplementedIsTurnedAbout) {
  scontig* a = make("A", "ACGTACC");
  scontig* b = make("B", getreverse("TACCGGAT"));  // stored the other way round
  scontig* c = make("C", "GGATTTC");
  scontig* x = make("X", "TTTCAAG");
  scontig* y = make("Y", "TTTCGGG");
  // A false flag on a join means the partner is read reverse-complemented, so its sequence is
  // turned before it is appended.
  linknext(a, b, false);  // A's end meets B's end
  linkpre(b, c, false);   // B's start meets C's start
  linknext(c, x, true);
  linknext(c, y, false);  // flags after the chain must describe the join with A
  std::vector<scontig*> pool{a, b, c, x, y};
  auto merged = mergecontig(pool);
  EXPECT_EQ(order(merged), "AXY");
  // A joins GGAT from B's reverse complement with C, and D's links are not involved.
  EXPECT_EQ(a->sequence.view(), "ACGTACCGGATTTC");
  EXPECT_EQ(b->sequence.view(), "TACCGGAT");  // left turned about
  EXPECT_EQ(nexts(a), "X+ Y-");
  EXPECT_EQ(pres(x), "A+");
  EXPECT_EQ(nexts(y), "A-");
}

TEST_F(MergingTest, ChainTurnedAboutTwiceHandsOverWithInvertedFlags) {
  // A's end meets B's end (B turned about), then B's far side (its start)
  // has two links, so the chain stops and B's neighbours are re-pointed
  // with their flags inverted.
  scontig* a = make("A", "ACGTACC");
  scontig* b = make("B", getreverse("TACCGGAT"));
  scontig* x = make("X", "CCCCGGA");
  scontig* y = make("Y", "TTTTGGA");
  linknext(a, b, false);
  linkpre(b, x, true);   // X's end joins B's start
  linkpre(b, y, false);  // Y's start joins B's start
  std::vector<scontig*> pool{a, b, x, y};
  auto merged = mergecontig(pool);
  EXPECT_EQ(order(merged), "AXY");
  // B was absorbed reversed, so its start became the keeper's end and the flags on X and Y flip: X
  // was + and is now -, Y was - and is now +.
  EXPECT_EQ(nexts(a), "X- Y+");
  EXPECT_EQ(nexts(x), "A-");
  EXPECT_EQ(pres(y), "A+");
}

TEST_F(MergingTest, DistanceLeavesGapSlotsAndAShorterOverlap) {
  setk(40);
  std::string first, second;
  for (int i = 0; i < 60; ++i) first += "ACGT"[(i * 7 + i / 5) % 4];
  // k_mer 40 needs 39 shared letters; 37 leaves a distance of 3, and second has 37 + 13 = 50
  // letters.
  second = first.substr(23) + "GGGTTTAAACCCA";  // 37 shared letters, 50 letters
  scontig* a = make("A", first);
  scontig* b = make("B", second);
  linknext(a, b, true);
  const auto aslots = slotsof(a), bslots = slotsof(b);
  std::vector<scontig*> pool{a, b};
  auto merged = mergecontig(pool, 3);
  ASSERT_EQ(order(merged), "A");
  // 60 letters plus B's 13 new ones; the 37 shared letters are counted once.
  EXPECT_EQ(a->sequence.size(), 73u);
  EXPECT_EQ(a->sequence.view(), first + "GGGTTTAAACCCA");
  auto all = slotsof(a);
  // A has 60 + 1 - 40 = 21 slots and B has 11; the two-letter shortfall in the overlap adds two
  // gap slots, giving 34 = 73 + 1 - 40.
  ASSERT_EQ(all.size(), aslots.size() + 2 + bslots.size());
  EXPECT_EQ(std::vector<nodeslot*>(all.begin(), all.begin() + 21), aslots);
  // Gap slots carry weight 0 and are separate objects, so they add nothing to the sum.
  EXPECT_EQ(all[21]->weight, 0);
  EXPECT_EQ(all[22]->weight, 0);
  EXPECT_NE(all[21], all[22]);
  EXPECT_EQ(std::vector<nodeslot*>(all.begin() + 23, all.end()), bslots);
}

TEST_F(MergingTest, BranchesSelfLinksAndRingsStop) {
  {  // a fork at A's end: nothing absorbed, links as they were
    scontig* a = make("A", "ACGTACC");
    scontig* b = make("B", "TACCGGA");
    scontig* c = make("C", "TACCTTT");
    linknext(a, b, true);
    linknext(a, c, true);
    std::vector<scontig*> pool{a, b, c};
    EXPECT_EQ(order(mergecontig(pool)), "ABC");
    EXPECT_EQ(nexts(a), "B+ C+");
  }
  {  // the neighbour branches on its facing side
    scontig* a = make("A", "ACGTACC");
    scontig* b = make("B", "TACCGGA");
    scontig* z = make("Z", "GTACC");
    linknext(a, b, true);
    linknext(z, b, true);
    std::vector<scontig*> pool{a, b, z};
    EXPECT_EQ(order(mergecontig(pool)), "ABZ");
    EXPECT_EQ(pres(b), "A+ Z+");
  }
  {  // a contig whose end leads to itself
    scontig* a = make("A", "ACGTACG");
    linknext(a, a, true);
    std::vector<scontig*> pool{a};
    EXPECT_EQ(order(mergecontig(pool)), "A");
    EXPECT_EQ(a->sequence.view(), "ACGTACG");
  }
  {  // a ring A, B, C closing on A
    scontig* a = make("A", "AACCGGTT");
    scontig* b = make("B", "GGTTCAGT");
    scontig* c = make("C", "CAGTAACC");
    linknext(a, b, true);
    linknext(b, c, true);
    linknext(c, a, true);
    std::vector<scontig*> pool{a, b, c};
    // The whole ring folds into A, and the join that closes the ring remains as a self link on
    // both of A's sides.
    EXPECT_EQ(order(mergecontig(pool)), "A");
    EXPECT_EQ(a->sequence.view(), "AACCGGTTCAGTAACC");
    EXPECT_EQ(nexts(a), "A+");
    EXPECT_EQ(pres(a), "A+");
  }
}

TEST_F(MergingTest, NotFreshContigsAndRepeatsInThePool) {
  scontig* a = make("A", "ACGTACC");
  scontig* b = make("B", "CCCCCCC");
  b->fresh = false;
  // B, which is not fresh, is left out. A appears only once because its second entry is no longer
  // fresh after the first pass.
  std::vector<scontig*> pool{a, b, a};
  EXPECT_EQ(order(mergecontig(pool)), "A");
}

TEST_F(MergingTest, ContigWithoutKmerPositionCannotBeWeighed) {
  scontig* a = make("A", "ACGTA");
  // Four letters leave 4 + 1 - 5 = 0 k-mer positions, so the weight cannot be divided out and
  // mergecontig throws.
  a->sequence = "ACGT";  // k_mer - 1 letters
  std::vector<scontig*> pool{a};
  EXPECT_THROW(mergecontig(pool), Error);
}

TEST_F(MergingTest, NodeContigsMergeAlike) {
  contig* a = makenode("A", "ACGTACC", 2);
  contig* b = makenode("B", "TACCGGAT", 3);
  linknext(a, b, true);
  std::vector<contig*> pool{a, b};
  auto merged = mergecontig(pool);
  ASSERT_EQ(merged, std::vector<contig*>{a});
  EXPECT_EQ(a->sequence.view(), "ACGTACCGGAT");
  ASSERT_TRUE(a->weight.isreal());
  // A gives 3 slots of 2 and B 4 slots of 3, 18 in all; 11 letters give 7 positions, so the weight
  // is 18 / 7, held as a real Value.
  EXPECT_DOUBLE_EQ(a->weight.asreal(), (2 * 3 + 3 * 4) / 7.0);
}

// The merge written out step by step, every extend call made, as the rules
// state it; mergecontig must give the same pool byte for byte (it leaves out
// calls that can change nothing).
std::vector<scontig*> referencemerge(const std::vector<scontig*>& pool, std::int64_t d) {
  std::vector<scontig*> result;
  for (scontig* c : pool) {
    if (!c->fresh) continue;
    // Side 0 grows c at its end through extendnext, side 1 at its start through extendpre.
    for (int side = 0; side < 2; ++side) {
      auto extend = [&](scontig* current, bool samedirection) {
        return side == 0 ? c->extendnext(current, samedirection, d)
                         : c->extendpre(current, samedirection, d);
      };
      scontig* current = c;
      // samedirection says whether current is read in c's orientation; each extend call gives the
      // next contig and its orientation, and nullopt ends the walk.
      bool samedirection = true;
      for (auto temp = extend(current, samedirection); temp.has_value();
           temp = extend(current, samedirection)) {
        std::tie(current, samedirection) = temp.value();
        // Absorbed contigs stop being fresh, so the outer loop skips them and they are not
        // returned.
        current->fresh = false;
      }
    }
    c->fresh = false;
    // Same weight rule as mergecontig: slot sum divided by sequence.size() + 1 - k_mer positions.
    c->weight = c->sum.asreal() /
                static_cast<double>(static_cast<std::int64_t>(c->sequence.size()) + 1 - params().k_mer);
    result.push_back(c);
  }
  return result;
}

TEST_F(MergingTest, SameAsEveryExtendCallOnRandomLinkedPools) {
  std::mt19937 rng(29);
  setk(6);
  // Every contig of `all` by its position: order, letters, weight, fresh
  // flag, node count and both link lists with their flags.
  auto shape = [](const std::vector<scontig*>& result, const std::vector<scontig*>& all) {
    auto at = [&](const scontig* c) {
      return std::to_string(std::find(all.begin(), all.end(), c) - all.begin());
    };
    std::string s;
    for (auto* c : result) s += at(c) + " ";
    s += "\n";
    for (auto* c : all) {
      s += std::string(c->sequence.view()) + " " + std::string(c->reverse.view()) + " " +
           std::to_string(c->weight) + (c->fresh ? " F" : " -") + " " +
           std::to_string(c->nodelist->size()) + " pre";
      for (std::size_t i = 0; i < c->pre.size(); ++i)
        s += " " + at(c->pre[i]) + (c->predirection[i] ? "+" : "-");
      s += " next";
      for (std::size_t i = 0; i < c->next.size(); ++i)
        s += " " + at(c->next[i]) + (c->nextdirection[i] ? "+" : "-");
      s += "\n";
    }
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> seqs;
    const int n = 2 + static_cast<int>(rng() % 16);
    for (int i = 0; i < n; ++i) {
      std::string s(6 + rng() % 6, 'A');
      // Two-letter alphabets make repeated overlaps, and so forks and rings, more likely.
      const std::size_t letters = rng() % 2 ? 2 : 4;
      for (auto& ch : s) ch = "ACGT"[rng() % letters];
      seqs.push_back(s);
    }
    const std::int64_t distance = 1 + static_cast<std::int64_t>(rng() % 3);
    const bool reduce = rng() % 2;
    // A value of n marks no contig; any smaller value clears that contig's fresh flag before
    // merging.
    const std::size_t notfresh = rng() % (n + 1);
    std::vector<scontig*> pools[2];
    std::vector<scontig*> results[2];
    // Both ways build equal pools from the same sequences, so the shapes can be compared position
    // by position.
    for (int way = 0; way < 2; ++way) {
      auto& pool = pools[way];
      for (const auto& s : seqs) pool.push_back(make("c", s));
      linkcontig(pool, distance);
      if (reduce) reducelink(pool);
      if (notfresh < pool.size()) pool[notfresh]->fresh = false;
      results[way] = way == 0 ? mergecontig(pool, distance) : referencemerge(pool, distance);
    }
    ASSERT_EQ(shape(results[0], pools[0]), shape(results[1], pools[1])) << "round " << round;
  }
}

}  // namespace
}  // namespace lumoro::testing
