#include "records/nodepositions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "control/errors.h"
#include "records/recordfixture.h"

namespace lumoro::testing {
namespace {

class NodePositionsTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    setk(5);
  }
  scontig* make(const std::string& name, const std::string& sequence) {
    scontig* c = RecordTest::make(sequence);
    names[c] = name;
    return c;
  }
  contig* makenode(const std::string& sequence) {
    node* n = nodes.make();
    n->sequence = sequence;
    n->weight = 1;
    return nodecontigs.make(n);
  }
  // "A0 A1 B0": the recorded contig and position of each slot of c.
  std::string places(scontig* c) {
    std::string s;
    for (nodeslot* slot : *c->nodelist) {
      if (!s.empty()) s += ' ';
      s += slot->contig ? names[slot->contig] + std::to_string(*slot->index) : "-";
    }
    return s;
  }

  std::map<const scontig*, std::string> names;
  arena<node> nodes;
  arena<contig> nodecontigs;
};

TEST_F(NodePositionsTest, EverySlotNamesItsContigAndPosition) {
  scontig* a = make("A", "ACGTACG");   // 3 slots
  scontig* b = make("B", "TTTTT");     // 1 slot
  std::vector<scontig*> pool{a, b};
  EXPECT_EQ(&ssetnodeinfo(pool), &pool);
  EXPECT_EQ(places(a), "A0 A1 A2");
  EXPECT_EQ(places(b), "B0");

  // A slot in two lists, and twice in one list: the last write wins.
  nodeslot* shared = (*a->nodelist)[0];
  b->nodelist->push_back(shared);
  a->nodelist->push_back(shared);
  ssetnodeinfo(pool);
  EXPECT_EQ(shared->contig, b);
  EXPECT_EQ(*shared->index, 1);

  // A dropped contig's slots keep naming it.
  std::vector<scontig*> onlyb{b};
  ssetnodeinfo(onlyb);
  EXPECT_EQ((*a->nodelist)[1]->contig, a);
  std::vector<scontig*> empty;
  EXPECT_EQ(&ssetnodeinfo(empty), &empty);
}

TEST_F(NodePositionsTest, PositionsFollowGrowthAtBothEnds) {
  // P -> C -> N in a chain; C absorbs both, growing at its start and end.
  scontig* p = make("P", "GGAGTAC");  // 3 slots
  scontig* c = make("C", "GTACCAT");  // 3 slots, overlaps P by 4 letters
  scontig* n = make("N", "CCATTG");   // 2 slots
  linkpre(c, p, true);
  linknext(c, n, true);
  std::vector<scontig*> pool{c, p, n};
  ssetnodeinfo(pool);
  nodeslot* firstofc = (*c->nodelist)[0];
  nodeslot* firstofn = (*n->nodelist)[0];
  ASSERT_TRUE(c->extendnext(c));
  ASSERT_TRUE(c->extendpre(c));
  std::vector<scontig*> merged{c};
  EXPECT_EQ(c->sequence.view(), "GGAGTACCATTG");
  // Stale until the next placement.
  EXPECT_EQ(*firstofc->index, 0);
  EXPECT_EQ(firstofn->contig, n);
  ssetnodeinfo(merged);
  EXPECT_EQ(places(c), "C0 C1 C2 C3 C4 C5 C6 C7");
  EXPECT_EQ(*firstofc->index, 3);
  EXPECT_EQ(firstofn->contig, c);
  EXPECT_EQ(*firstofn->index, 6);
}

TEST_F(NodePositionsTest, NodeContigsGetPlaces) {
  contig* a = makenode("ACGTA");
  std::vector<contig*> pool{a};
  EXPECT_EQ(&setnodeinfo(pool), &pool);
  node* n = std::get<node*>((*a->nodelist)[0]);
  const auto& place = std::get<nodeplace>(n->contiginfo);
  EXPECT_EQ(std::get<contig*>(place.contig), a);
  EXPECT_EQ(*place.index, 0);
}

TEST_F(NodePositionsTest, ReverseComplementFollowsTheTable) {
  params().reset();
  EXPECT_EQ(getreverse(""), "");
  EXPECT_EQ(getreverse("ACGTN"), "NACGT");
  EXPECT_EQ(getreverse(getreverse("GATTACA")), "GATTACA");
  for (char ch : {'A', 'C', 'G', 'T'}) params().rdna[static_cast<unsigned char>(ch)] = ch;
  EXPECT_EQ(getreverse("ACGTN"), "NTGCA");
  EXPECT_THROW(getreverse("ACgT"), Error);
}

}  // namespace
}  // namespace lumoro::testing
