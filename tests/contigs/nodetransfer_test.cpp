/*
 * Checks the node-contig helpers: turnnodeinfo copies each node's owner and index from one contig
 * onto another, either straight or mirrored; mergecontigp takes over the heavier partner's
 * sequence; idealconstrain gives the mean node coverage rounded up. Contigs are built from fresh
 * nodes by nodecontig, and infos reads back each node's nodeplace as owner name plus index.
 */
#include "contigs/nodetransfer.h"

#include <gtest/gtest.h>

#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "records/nodepositions.h"

namespace lumoro::testing {
namespace {

class NodeTransferTest : public PoolTest {
 protected:
  // A node contig of n nodes.
  contig* nodecontig(const std::string& name, std::size_t n, const std::string& seq, std::int64_t w = 1) {
    // Every node gets weight w, so a contig's weight follows from n and w.
    auto list = std::make_shared<nodelist_t>();
    for (std::size_t i = 0; i < n; ++i) {
      node* x = nodes.make();
      x->weight = w;
      list->push_back(noderef(x));
    }
    contig* c = nodecontigs.make(list, seq);
    nodenames[c] = name;
    return c;
  }
  std::string infos(contig* c) {
    std::string s;
    for (noderef& r : *c->nodelist) {
      const auto& p = std::get<nodeplace>(std::get<node*>(r)->contiginfo);
      if (!s.empty()) s += ' ';
      const contig* owner = std::holds_alternative<contig*>(p.contig) ? std::get<contig*>(p.contig) : nullptr;
      // "-" marks a node with no owning contig or no index.
      s += (owner ? nodenames[owner] : "-") + (p.index ? std::to_string(*p.index) : "-");
    }
    return s;
  }
};

TEST_F(NodeTransferTest, InformationCopiedStraightOrMirrored) {
  for (bool direction : {true, false}) {
    contig* ca = nodecontig("a", 3, "ACGTACG");
    contig* cb = nodecontig("b", 4, "ACGTACGA");
    std::vector<contig*> pool{ca};
    setnodeinfo(pool);
    EXPECT_EQ(turnnodeinfo(ca, cb, direction), ca);
    // Only the first three of cb's nodes are given a's information; the fourth keeps none, shown
    // as "--".
    EXPECT_EQ(infos(cb), direction ? "a0 a1 a2 --" : "a2 a1 a0 --");
  }
  contig* longer = nodecontig("l", 3, "ACGTACG");
  contig* shorter = nodecontig("s", 2, "ACGTAC");
  const std::string before = infos(shorter);
  // The source has more nodes than the target, so the call throws and the target's information
  // stays as it was.
  EXPECT_THROW(turnnodeinfo(longer, shorter, true), Error);
  EXPECT_EQ(infos(shorter), before);
}

TEST_F(NodeTransferTest, MergeTakesTheHeavierSequence) {
  contig* ca = nodecontig("a", 2, "AACGT", 2);
  contig* cb = nodecontig("b", 2, "CCGTA", 2);
  mergecontigp(ca, cb, true);
  EXPECT_EQ(ca->sequence.view(), "AACGT");  // equal weights: keeps its own
  EXPECT_DOUBLE_EQ(ca->weight.asreal(), 4.0);

  contig* la = nodecontig("a", 2, "AACGT", 1);
  contig* hb = nodecontig("b", 2, "CCGTA", 3);
  const std::string areverse(la->reverse.view());
  mergecontigp(la, hb, false);
  // With weights 1 against 3, B's sequence wins, and direction false takes it
  // reverse-complemented.
  EXPECT_EQ(la->sequence.view(), "TACGG");  // cb's reverse complement
  EXPECT_EQ(la->reverse.view(), areverse);
  EXPECT_EQ(hb->sequence.view(), hb->reverse.view());
  EXPECT_DOUBLE_EQ(la->weight.asreal(), 4.0);
}

TEST_F(NodeTransferTest, MeanNodeCoverageRoundsUp) {
  contig* a = nodecontig("a", 3, "ACGTACG");
  contig* b = nodecontig("b", 2, "ACGTAC");
  a->sum = Value(10);
  b->sum = Value(1);
  // (10 + 1) / (3 + 2 nodes) = 2.2, which rounds up to 3.
  EXPECT_EQ(idealconstrain(std::vector<contig*>{a, b}), 3);
  b->sum = Value(0);
  a->sum = Value(10);
  contig* c = nodecontig("c", 5, "ACGTACGTA");
  c->sum = Value(10);
  // 10 / 5 = 2 exactly, so nothing is rounded; a zero sum gives 0, and an empty pool throws.
  EXPECT_EQ(idealconstrain(std::vector<contig*>{c}), 2);
  c->sum = Value(0);
  EXPECT_EQ(idealconstrain(std::vector<contig*>{c}), 0);
  EXPECT_THROW(idealconstrain(std::vector<contig*>{}), Error);
  scontig* s = make("S", "ACGTACG", 3);
  EXPECT_EQ(idealconstrain(std::vector<scontig*>{s}), 3);
}

}  // namespace
}  // namespace lumoro::testing
