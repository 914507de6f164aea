#include "contigs/bubbles.h"

#include <gtest/gtest.h>

#include "contigs/poolfixture.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

class BubblesTest : public PoolTest {
 protected:
  // Slot weights of a contig, e.g. "1 2 3".
  std::string weights(scontig* c) {
    std::string s;
    for (nodeslot* slot : *c->nodelist) {
      if (!s.empty()) s += ' ';
      s += std::to_string(slot->weight);
    }
    return s;
  }
  void setweights(scontig* c, const std::vector<std::int64_t>& w) {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      (*c->nodelist)[i]->weight = w[i];
      total += w[i];
    }
    c->sum = Value(static_cast<long long>(total));
    c->weight = static_cast<double>(total) / static_cast<double>(w.size());
  }
  void link(std::vector<scontig*>& side, flaglist& flags, std::initializer_list<std::pair<scontig*, bool>> l) {
    for (auto [c, f] : l) {
      side.push_back(c);
      flags.push_back(f);
    }
  }
};

TEST_F(BubblesTest, BubbleTestInBothOrientations) {
  scontig* x = make("X", "CCCCC");
  scontig* y = make("Y", "GGGGG");
  const std::string s = "ACGTTGCAAC";
  struct Case {
    std::string name;
    std::string sa, sb;
    std::vector<std::pair<scontig*, bool>> apre, anext, bpre, bnext;
    std::int64_t bound;
    std::optional<bool> expected;
  };
  const std::vector<Case> cases = {
      {"no links, within bound", s, "ACGTTGCAAG", {}, {}, {}, {}, 1, true},
      {"bound 0 needs identity", s, "ACGTTGCAAG", {}, {}, {}, {}, 0, std::nullopt},
      {"same links", s, s, {{x, true}}, {{y, true}}, {{x, true}}, {{y, true}}, 0, true},
      {"end neighbour differs", s, s, {{x, true}}, {{y, true}}, {{x, true}}, {{x, true}}, 0, std::nullopt},
      {"flag differs", s, s, {{x, true}}, {{y, true}}, {{x, false}}, {{y, true}}, 0, std::nullopt},
      {"repeat counts once", s, s, {{x, true}, {x, true}}, {{y, true}}, {{x, true}}, {{y, true}}, 0, true},
      {"mirror", s, getreverse(s), {{x, true}}, {{y, true}}, {{y, false}}, {{x, false}}, 0, false},
      {"mirror with a stored flag", s, getreverse(s), {{x, true}}, {{y, true}}, {{y, false}}, {{x, true}}, 0,
       std::nullopt},
      // A palindrome whose links pass both tests: the same orientation wins.
      {"palindrome", "ACGT", "ACGT", {{x, true}}, {{x, false}}, {{x, true}}, {{x, false}}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scontig* a = make("A", c.sa);
    scontig* b = make("B", c.sb);
    link(a->pre, a->predirection, {});
    for (auto [n, f] : c.apre) link(a->pre, a->predirection, {{n, f}});
    for (auto [n, f] : c.anext) link(a->next, a->nextdirection, {{n, f}});
    for (auto [n, f] : c.bpre) link(b->pre, b->predirection, {{n, f}});
    for (auto [n, f] : c.bnext) link(b->next, b->nextdirection, {{n, f}});
    EXPECT_EQ(contigindistance(a, b, c.bound), c.expected);
  }
}

TEST_F(BubblesTest, MismatchBoundOfALength) {
  const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {{41, 4}, {99, 9}, {40, 3}, {100, 9}, {10, 0}, {9, 0}};
  for (auto [length, bound] : cases) EXPECT_EQ(bubblebound(length), bound) << length;
  setk(40);
  std::string a(40, 'A');
  std::string b = a;
  for (int i : {1, 5, 9}) b[static_cast<std::size_t>(i)] = 'C';
  scontig* ca = make("A", a);
  scontig* cb = make("B", b);
  EXPECT_EQ(contigindistance(ca, cb, bubblebound(40)), true);
  b[20] = 'C';
  scontig* cc = make("C", b);
  EXPECT_EQ(contigindistance(ca, cc, bubblebound(40)), std::nullopt);
}

TEST_F(BubblesTest, MergeOrderAndSlotTransfer) {
  scontig* x = make("X", "CCCCC");
  scontig* y = make("Y", "GGGGG");
  auto copy = [&](const std::string& name, const std::string& seq, std::vector<std::int64_t> w) {
    scontig* c = make(name, seq);
    setweights(c, w);
    link(c->pre, c->predirection, {{x, true}});
    link(c->next, c->nextdirection, {{y, true}});
    return c;
  };
  // Every pair passes: A into B, then B into C.
  scontig* a = copy("A", "ACGTACGT", {1, 2, 3, 4});
  scontig* b = copy("B", "ACGTACGT", {10, 20, 30, 40});
  scontig* c = copy("C", "ACGTACGT", {100, 200, 300, 400});
  mergebubble({a, b, c}, 0);
  EXPECT_EQ(weights(c), "111 222 333 444");
  EXPECT_EQ(weights(a), "0 0 0 0");
  EXPECT_EQ(weights(b), "0 0 0 0");
  EXPECT_EQ(c->sum.asint(), 1110);
  EXPECT_DOUBLE_EQ(c->weight, 2.5 + 25 + 250);
  EXPECT_FALSE(a->fresh);
  EXPECT_FALSE(b->fresh);
  EXPECT_TRUE(c->fresh);

  // A passes with B and C, B not with C: A goes into B only.
  scontig* a2 = copy("A", "ACGTACGT", {1, 1, 1, 1});
  scontig* b2 = copy("B", "ACGTACGA", {1, 1, 1, 1});
  scontig* c2 = copy("C", "ACGTACCT", {1, 1, 1, 1});
  mergebubble({a2, b2, c2}, 1);
  EXPECT_EQ(weights(b2), "2 2 2 2");
  EXPECT_EQ(weights(c2), "1 1 1 1");
  EXPECT_TRUE(c2->fresh);

  // Mirrored: the first slot goes to the last.
  scontig* a3 = make("A", "AACGTC", 1);
  setweights(a3, {1, 2});
  scontig* b3 = make("B", getreverse("AACGTC"), 1);
  setweights(b3, {10, 20});
  mergebubble({a3, b3}, 0);
  EXPECT_EQ(weights(b3), "12 21");
}

TEST_F(BubblesTest, MirrorTransferOfFourSlots) {
  scontig* a = make("A", "AACCGTTG");
  scontig* b = make("B", getreverse("AACCGTTG"));
  setweights(a, {1, 2, 3, 4});
  setweights(b, {10, 20, 30, 40});
  mergebubble({a, b}, 0);
  EXPECT_EQ(weights(b), "14 23 32 41");
  EXPECT_EQ(weights(a), "0 0 0 0");
}

// An absorbed node list longer than the receiving one: the surplus weights
// have no slot to go to; nothing is written past the receiving list, every
// absorbed slot is zeroed and the sum carries the whole weight.
TEST_F(BubblesTest, TransferNeverReachesPastTheReceivingList) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "straight");
    scontig* a = make("A", "AACCGTTG");  // 4 slots
    scontig* b = make("B", mirrored ? getreverse("AACCGTTG") : "AACCGTTG");
    setweights(a, {1, 2, 3, 4});
    b->nodelist->pop_back();
    b->nodelist->pop_back();
    (*b->nodelist)[0]->weight = 10;
    (*b->nodelist)[1]->weight = 20;
    b->sum = Value(30);
    mergebubble({a, b}, 0);
    EXPECT_EQ(weights(b), mirrored ? "14 23" : "11 22");
    EXPECT_EQ(weights(a), "0 0 0 0");
    EXPECT_EQ(b->sum.asint(), 40);
  }
}

TEST_F(BubblesTest, GroupsByNeighbours) {
  scontig* x = make("X", "CCCCC");
  scontig* y = make("Y", "GGGGG");
  scontig* z = make("Z", "TTTTT");
  const std::string s = "ACGTACGT";
  // Same letters, same link sets, but A's start lists X once and B's twice:
  // different groups, so only the earlier grouping merges them.
  for (bool old : {false, true}) {
    scontig* a = make("A", s);
    scontig* b = make("B", s);
    link(a->pre, a->predirection, {{x, true}});
    link(a->next, a->nextdirection, {{y, true}});
    link(b->pre, b->predirection, {{x, true}, {x, true}});
    link(b->next, b->nextdirection, {{y, true}});
    old ? fastmergebubble_o({a, b}, 0) : fastmergebubble({a, b}, 0);
    EXPECT_EQ(a->fresh, !old);
  }
  // A contig without a neighbour at one end is in no group.
  for (bool old : {false, true}) {
    scontig* a = make("A", s);
    scontig* b = make("B", s);
    old ? fastmergebubble_o({a, b}, 0) : fastmergebubble({a, b}, 0);
    EXPECT_EQ(a->fresh, !old);
  }
  // Start neighbours of one are the end neighbours of the other: one group.
  scontig* p = make("P", s);
  scontig* q = make("Q", getreverse(s));
  link(p->pre, p->predirection, {{x, true}});
  link(p->next, p->nextdirection, {{y, true}, {z, true}});
  link(q->pre, q->predirection, {{z, false}, {y, false}});
  link(q->next, q->nextdirection, {{x, false}});
  fastmergebubble({p, q}, 0);
  EXPECT_FALSE(p->fresh);
  EXPECT_EQ(mergebubble0({p, q}, 0).size(), 2u);
}

TEST_F(BubblesTest, ReadNodeEntriesAreResolvedThroughTheirPlace) {
  scontig* a = make("A", "ACGTACG", 1);  // 3 slots
  std::vector<scontig*> pool{a};
  nodeslot* placed = (*a->nodelist)[1];
  placed->contig = a;
  placed->index = 1;
  nodeslot* moved = slots.make();  // weight 0, names A at position 2
  moved->contig = a;
  moved->index = 2;
  nodeslot* unplaced = slots.make();  // weight 0, never placed
  nodeslot* stale = slots.make();  // weight 0, a position A no longer has
  stale->contig = a;
  stale->index = 7;
  placed->weight = 0;
  nodepool_t entries{placed, moved, unplaced, stale};
  EXPECT_EQ(&resetreadnode(entries), &entries);
  EXPECT_EQ(entries[0], placed);
  EXPECT_EQ(entries[1], (*a->nodelist)[2]);
  EXPECT_EQ(entries[2], unplaced);
  EXPECT_EQ(entries[3], stale);
}

class BubbleRemovalTest : public BubblesTest {
 protected:
  // X -> {A, B} -> Y with A and B one letter apart (bound 1 at length 20);
  // B stored reverse-complemented when `mirrored`.
  void build(bool mirrored, std::int64_t wa, std::int64_t wb) {
    x = make("X", "TTTTTACGT", 5);
    y = make("Y", "TTGCCCCCC", 5);
    const std::string sa = "ACGTAAAAAAAAAAAATTGC";
    const std::string sb = "ACGTAAAAAACAAAAATTGC";
    a = make("A", sa, wa);
    b = make("B", mirrored ? getreverse(sb) : sb, wb);
    linknext(x, a, true);
    linknext(a, y, true);
    if (mirrored) {
      linknext(x, b, false);
      linkpre(b, y, false);
    } else {
      linknext(x, b, true);
      linknext(b, y, true);
    }
    for (auto* c : {x, y, a, b}) c->fresh = false;
    expectedb = "TTTTT" + sb + "CCCCC";
  }
  scontig *x = nullptr, *y = nullptr, *a = nullptr, *b = nullptr;
  std::string expectedb;
};

TEST_F(BubbleRemovalTest, TheWeakerCopyGoesAndTheChainMerges) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "straight");
    build(mirrored, 1, 3);
    nodepool_t reads{(*a->nodelist)[0], (*b->nodelist)[0]};
    nodeslot* aslot = (*a->nodelist)[0];
    Capture cap;
    const poolpair r = fourceremovebubbles({x, a, b, y}, reads);
    ASSERT_EQ(r.contigpool.size(), 1u);
    EXPECT_EQ(r.nodepool, &reads);
    const std::string got(r.contigpool[0]->sequence.view());
    EXPECT_TRUE(got == expectedb || got == getreverse(expectedb)) << got;
    EXPECT_EQ(cap.text(), "round 1\n");
    // The read on the absorbed copy still names the copy's slot, now empty.
    EXPECT_EQ(reads[0], aslot);
    EXPECT_EQ(aslot->weight, 0);
    EXPECT_FALSE(a->fresh);
  }
}

TEST_F(BubbleRemovalTest, EqualSumsAbsorbTheLaterContig) {
  build(false, 2, 2);
  nodepool_t reads;
  Capture cap;
  const poolpair r = removebubbles({x, a, b, y}, reads);
  // B stood later, sorts first in the run and is absorbed into A.
  ASSERT_EQ(r.contigpool.size(), 1u);
  EXPECT_EQ(r.contigpool[0]->sequence.view(), "TTTTTACGTAAAAAAAAAAAATTGCCCCCC");
  EXPECT_EQ(cap.text(), "");
}

TEST_F(BubbleRemovalTest, LongContigsAreSetAside) {
  // Mean length 14.5 of the four: the copies (20) are set aside with
  // fraction 1 and not merged; nothing else can go, so one pass.
  build(false, 1, 3);
  nodepool_t reads;
  Capture cap;
  const poolpair r = fourceremovebubbles({x, a, b, y}, reads, Value(1.0));
  EXPECT_EQ(r.contigpool.size(), 4u);
  EXPECT_EQ(r.contigpool[2], a);  // set aside, after the others, in pool order
  EXPECT_EQ(r.contigpool[3], b);
  EXPECT_EQ(cap.text(), "round 0\n");
  Capture cap2;
  EXPECT_TRUE(fourceremovebubbles({}, reads, Value(0.5)).contigpool.empty());
  EXPECT_EQ(cap2.text(), "round 0\n");
}

}  // namespace
}  // namespace lumoro::testing
