// The seed-collision builder: consensus of bare one-k-mer nodes, branches by
// colliding seeds, the caller's list shortened.
#include <gtest/gtest.h>

#include "builderfixture.h"
#include "builders/seedcollision.h"
#include "control/errors.h"

namespace lumoro::testing {
namespace {

class SeedCollision : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    setk(5);
  }
};

// Nodes as the p_mer 0 path makes them: one k-mer each, no consensus, no
// k-mer pointing back. They get their k-mer as consensus, so the chain and
// every one-node contig carry k_mer letters and linking finds every
// neighbour.
TEST_F(SeedCollision, BareOneKmerNodesGetTheirConsensusAndChain) {
  const auto ks = records(addread("AACCTGAG"));
  std::vector<node*> nodepool = nodesof(ks, {"A", "B", "C", "D"});
  const std::vector<node*> given = nodepool;
  const auto pool = tpreprocessingcontig(nodepool, nodes, contigs);
  EXPECT_EQ(describe(pool), (lines{"ACCTGA: B C", "CTGAG: D", "AACCT: A"}));
  EXPECT_EQ(loglines(), (lines{"initial contig: <t>", "cl a 2 cl b 2 cl  4"}));
  EXPECT_EQ(nodepool, (std::vector<node*>{given[1], given[2]}));
  for (std::size_t i = 0; i < ks.size(); ++i) {
    EXPECT_EQ(ks[i]->node, given[i]);
    EXPECT_EQ(given[i]->weight, 1);
  }
}

TEST_F(SeedCollision, CollidingSeedsMakeBranches) {
  struct Case {
    const char* name;
    std::int64_t k;
    std::vector<std::string> in;
    lines contigs;  // each node is its own read: candidates are demoted at linking
    std::vector<std::int64_t> fresh;
  };
  const std::vector<Case> cases = {
      {"the same seed twice", 5, {"AACGG", "TACGA"}, {"AACGG: AACGG", "TACGA: TACGA"}, {0, 0}},
      {"three times: the recorded node enters once", 5, {"AACGG", "GGGGG", "TACGA", "CACGC"},
       {"AACGG: AACGG", "TACGA: TACGA", "CACGC: CACGC", "GGGGG: GGGGG"}, {0, 2, 0, 0}},
      {"a later node's reverse seed", 5, {"AACGG", "CCGTA"}, {"AACGG: AACGG", "CCGTA: CCGTA"}, {0, 0}},
      {"a seed that is its own reverse complement collides with nothing", 6, {"AACGTC"}, {"AACGTC: AACGTC"},
       {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setk(c.k);
    std::vector<node*> nodepool;
    for (const auto& t : c.in) nodepool.push_back(nodeof({record(addread(t), 0)}));
    const std::vector<node*> given = nodepool;
    EXPECT_EQ(describe(tpreprocessingcontig(nodepool, nodes, contigs)), c.contigs);
    EXPECT_TRUE(nodepool.empty());
    for (std::size_t i = 0; i < given.size(); ++i) EXPECT_EQ(given[i]->fresh, c.fresh[i]) << i;
  }
}

TEST_F(SeedCollision, EmptyListAndNodesItCannotTake) {
  std::vector<node*> none;
  EXPECT_TRUE(tpreprocessingcontig(none, nodes, contigs).empty());
  EXPECT_EQ(loglines(), (lines{"initial contig: <t>", "cl a 0 cl b 0 cl  0"}));
  // Two k-mers and no consensus: splitting is not this builder's to do.
  read* r = addread("AACCTG");
  std::vector<node*> unsplit{nodeof({record(r, 0), record(r, 1)})};
  EXPECT_THROW(tpreprocessingcontig(unsplit, nodes, contigs), Error);
}

}  // namespace
}  // namespace lumoro::testing
