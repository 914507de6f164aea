// The neighbour-count builder: branches by counted neighbours, then the
// read-linked chaining of the rest.
#include <gtest/gtest.h>

#include "builderfixture.h"
#include "builders/neighbourcount.h"

namespace lumoro::testing {
namespace {

class NeighbourCount : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    setk(5);
  }
};

// AACCG is followed by both ACCGT and ACCGA: a branch. The index turns all
// three, so the two are found on the predecessor side of CGGTT as filed.
// With TCCGT in place of ACCGA the bucket still holds two pieces but only
// one carries the letter: no branch.
TEST_F(NeighbourCount, TwoNeighboursOnOneSideMakeABranch) {
  struct Case {
    const char* third;
    lines contigs;
    std::string countline;
  };
  for (const Case& c : {Case{"AACCGA", {"CGGTT: AACCG", "TCGGT: third", "ACGGT: ACCGT"}, "cl a 2 cl b 1 cl  3"},
                        Case{"TCCGT", {"ACGGA: third", "ACGGT: ACCGT", "CGGTT: AACCG"}, "cl a 3 cl b 0 cl  3"}}) {
    SCOPED_TRACE(c.third);
    names.clear();
    const std::size_t before = loglines().size();
    // Reads of two k-mer positions: every candidate is demoted at linking.
    read* r = addread("AACCGT");
    kmer* aaccg = record(r, 0);
    kmer* accgt = record(r, 1);
    read* other = addread(c.third);
    kmer* third = record(other, other->kl - 1);
    if (other->kl == 2) slot(other, 0, aaccg);
    const auto pool = cpreprocessingcontig({nodeof({aaccg}, "AACCG"), nodeof({accgt}, "ACCGT"), nodeof({third}, "third")},
                                           nodes, contigs);
    EXPECT_EQ(describe(pool), c.contigs);
    const lines all = loglines();
    EXPECT_EQ(lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              (lines{"split node: <t>", "initial contig: <t>", c.countline}));
  }
}

// The branch comes first among the one-node contigs, then the candidates
// demoted at linking, then the refused ones. ACGGT reads against its read
// (the index turned it), so its read-next neighbour GACGG would join at the
// chain's start: the forward walk refuses it.
TEST_F(NeighbourCount, BranchesThenDemotedThenRefused) {
  read* r1 = addread("AACCGTCA");
  const auto ks = records(r1);
  read* r2 = addread("AACCGA");
  slot(r2, 0, ks[0]);
  kmer* accga = record(r2, 1);
  std::vector<node*> nodepool;
  for (kmer* k : ks) nodepool.push_back(nodeof({k}));
  nodepool.push_back(nodeof({accga}));
  const auto pool = cpreprocessingcontig(nodepool, nodes, contigs);
  EXPECT_EQ(describe(pool), (lines{"ACGGT: ACGGT", "CGGTT: CGGTT", "TCGGT: TCGGT", "TGACG: TGACG", "GACGG: GACGG"}));
  EXPECT_EQ(loglines(), (lines{"split node: <t>", "initial contig: <t>", "cl a 4 cl b 1 cl  5", "notideal= 1"}));
}

TEST_F(NeighbourCount, EmptyListGivesAnEmptyPoolAndAllThreeLines) {
  EXPECT_TRUE(cpreprocessingcontig({}, nodes, contigs).empty());
  EXPECT_EQ(loglines(), (lines{"split node: <t>", "initial contig: <t>", "cl a 0 cl b 0 cl  0"}));
}

}  // namespace
}  // namespace lumoro::testing
