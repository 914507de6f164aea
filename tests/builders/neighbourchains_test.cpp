// The neighbour-linked chain builders: splitting, the count line, and the
// strand and liveness switches on one fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "builderfixture.h"
#include "builders/neighbourchains.h"
#include "control/errors.h"

namespace lumoro::testing {
namespace {

using builder = std::function<std::vector<contig*>(const std::vector<node*>&, arena<node>&, arena<contig>&)>;

struct Named {
  const char* name;
  builder build;
};

const std::vector<Named> allthree = {
    {"both strands", npreprocessingcontig},
    {"forward strand only", npreprocessingcontigtrans},
    {"live neighbours", preprocessingcontig},
};

class NeighbourChains : public BuilderTest {};

// One read whose five k-mers lie in five one-k-mer nodes X, A, B, C, Y:
// nothing splits, X and Y (read ends) are demoted, A, B, C chain. All three
// builders agree here, whatever the order of A, B and C.
TEST_F(NeighbourChains, FiveNodesOfOneReadGiveTheMiddleChainThenTheEnds) {
  for (const Named& b : allthree) {
    for (const std::vector<int>& order : {std::vector<int>{0, 1, 2, 3, 4}, {0, 3, 1, 2, 4}, {2, 4, 3, 0, 1}}) {
      SCOPED_TRACE(std::string(b.name) + " order from " + std::to_string(order[0]));
      names.clear();
      const std::string before = log();
      const auto ks = records(addread("AACCTGA"));
      const auto all = nodesof(ks, {"X", "A", "B", "C", "Y"});
      std::vector<node*> nodepool;
      for (int i : order) nodepool.push_back(all[static_cast<std::size_t>(i)]);
      const auto pool = b.build(nodepool, nodes, contigs);
      // Read ends are demoted from the last in the list to the first.
      const bool xfirst = std::find(order.begin(), order.end(), 0) < std::find(order.begin(), order.end(), 4);
      const lines expected = xfirst ? lines{"ACCTG: A B C", "TGA: Y", "AAC: X"}
                                    : lines{"ACCTG: A B C", "AAC: X", "TGA: Y"};
      EXPECT_EQ(describe(pool), expected);
      EXPECT_EQ(log().substr(before.size()), "cl a 5 cl b 0 cl  5\n");
      EXPECT_EQ(nodepool.size(), 5u);
    }
  }
}

// X splits into two pieces, and B's k-mer was first seen on the other strand
// (read TCAGGTT), so B reads AGG and points back at A as its read-next.
//  - both strands: B joins reversed; chain A B C.
//  - forward strand only: B is refused; A and C are chains of one.
//  - live neighbours: A borders a piece of X and is not linked; the chain
//    starts at B and takes C at its back, reverse-complemented.
TEST_F(NeighbourChains, SwitchesOnOneFixture) {
  struct Expect {
    lines contigs;
    std::string log;
  };
  const std::vector<Expect> expected = {
      {{"ACCTG: A B C", "AAC: X", "TAC: X'", "TGA: Y"}, "cl a 4 cl b 2 cl  6\n"},
      {{"ACC: A", "CTG: C", "AAC: X", "TAC: X'", "TGA: Y", "AGG: B"}, "cl a 4 cl b 2 cl  6\nnotideal= 1\n"},
      {{"CAGG: C B", "AAC: X", "TAC: X'", "TGA: Y", "ACC: A"}, "cl a 4 cl b 2 cl  6\n"},
  };
  for (std::size_t i = 0; i < allthree.size(); ++i) {
    SCOPED_TRACE(allthree[i].name);
    names.clear();
    const std::string before = log();
    read* r1 = addread("AACCTGA");
    read* r2 = addread("TCAGGTT");  // the reverse complement of r1
    kmer* x1 = record(r1, 0, 5);
    kmer* a = record(r1, 1);
    kmer* b = record(r2, 2);
    kmer* c = record(r1, 3);
    kmer* y = record(r1, 4);
    slot(r1, 2, b);
    for (auto [j, k] : {std::pair{0, y}, {1, c}, {3, a}, {4, x1}}) slot(r2, j, k);
    kmer* x2 = record(addread("TAC"), 0, 5);  // with x1: two equal halves, X splits
    node* xn = nodeof({x1, x2}, "X");
    std::vector<node*> nodepool{xn, nodeof({a}, "A"), nodeof({b}, "B"), nodeof({c}, "C"), nodeof({y}, "Y")};
    const auto pool = allthree[i].build(nodepool, nodes, contigs);
    names[x2->node] = "X'";
    EXPECT_EQ(describe(pool), expected[i].contigs);
    EXPECT_EQ(log().substr(before.size()), expected[i].log);
    for (node* n : nodepool) EXPECT_NE(n->fresh, 1);
  }
}

TEST_F(NeighbourChains, EmptyNodeListGivesTheCountLineAndAnEmptyPool) {
  for (const Named& b : allthree) {
    const std::string before = log();
    EXPECT_TRUE(b.build({}, nodes, contigs).empty()) << b.name;
    EXPECT_EQ(log().substr(before.size()), "cl a 0 cl b 0 cl  0\n") << b.name;
  }
}

// Taken (0) and demoted (2) alike: only a free node may enter, and the
// refusal comes before the first node is split.
TEST_F(NeighbourChains, NodesOutsideTheContractAreRefusedBeforeAnyChange) {
  for (const Named& b : allthree) {
    for (const std::int64_t fresh : {0, 2}) {
      SCOPED_TRACE(std::string(b.name) + " fresh " + std::to_string(fresh));
      const auto ks = records(addread("AACCTGA"));
      node* notfree = nodeof({ks[1]});
      notfree->fresh = fresh;
      const std::string before = log();
      EXPECT_THROW(b.build({nodeof({ks[0]}), notfree}, nodes, contigs), Error);
      EXPECT_EQ(ks[0]->node, nullptr);
      EXPECT_EQ(log(), before);
    }
  }
  EXPECT_THROW(npreprocessingcontig({nodeof({})}, nodes, contigs), Error);
}

}  // namespace
}  // namespace lumoro::testing
