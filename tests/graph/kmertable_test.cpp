/*
 * Tests the k-mer table builders and what reads and nodes keep of them. Each test makes reads in
 * the fixture's arena, runs a builder over them, and compares the returned records through
 * describe, which also checks that every record starts with direction 1, fresh and in no node.
 * slots shows which record each k-mer position of a read points to. Later tests cover the read-end
 * nodes that readsetkmer and readsetkmer2 return once nodes are made over records, and
 * releasekmers emptying the k-mer arena.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/errors.h"
#include "graph/kmertable.h"
#include "graphtesting.h"

namespace lumoro {
namespace {

class KmerTable : public testing::GraphTest {
 protected:
  std::vector<read*> makereads(const std::vector<std::pair<std::string, std::int64_t>>& texts) {
    std::vector<read*> pool;
    // The order of `texts` fixes each read's position, which describe reports as readnumber.
    for (const auto& [s, w] : texts) pool.push_back(reads.make(s, w));
    return pool;
  }
  struct Seen {
    std::string text;
    std::size_t readnumber;
    std::int64_t index, weight;
    bool operator==(const Seen&) const = default;
  };
  // Each record's read is found by scanning `rp`, so its position can be compared instead of a
  // pointer.
  std::vector<Seen> describe(const std::vector<kmer*>& pool, const std::vector<read*>& rp) {
    std::vector<Seen> got;
    for (kmer* k : pool) {
      std::size_t r = 0;
      while (rp[r] != k->read) ++r;
      got.push_back({k->sequence(), r, k->index, k->weight});
      EXPECT_EQ(k->direction, 1);
      EXPECT_TRUE(k->fresh);
      EXPECT_EQ(k->node, nullptr);
    }
    return got;
  }
  static std::vector<std::string> slots(const read* r) {
    std::vector<std::string> texts;
    // A null slot shows as "(none)".
    for (const kmer* k : r->kmerlist) texts.push_back(k ? k->sequence() : "(none)");
    return texts;
  }
  arena<read> reads;
  arena<kmer> kmers;
};

TEST_F(KmerTable, BothStrandsShareOneRecord) {
  params().k_mer = 3;
  auto rp = makereads({{"ACGTT", 1}, {"AACGG", 2}});
  // Both builders must give the same records and slots.
  for (auto build : {sbuilddozerur, sbuilddozerur2}) {
    auto pool = build(rp, kmers);
    // Weights add over both strands: ACG gets 1 from ACG and 1 from CGT in ACGTT, plus 2 from ACG
    // in AACGG, giving 4; GTT gets 1 from ACGTT plus 2 from AAC in AACGG, giving 3.
    EXPECT_EQ(describe(pool, rp),
              (std::vector<Seen>{{"ACG", 0, 0, 4}, {"GTT", 0, 2, 3}, {"CGG", 1, 2, 2}}));
    EXPECT_EQ(slots(rp[0]), (std::vector<std::string>{"ACG", "ACG", "GTT"}));
    EXPECT_EQ(slots(rp[1]), (std::vector<std::string>{"GTT", "ACG", "CGG"}));
    EXPECT_EQ(rp[1]->kmerlist[1], pool[0]);  // the very record, not a copy
  }
}

TEST_F(KmerTable, StrandSpecificKeepsBothStrands) {
  params().k_mer = 3;
  auto rp = makereads({{"ACGTT", 1}, {"AACGG", 2}});
  // Without strand merging, ACG's weight is only 1 + 2 = 3, and CGT and AAC get records of their
  // own.
  auto pool = sbuilddozerurtrans(rp, kmers);
  EXPECT_EQ(describe(pool, rp), (std::vector<Seen>{{"ACG", 0, 0, 3},
                                                   {"CGT", 0, 1, 1},
                                                   {"GTT", 0, 2, 1},
                                                   {"AAC", 1, 0, 2},
                                                   {"CGG", 1, 2, 2}}));
  EXPECT_EQ(slots(rp[1]), (std::vector<std::string>{"AAC", "ACG", "CGG"}));
}

TEST_F(KmerTable, WeightsOfPalindromesAndOppositeStrands) {
  params().k_mer = 4;
  // ACGT is its own reverse complement: one record, each occurrence once.
  auto rp = makereads({{"ACGT", 1}, {"ACGT", 3}});
  EXPECT_EQ(describe(sbuilddozerur(rp, kmers), rp), (std::vector<Seen>{{"ACGT", 0, 0, 4}}));
  rp = makereads({{"ACGT", 1}, {"ACGT", 3}});
  EXPECT_EQ(describe(sbuilddozerurtrans(rp, kmers), rp), (std::vector<Seen>{{"ACGT", 0, 0, 4}}));

  // One k-mer read on both strands, weights 7 and 3.
  rp = makereads({{"AACC", 7}, {"GGTT", 3}});
  // AACC and GGTT are reverse complements, so one record holds 7 + 3 = 10.
  EXPECT_EQ(describe(sbuilddozerur(rp, kmers), rp), (std::vector<Seen>{{"AACC", 0, 0, 10}}));
  EXPECT_EQ(describe(sbuilddozerurtrans(rp, kmers), rp),
            (std::vector<Seen>{{"AACC", 0, 0, 7}, {"GGTT", 1, 0, 3}}));
}

TEST_F(KmerTable, ShortReadsGetNoRecordAndNoSlot) {
  params().k_mer = 4;
  // ACG is shorter than k_mer 4, so it gets neither a record nor slots; TTTTT yields a single
  // record.
  auto rp = makereads({{"ACG", 1}, {"TTTTT", 1}});
  auto pool = sbuilddozerur(rp, kmers);
  EXPECT_EQ(pool.size(), 1u);
  EXPECT_TRUE(rp[0]->kmerlist.empty());
  EXPECT_TRUE(sbuilddozerur({}, kmers).empty());
  EXPECT_TRUE(readsetkmer({}).empty());
}

TEST_F(KmerTable, ReadEndNodes) {
  params().k_mer = 3;
  auto rp = makereads({{"ACGTT", 1}, {"AACGG", 2}, {"TTT", 1}});
  auto pool = sbuilddozerur(rp, kmers);
  arena<node> nodes;
  std::vector<node*> own;
  ASSERT_EQ(pool.size(), 4u);
  // TTT's record is left in no node: its read's ends have none.
  for (kmer* k : std::vector<kmer*>(pool.begin(), pool.begin() + 3)) {
    // Each node gets one record and reducekmer before the read ends are asked for.
    node* n = nodes.make(std::make_shared<kmerlist_t>(kmerlist_t{k}));
    n->reducekmer();
    own.push_back(n);
  }
  // Two entries per read, for its first and last k-mer: ACGTT gives ACG and GTT, AACGG gives AAC
  // (held by the GTT record) and CGG, and TTT's record lies in no node, so it gives null twice.
  std::vector<node*> expected{own[0], own[1], own[1], own[2], nullptr, nullptr};
  EXPECT_EQ(readsetkmer(rp), expected);
  EXPECT_EQ(readsetkmer2(rp), expected);
}

TEST_F(KmerTable, ReadEndNodesOfAReadWithoutKmersFail) {
  params().k_mer = 4;
  // Both fail for a read shorter than k_mer, and for a read that no builder has filled.
  for (auto ends : {readsetkmer, readsetkmer2}) {
    auto shortread = makereads({{"ACGTA", 1}, {"ACG", 1}});
    sbuilddozerur(shortread, kmers);
    EXPECT_THROW(ends(shortread), Error);
    auto unfilled = makereads({{"ACGTA", 1}});
    EXPECT_THROW(ends(unfilled), Error);
  }
}

TEST_F(KmerTable, ReleasedKmersLeaveNodesTheirLettersAndReadsNoSlots) {
  params().k_mer = 3;
  auto rp = makereads({{"ACGTT", 1}, {"AACGG", 2}});
  auto pool = sbuilddozerur(rp, kmers);
  arena<node> nodes;
  // The sequence and weight set on `a` must survive the release.
  node* a = nodes.make(std::make_shared<kmerlist_t>(kmerlist_t{pool[0], pool[1]}));
  node* b = nodes.make(std::make_shared<kmerlist_t>(kmerlist_t{pool[2]}));
  a->sequence = "ACG";
  a->weight = 7;
  releasekmers(nodes, rp, kmers);
  EXPECT_EQ(kmers.size(), 0u);
  for (node* n : {a, b}) {
    ASSERT_TRUE(n->kmerlist);
    // The node keeps its list object, only emptied.
    EXPECT_TRUE(n->kmerlist->empty());
  }
  EXPECT_EQ(a->sequence, "ACG");
  EXPECT_EQ(a->weight, 7);
  for (read* r : rp) {
    EXPECT_TRUE(r->kmerlist.empty());
    EXPECT_EQ(r->kl, 3);
  }
  EXPECT_EQ(rp[1]->sequence, "AACGG");
}

}  // namespace
}  // namespace lumoro
