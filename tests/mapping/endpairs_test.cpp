#include "mapping/endpairs.h"

#include <gtest/gtest.h>

#include "control/errors.h"
#include "mapping/maphits.h"
#include "mappingtesting.h"

namespace lumoro::testing {
namespace {

using strings = std::vector<std::string>;

class EndPairs : public MappingTest {
 protected:
  void SetUp() override {
    MappingTest::SetUp();
    params().k_mer = 4;
    pool = targets({"AAAAAAAAAA", "CCCCCCCCCC", "GGGGGGGGGG"});
  }
  maphit hit(std::size_t t, std::int64_t offset, bool orientation = true) {
    maphit h;
    h.target = pool[t];
    h.offset = offset;
    h.orientation = orientation;
    return h;
  }
  // A pair entry's single hit as "<target>/<offset>/<orientation>".
  std::string one(const snode* s) {
    return hits(std::vector<maphit>{singlehit(s->contiginfo, "entry", 0)}, pool).at(0);
  }
  std::vector<contig*> pool;
};

TEST_F(EndPairs, EndQueriesAreTheFirstAndLastKmers) {
  struct Case {
    const char* sequence;
    const char* head;
    const char* tail;
  };
  const Case cases[] = {
      {"ACGTTGCA", "ACGT", "TGCA"},
      {"ACGT", "ACGT", "ACGT"},  // exactly k_mer: the same text twice
      {"ACG", "ACG", "ACG"},     // shorter: the whole sequence
      {"", "", ""},
  };
  arena<snode> made;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence);
    snode* h = extractnode(c.sequence, false, made);
    snode* t = extractnode(c.sequence, true, made);
    EXPECT_EQ(*h->sequence, c.head);
    EXPECT_EQ(*t->sequence, c.tail);
    EXPECT_NE(h, t);
    EXPECT_EQ(h->weight, 0);
    EXPECT_TRUE(std::holds_alternative<nodeplace>(t->contiginfo));
  }
  sread piece("TTTTACGTGG");
  std::vector<sread*> pieces{&piece, &piece};
  const auto ends = makeendnodepool(pieces, made);
  ASSERT_EQ(ends.size(), 4u);
  EXPECT_EQ(*ends[0]->sequence, "TTTT");
  EXPECT_EQ(*ends[1]->sequence, "GTGG");
  EXPECT_EQ(*ends[2]->sequence, "TTTT");
  EXPECT_NE(ends[0], ends[2]);
  // k_mer is read at every call.
  params().k_mer = 2;
  EXPECT_EQ(*extractnode(pool[0], true, made)->sequence, "AA");
}

// Four sequences: one hit at each end; a tail without hits; two head hits
// and three tail hits; one head hit and two tail hits.
TEST_F(EndPairs, ReductionPairsEveryHeadHitWithEveryTailHit) {
  std::vector<sread*> owners{sreads.make("R0"), sreads.make("R1"), sreads.make("R2"),
                             sreads.make("R3")};
  auto q = queries({"h0", "t0", "h1", "t1", "h2", "t2", "h3", "t3"});
  q[0]->contiginfo = std::vector<maphit>{hit(0, 1)};
  q[1]->contiginfo = std::vector<maphit>{hit(1, 2, false)};
  q[2]->contiginfo = std::vector<maphit>{hit(0, 3)};
  q[3]->contiginfo = std::vector<maphit>{};
  q[4]->contiginfo = std::vector<maphit>{hit(0, 4), hit(1, 5)};
  q[5]->contiginfo = std::vector<maphit>{hit(2, 6), hit(2, 7), hit(2, 8)};
  q[6]->contiginfo = std::vector<maphit>{hit(1, 9)};
  q[7]->contiginfo = std::vector<maphit>{hit(0, 10), hit(1, 11)};

  auto [pairs, pairowners] = preprocessingmatepseudo(q, owners, snodes);

  ASSERT_EQ(pairs.size(), 18u);
  ASSERT_EQ(pairowners.size(), 9u);
  // One hit each: the end queries themselves, now holding their single hit.
  EXPECT_EQ(pairs[0], q[0]);
  EXPECT_EQ(pairs[1], q[1]);
  EXPECT_EQ(one(pairs[0]), "0/1/1");
  EXPECT_EQ(one(pairs[1]), "1/2/0");
  EXPECT_EQ(pairowners[0], owners[0]);
  // Two by three: head hits outer, tail hits inner, new records.
  strings got;
  for (std::size_t k = 1; k < 7; ++k) {
    EXPECT_EQ(pairowners[k], owners[2]);
    EXPECT_EQ(*pairs[2 * k]->sequence, "h2");
    EXPECT_EQ(*pairs[2 * k + 1]->sequence, "t2");
    got.push_back(one(pairs[2 * k]) + " " + one(pairs[2 * k + 1]));
  }
  EXPECT_EQ(got, (strings{"0/4/1 2/6/1", "0/4/1 2/7/1", "0/4/1 2/8/1", "1/5/1 2/6/1",
                          "1/5/1 2/7/1", "1/5/1 2/8/1"}));
  // One by two: new records too, the head query keeps its one-hit tuple.
  EXPECT_EQ(pairowners[7], owners[3]);
  EXPECT_EQ(pairowners[8], owners[3]);
  EXPECT_NE(pairs[14], q[6]);
  EXPECT_EQ(one(pairs[17]), "1/11/1");
  EXPECT_EQ(std::get<std::vector<maphit>>(q[6]->contiginfo).size(), 1u);
  // 2 per pair of new records: 12 + 4.
  EXPECT_EQ(log(), "multi number 16\n");

  // The twin without owners makes the same pairs and prints nothing.
  auto again = queries({"h2", "t2"});
  again[0]->contiginfo = std::vector<maphit>{hit(0, 4), hit(1, 5)};
  again[1]->contiginfo = std::vector<maphit>{hit(2, 6), hit(2, 7), hit(2, 8)};
  EXPECT_EQ(preprocessingmatepair(again, snodes).size(), 12u);
  EXPECT_EQ(log(), "multi number 16\n");
}

TEST_F(EndPairs, OneHitEachCountsNothing) {
  std::vector<contig*> owners{pool[0]};
  auto q = queries({"h", "t"});
  q[0]->contiginfo = std::vector<maphit>{hit(0, 1)};
  q[1]->contiginfo = std::vector<maphit>{hit(0, 5)};
  auto r = preprocessingmatepseudo(q, owners, snodes);
  EXPECT_EQ(r.hitpairpool, q);
  EXPECT_EQ(r.hitpairowners, owners);
  EXPECT_EQ(log(), "multi number 0\n");

  std::vector<contig*> none;
  auto empty = preprocessingmatepseudo(std::vector<snode*>{}, none, snodes);
  EXPECT_TRUE(empty.hitpairpool.empty());
  EXPECT_TRUE(empty.hitpairowners.empty());
  EXPECT_EQ(log(), "multi number 0\nmulti number 0\n");
}

TEST_F(EndPairs, BrokenInputsAreRefusedBeforeAnyChange) {
  std::vector<contig*> owners{pool[0], pool[1]};
  auto q = queries({"h0", "t0", "h1", "t1"});
  q[0]->contiginfo = std::vector<maphit>{hit(0, 1)};
  q[1]->contiginfo = std::vector<maphit>{hit(0, 5)};
  q[2]->contiginfo = std::vector<maphit>{hit(0, 1)};
  // q[3] never mapped
  try {
    preprocessingmatepseudo(q, owners, snodes);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "end query 3 holds no hit tuple: it was never mapped");
  }
  EXPECT_TRUE(std::holds_alternative<std::vector<maphit>>(q[0]->contiginfo));

  q[3]->contiginfo = std::vector<maphit>{};
  std::vector<snode*> odd(q.begin(), q.begin() + 3);
  EXPECT_THROW(preprocessingmatepseudo(odd, owners, snodes), Error);
  std::vector<contig*> one{pool[0]};
  EXPECT_THROW(preprocessingmatepseudo(q, one, snodes), Error);
  EXPECT_TRUE(std::holds_alternative<std::vector<maphit>>(q[0]->contiginfo));
  EXPECT_EQ(log(), "");

  // A reduced entry is refused as a tuple, and a tuple as a single hit.
  preprocessingmatepseudo(q, owners, snodes);
  EXPECT_THROW(hittuple(q[0]->contiginfo, "q", 0), Error);
  EXPECT_THROW(singlehit(q[2]->contiginfo, "q", 2), Error);
  EXPECT_EQ(hitcontig(singlehit(q[0]->contiginfo, "q", 0)), pool[0]);
  EXPECT_EQ(hitorientation(singlehit(q[0]->contiginfo, "q", 0)), 1);
}

}  // namespace
}  // namespace lumoro::testing
