#include <gtest/gtest.h>

#include "control/errors.h"
#include "recordfixture.h"
#include "records/contiglink.h"

namespace lumoro::testing {
namespace {

using ScontigTest = RecordTest;

TEST_F(ScontigTest, ConstructorSumsWeightsAndKeepsTheGivenList) {
  struct Case {
    std::vector<std::int64_t> weights;
    std::int64_t sum;
    double weight;
  };
  for (const Case& c : {Case{{3, 4, 5}, 12, 4.0}, Case{{6, 0}, 6, 3.0}, Case{{10, 0, 0, 0}, 10, 2.5}}) {
    auto list = std::make_shared<slotlist>();
    for (std::int64_t w : c.weights) {
      nodeslot* s = slots.make();
      s->weight = w;
      list->push_back(s);
    }
    scontig* x = contigs.make(list, std::string(c.weights.size() + 2, 'A'));
    EXPECT_TRUE(x->sum.isint());
    EXPECT_EQ(x->sum.asint(), c.sum);
    EXPECT_DOUBLE_EQ(x->weight, c.weight);
    EXPECT_EQ(x->nodelist.get(), list.get());
    EXPECT_TRUE(x->fresh);
    EXPECT_EQ(x->id, -1);
    EXPECT_TRUE(x->pre.empty() && x->next.empty() && x->predirection.empty() && x->nextdirection.empty());
    EXPECT_TRUE(x->predistance.isnone() && x->nextdistance.isnone());
  }
}

TEST_F(ScontigTest, NodeListAndSlotsAreSharedWithEveryHolder) {
  auto list = std::make_shared<slotlist>();
  nodepool_t nodepool;
  for (int i = 0; i < 3; ++i) {
    nodepool.push_back(slots.make());
    list->push_back(nodepool.back());
  }
  scontig* c = contigs.make(list, "ACGTA");
  // A slot appended through the caller's list is seen through the record.
  nodeslot* extra = slots.make();
  list->push_back(extra);
  ASSERT_EQ(c->nodelist->size(), 4u);
  EXPECT_EQ((*c->nodelist)[3], extra);
  // A change made through the node pool is seen through the contig.
  nodepool[1]->weight = 42;
  nodepool[1]->contig = c;
  EXPECT_EQ((*c->nodelist)[1]->weight, 42);
  EXPECT_EQ((*c->nodelist)[1]->contig, c);
  // flick reverses the very list the caller holds.
  c->flick();
  EXPECT_EQ((*list)[0], extra);
}

TEST_F(ScontigTest, ReverseAndFlick) {
  scontig* c = make("ACGTN", {1, 1, 1});
  EXPECT_EQ(c->reverse, "NACGT");
  scontig* n = make("AAC");
  linknext(c, n, true);
  std::vector<nodeslot*> before = c->nodelist->tovector();
  c->flick();
  EXPECT_EQ(c->sequence, "NACGT");
  EXPECT_EQ(c->reverse, "ACGTN");
  EXPECT_EQ(c->nodelist->front(), before.back());
  // Links stay as they were: the caller rewrites them.
  ASSERT_EQ(c->next.size(), 1u);
  EXPECT_EQ(c->next[0], n);
  c->flick();
  EXPECT_EQ(c->sequence, "ACGTN");
  EXPECT_EQ(c->reverse, "NACGT");
  EXPECT_EQ(c->nodelist->tovector(), before);
}

TEST_F(ScontigTest, ColourSpaceReverseIsAPlainReversal) {
  for (char b : {'A', 'C', 'G', 'T'}) params().rdna[static_cast<unsigned char>(b)] = b;
  EXPECT_EQ(getreverse("ACGTT"), "TTGCA");
}

TEST_F(ScontigTest, BadInputsGiveClearErrors) {
  EXPECT_THROW(contigs.make(std::make_shared<slotlist>(), "ACGT"), Error);
  EXPECT_THROW(contigs.make(nullptr, "ACGT"), Error);
  // Slot weights whose sum would pass the 64-bit range, or a negative one.
  for (const auto& weights : {std::vector<std::int64_t>{INT64_MAX, 1}, {5, -1}}) {
    auto list = std::make_shared<slotlist>();
    for (std::int64_t w : weights) {
      nodeslot* s = slots.make();
      s->weight = w;
      list->push_back(s);
    }
    EXPECT_THROW(contigs.make(list, "AAA\r"), Error);
  }
  try {
    getreverse("ACXG");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("'X'"), std::string::npos);
  }
}

TEST_F(ScontigTest, FindpairFindsTheFirstMatchingLinkByIdentity) {
  scontig* a = make("ACGT");
  scontig* b = make("ACGT");  // same letters, another record
  scontig* c = make("GGGA");
  struct Case {
    std::vector<scontig*> fl;
    flaglist sl;
    scontig* fo;
    bool so;
    std::int64_t want;
  };
  const Case cases[] = {
      {{}, {}, a, true, -1},
      {{a, c, a}, {true, false, true}, a, true, 0},
      {{c, a, a}, {false, false, true}, a, true, 2},
      {{a}, {false}, a, true, -1},
      {{a}, {true}, b, true, -1},
      {{c, c}, {false, true}, c, true, 1},
  };
  for (const Case& k : cases) EXPECT_EQ(findpair(k.fl, k.sl, k.fo, k.so), k.want);
  // A circular contig finds itself in its own lists.
  linknext(a, a, true);
  EXPECT_EQ(findpair(a->pre, a->predirection, a, true), 0);
}

}  // namespace
}  // namespace lumoro::testing
