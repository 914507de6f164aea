#include "pairs/chainfusing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/errors.h"
#include "pairs/singlelinkfixture.h"

namespace lumoro::testing {
namespace {

constexpr std::int64_t maxlength = 100;

class ChainFusingTest : public SingleLinkTest {
 protected:
  template <class C>
  C* piece(const std::string& name, std::int64_t from, std::int64_t to, bool forward) {
    if constexpr (std::is_same_v<C, scontig>) {
      return cut(name, from, to, forward);
    } else {
      return cutnode(name, from, to, forward);
    }
  }
  template <class C>
  std::vector<C*> fuse(const std::vector<C*>& pool) {
    if constexpr (std::is_same_v<C, scontig>) {
      return sfusecontig(pool, maxlength);
    } else {
      return fusecontig(pool, maxlength);
    }
  }

  // Every contig fresh with free ends, as a linker starts.
  template <class C>
  void prepare(const std::vector<C*>& pool) {
    for (C* c : pool) {
      c->fresh = true;
      c->nextdistance = Value(maxlength);
      c->predistance = Value(maxlength);
    }
  }

  // Links x to y, y following x along the genome (genome positions taken
  // modulo `circle` when it is set), as a linker leaves such a link: the
  // facing ends, one flag, the distance and the gap letters in each
  // contig's own orientation.
  template <class C>
  void chainlink(C* x, C* y, std::int64_t d, std::int64_t circle = 0) {
    const cutplace px = places[x];
    const cutplace py = places[y];
    const std::int64_t k = params().k_mer;
    std::string letters;
    if (d > k) {
      for (std::int64_t p = px.to; p < px.to + d - k; ++p)
        letters += genome[static_cast<std::size_t>(circle ? p % circle : p)];
    }
    const bool flag = px.forward == py.forward;
    (px.forward ? x->next : x->pre).push_back(y);
    (px.forward ? x->nextdirection : x->predirection).push_back(flag);
    (px.forward ? x->nextdistance : x->predistance) = Value(d);
    (px.forward ? x->nextsequence : x->presequence) = Value(px.forward ? letters : getreverse(letters));
    (py.forward ? y->pre : y->next).push_back(x);
    (py.forward ? y->predirection : y->nextdirection).push_back(flag);
    (py.forward ? y->predistance : y->nextdistance) = Value(d);
    (py.forward ? y->presequence : y->nextsequence) = Value(py.forward ? letters : getreverse(letters));
  }

  // A chain A -> B -> C cut from the genome with the two distances, each
  // contig on the strand its flag says; pool order by `order` ("ABC").
  template <class C>
  void chainoforder(std::int64_t d1, std::int64_t d2, unsigned flips, const std::string& order,
                    std::vector<C*>& abc, std::vector<C*>& pool) {
    const std::int64_t k = params().k_mer;
    const std::int64_t b0 = 20 - k + d1, c0 = b0 + 18 - k + d2;
    abc = {piece<C>("A", 0, 20, flips & 1), piece<C>("B", b0, b0 + 18, flips & 2), piece<C>("C", c0, c0 + 16, flips & 4)};
    prepare(abc);
    chainlink(abc[0], abc[1], d1);
    chainlink(abc[1], abc[2], d2);
    pool.clear();
    for (char ch : order) pool.push_back(abc[static_cast<std::size_t>(ch - 'A')]);
  }

  template <class C>
  void fuseseverychain() {
    makegenome(80);
    const std::int64_t k = params().k_mer;
    for (std::int64_t d1 : {std::int64_t{2}, std::int64_t{5}, k, k + 3}) {
      for (std::int64_t d2 : {std::int64_t{3}, k, k + 1}) {
        for (unsigned flips = 0; flips < 8; ++flips) {
          for (const std::string order : {"ABC", "BAC", "CBA"}) {
            SCOPED_TRACE("d1 " + std::to_string(d1) + " d2 " + std::to_string(d2) + " flips " +
                         std::to_string(flips) + " order " + order);
            std::vector<C*> abc, pool;
            chainoforder(d1, d2, flips, order, abc, pool);
            const std::int64_t b0 = 20 - k + d1, c0 = b0 + 18 - k + d2;
            const std::vector<C*> fused = fuse(pool);
            ASSERT_EQ(fused.size(), 1u);
            C* root = fused[0];
            EXPECT_EQ(root, pool[0]);
            EXPECT_TRUE(holds(root, 0, c0 + 16));
            // The root keeps its own strand.
            EXPECT_EQ(root->sequence.str() == stretch(0, c0 + 16), places[root].forward);
            for (C* c : abc) EXPECT_FALSE(c->fresh);
            // Gap slots weigh nothing: the sum is the parts' sum.
            const auto positions = static_cast<std::int64_t>(root->sequence.size()) + 1 - k;
            const std::int64_t parts = (20 - k + 1) + (18 - k + 1) + (16 - k + 1);
            EXPECT_EQ(root->sum.asint(), parts);
            EXPECT_DOUBLE_EQ(Value(root->weight).asreal(), static_cast<double>(parts) / static_cast<double>(positions));
            EXPECT_EQ(root->next.size() + root->pre.size(), 0u) << endof(root, true) << " / " << endof(root, false);
            (void)b0;
          }
        }
      }
    }
  }
};

TEST_F(ChainFusingTest, ChainsFuseInEveryOrientationGapAndPoolOrder) { fuseseverychain<scontig>(); }
TEST_F(ChainFusingTest, NodeContigChainsFuseTheSameWay) { fuseseverychain<contig>(); }

TEST_F(ChainFusingTest, FarEndOfDistanceOneIsPassedTheStartersIsHeldBack) {
  makegenome(80);
  // A -> B at 3, B -> C at 1 (the ends overlap by k_mer - 1 letters).
  scontig* a = cut("A", 0, 20);
  scontig* b = cut("B", 16, 34, false);
  scontig* c = cut("C", 28, 44);
  std::vector<scontig*> pool{a, b, c};
  prepare(pool);
  chainlink(a, b, 3);
  chainlink(b, c, 1);
  EXPECT_EQ(order(sfusecontig(pool, maxlength)), "A");
  EXPECT_TRUE(holds(a, 0, 44));

  // Started from C, the end of distance 1 is not grown: B and A stay apart.
  a = cut("A", 0, 20);
  b = cut("B", 16, 34, false);
  c = cut("C", 28, 44);
  pool = {c, b, a};
  prepare(pool);
  chainlink(a, b, 3);
  chainlink(b, c, 1);
  EXPECT_EQ(order(sfusecontig(pool, maxlength)), "CB");
  EXPECT_TRUE(holds(c, 28, 44));
  EXPECT_TRUE(holds(b, 0, 34));
}

TEST_F(ChainFusingTest, FreeContigComesBackWeighedAndClosed) {
  makegenome(40);
  scontig* a = make("A", stretch(0, 20), 3);
  std::vector<scontig*> pool{a};
  prepare(pool);
  EXPECT_TRUE(sfusecontig({}, maxlength).empty());
  EXPECT_EQ(order(sfusecontig(pool, maxlength)), "A");
  EXPECT_EQ(a->sequence.str(), stretch(0, 20));
  EXPECT_FALSE(a->fresh);
  EXPECT_DOUBLE_EQ(a->weight, 3.0);
  // Not fresh on entry: neither grown nor returned.
  EXPECT_TRUE(sfusecontig(pool, maxlength).empty());
}

TEST_F(ChainFusingTest, CircularChainClosesOnItselfWithoutItsClosingGap) {
  // A circle of 60 letters: A [0, 20), B [16, 36), C [32, 52), and C's end
  // meets A's start across the 8 letters 52 to 59 (distance 15). The link
  // that leads back to the root closes the circle: it is not joined, and
  // its gap goes in on neither end.
  makegenome(60);
  const std::int64_t k = params().k_mer;
  const std::string circle = genome + genome;
  struct Case {
    const char* order;
    std::size_t from, length;  // on the circle
    const char* closing;       // the root's start after fusing
  };
  const Case cases[] = {
      {"ABC", 0, 52, "A+ 15"},  // closing gap of 8 letters left out
      {"BCA", 16, 64, "B+ 3"},  // the gap of 8 letters is inside the chain
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.order);
    scontig* a = cut("A", 0, 20);
    scontig* b = cut("B", 16, 36);
    scontig* c = cut("C", 32, 52, false);
    std::vector<scontig*> pool{a, b, c};
    prepare(pool);
    chainlink(a, b, 3);
    chainlink(b, c, 3);
    places[a] = {60, 80, true};  // A as the circle's next lap
    chainlink(c, a, 15, 60);
    places[a] = {0, 20, true};
    if (std::string(t.order) == "BCA") pool = {b, c, a};
    const std::vector<scontig*> fused = sfusecontig(pool, maxlength);
    ASSERT_EQ(fused.size(), 1u);
    scontig* root = fused[0];
    EXPECT_EQ(root->sequence.str(), circle.substr(t.from, t.length));
    EXPECT_EQ(static_cast<std::int64_t>(root->nodelist->size()), static_cast<std::int64_t>(t.length) + 1 - k);
    EXPECT_EQ(root->reverse.str(), getreverse(root->sequence.str()));
    EXPECT_EQ(root->next, std::vector<scontig*>{root});
    EXPECT_EQ(root->pre, std::vector<scontig*>{root});
    EXPECT_EQ(endof(root, false).substr(0, std::string(t.closing).size()), t.closing);
  }
}

TEST_F(ChainFusingTest, WalkNeverTakesInAContigThatIsNotItsToTake) {
  makegenome(80);
  // A -> B -> C; C is out of reach in three ways. The walk ends at B, C
  // keeps its letters and strand and now links back to the root.
  for (const std::string how : {"not fresh", "set aside", "returned already"}) {
    SCOPED_TRACE(how);
    scontig* a = cut("A", 0, 20);
    scontig* b = cut("B", 16, 36, false);
    scontig* c = cut("C", 32, 52, false);
    std::vector<scontig*> pool{a, b, c};
    prepare(pool);
    chainlink(a, b, 3);
    chainlink(b, c, how == std::string("returned already") ? 1 : 3);
    std::string expected = "A";
    if (how == std::string("not fresh")) c->fresh = false;
    if (how == std::string("set aside")) pool = {a, b};
    if (how == std::string("returned already")) {
      pool = {c, a, b};
      expected = "CA";
    }
    EXPECT_EQ(order(sfusecontig(pool, maxlength)), expected);
    EXPECT_TRUE(holds(a, 0, 36));
    EXPECT_EQ(c->sequence.str(), stretch(32, 52, false));
    EXPECT_EQ(c->nodelist->size(), 14u);
    EXPECT_EQ(c->next, std::vector<scontig*>{a});
    EXPECT_EQ(a->next, std::vector<scontig*>{c});
  }
}

TEST_F(ChainFusingTest, DeclinedJoinLeavesNoGapLetters) {
  makegenome(90);
  const std::int64_t k = params().k_mer;
  // Mid-chain: A -> B at 3, and B's far end, at distance k_mer + 3, holds
  // two links; the join there is declined and A ends with B's last letter.
  scontig* a = cut("A", 0, 20);
  scontig* b = cut("B", 16, 36);
  scontig* c = cut("C", 32 + k, 50 + k);
  scontig* d = cut("D", 60, 80);
  std::vector<scontig*> pool{a, b, c, d};
  prepare(pool);
  chainlink(a, b, 3);
  chainlink(b, c, k + 3);
  b->next.push_back(d);
  b->nextdirection.push_back(true);
  d->pre.push_back(b);
  d->predirection.push_back(true);
  EXPECT_EQ(order(sfusecontig(pool, maxlength)), "ACD");
  EXPECT_TRUE(holds(a, 0, 36));
  // The far links now name the root.
  EXPECT_EQ(c->pre, std::vector<scontig*>{a});
  EXPECT_EQ(d->pre, std::vector<scontig*>{a});

  // At the root itself: its own gap stays out too, and its distance stands.
  scontig* e = cut("E", 0, 20);
  scontig* f = cut("F", 16 + k, 36 + k);
  scontig* g = cut("G", 60, 80);
  pool = {e, f, g};
  prepare(pool);
  chainlink(e, f, k + 3);
  g->pre.push_back(f);
  g->predirection.push_back(true);
  f->pre.push_back(g);
  f->predirection.push_back(true);
  EXPECT_EQ(order(sfusecontig(pool, maxlength)), "EFG");
  EXPECT_TRUE(holds(e, 0, 20));
  EXPECT_EQ(e->nextdistance.asint(), k + 3);
}

TEST_F(ChainFusingTest, MalformedLinksAreErrors) {
  makegenome(60);
  const std::int64_t k = params().k_mer;
  scontig* a = cut("A", 0, 20);
  scontig* b = cut("B", 16 + k, 36 + k);
  std::vector<scontig*> pool{a, b};
  prepare(pool);
  chainlink(a, b, k + 3);
  a->nextsequence = Value(std::string("AC"));  // one letter short
  EXPECT_THROW(sfusecontig(pool, maxlength), Error);

  scontig* c = cut("C", 0, 20);
  scontig* e = cut("E", 16, 36);
  pool = {c, e};
  prepare(pool);
  chainlink(c, e, 3);
  e->nextdistance = Value();  // a reached contig without its far distance
  EXPECT_THROW(sfusecontig(pool, maxlength), Error);
}

}  // namespace
}  // namespace lumoro::testing
