// The split-node builder: one contig per piece.
#include <gtest/gtest.h>

#include "builderfixture.h"
#include "builders/splitnodes.h"

namespace lumoro::testing {
namespace {

class SplitNodes : public BuilderTest {};

TEST_F(SplitNodes, OneContigPerPieceInSplitOrder) {
  // AAC and TAC of equal weight split apart; CCC stays whole.
  kmer* aac = record(addread("AAC"), 0, 5);
  kmer* tac = record(addread("TAC"), 0, 5);
  // AAC and TAC carry equal weight 5, so the node splits into two pieces; the CCC node has one
  // k-mer and stays whole.
  node* two = nodeof({aac, tac}, "N");
  node* one = nodeof({record(addread("CCC"), 0, 3)}, "M");
  const std::vector<node*> nodepool{two, one};
  const auto pool = fpreprocessingcontig(nodepool, nodes, contigs);
  // After the split tac->node names the new piece, which describe then reports under the name set
  // here.
  names[tac->node] = "N'";
  EXPECT_EQ(describe(pool), (lines{"AAC: N", "TAC: N'", "CCC: M"}));
  EXPECT_EQ(loglines(), (lines{"split node: <t>", "initial contig: <t>"}));
  // The third contig comes from the CCC node; its sum carries that k-mer's weight 3.
  EXPECT_EQ(pool[2]->sum.asint(), 3);
  for (const contig* c : pool) {
    EXPECT_EQ(c->id, -1);
    EXPECT_TRUE(c->pre.empty() && c->next.empty());
  }
  // The builder leaves the input node list and its order untouched.
  EXPECT_EQ(nodepool, (std::vector<node*>{two, one}));
}

TEST_F(SplitNodes, EmptyListGivesBothLinesAndNoContig) {
  EXPECT_TRUE(fpreprocessingcontig({}, nodes, contigs).empty());
  EXPECT_EQ(loglines(), (lines{"split node: <t>", "initial contig: <t>"}));
}

}  // namespace
}  // namespace lumoro::testing
