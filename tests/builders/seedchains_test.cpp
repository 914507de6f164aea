// The seed-chain builder: growth through the seed index, branches, turning.
#include <gtest/gtest.h>

#include "builderfixture.h"
#include "builders/seedchains.h"

namespace lumoro::testing {
namespace {

class SeedChains : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    setk(5);
  }
  std::vector<node*> lone(const std::vector<std::string>& texts) {
    std::vector<node*> v;
    for (const auto& t : texts) v.push_back(nodeof({record(addread(t), 0)}));
    return v;
  }
};

// The k-mers of AACGGTCA: the index turns all four; the chain starts at
// CCGTT, cannot grow forward and grows backward through the other three.
TEST_F(SeedChains, TheKmersOfOneTextChainBackToItsReverseComplement) {
  const auto ks = records(addread("AACGGTCA"));
  std::vector<node*> nodepool;
  for (kmer* k : ks) nodepool.push_back(nodeof({k}));
  const auto pool = spreprocessingcontig(nodepool, nodes, contigs);
  EXPECT_EQ(describe(pool), (lines{"TGACCGTT: TGACC GACCG ACCGT CCGTT"}));
  EXPECT_EQ(loglines(), (lines{"split node: <t>", "initial contig: <t>"}));
  EXPECT_EQ(pool[0]->weight.asreal(), 1.0);
  for (node* n : nodepool) EXPECT_FALSE(n->fresh);
}

TEST_F(SeedChains, BranchRules) {
  struct Case {
    const char* name;
    std::vector<std::string> in;
    lines expected;
  };
  const std::vector<Case> cases = {
      // ACGGT and ACGGA share a seed: both are branches, listed after the
      // chains, and no chain grows into either.
      {"a shared seed makes branches", {"AACGG", "ACGGT", "CGGTC", "GGTCA", "ACGGA"},
       {"CCGTT: CCGTT", "TGACCG: TGACC GACCG", "ACCGT: ACCGT", "TCCGT: TCCGT"}},
      // The one node under the neighbour's seed does not carry the letter.
      {"a failed letter test ends growth", {"AACGG", "GCGGT"}, {"CCGTT: CCGTT", "ACCGC: ACCGC"}},
      // The index files ACCGT turned (ACGGT); the chain meets it under the
      // opposite-orientation key and turns it back.
      {"a neighbour filed the other way is turned", {"AACGG", "ACCGT"}, {"ACCGTT: ACCGT CCGTT"}},
      // Six nodes in a circle: one contig of k_mer + 5 letters, from the first
      // node (filed turned) round to the one before it.
      {"a circle", {"CCGTA", "CGTAA", "GTAAC", "TAACC", "AACCG", "ACCGT"},
       {"TACGGTTACG: TACGG ACGGT CGGTT GGTTA GTTAC TTACG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(spreprocessingcontig(lone(c.in), nodes, contigs)), c.expected);
  }
}

TEST_F(SeedChains, EmptyListGivesAnEmptyPool) {
  EXPECT_TRUE(spreprocessingcontig({}, nodes, contigs).empty());
  EXPECT_EQ(loglines(), (lines{"split node: <t>", "initial contig: <t>"}));
}

}  // namespace
}  // namespace lumoro::testing
