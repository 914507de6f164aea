// Reads, slim reads and k-mer records.
#include <gtest/gtest.h>

#include "control/errors.h"
#include "recordfixture.h"
#include "records/kmer.h"
#include "records/read.h"

namespace lumoro::testing {
namespace {

using ReadsTest = RecordTest;

TEST_F(ReadsTest, ReadRecords) {
  read r("ACGTT");
  EXPECT_EQ(r.reverse, "AACGT");
  EXPECT_EQ(r.kl, 3);
  EXPECT_EQ(r.weight, 1);
  EXPECT_EQ(r.kmerlist, (std::vector<kmer*>{nullptr, nullptr, nullptr}));
  struct Case {
    std::int64_t i;
    const char* seq;
    const char* rev;
  };
  for (const Case& c : {Case{0, "ACG", "CGT"}, Case{1, "CGT", "ACG"}, Case{2, "GTT", "AAC"}}) {
    EXPECT_EQ(r.kmersequence(c.i), c.seq);
    EXPECT_EQ(r.kmerreverse(c.i), c.rev);
  }
  EXPECT_THROW(r.kmersequence(3), Error);
  EXPECT_THROW(r.kmerreverse(-1), Error);

  read w("ACG", 7);
  EXPECT_EQ(w.kl, 1);
  EXPECT_EQ(w.weight, 7);
  EXPECT_EQ(w.kmerlist.size(), 1u);
  EXPECT_EQ(read("AC").kl, 0);
  setk(4);
  read shortread("AC");
  EXPECT_EQ(shortread.kl, -1);
  EXPECT_TRUE(shortread.kmerlist.empty());
  // kl keeps the k_mer of construction.
  EXPECT_EQ(r.kl, 3);

  sread s("ACGTTA");
  EXPECT_EQ(s.kl, 3);
  setk(3);
  EXPECT_EQ(sread("ACGTTA").kl, 4);

  for (char b : {'A', 'C', 'G', 'T'}) params().rdna[static_cast<unsigned char>(b)] = b;
  EXPECT_EQ(read("ACGTT").reverse, "TTGCA");
}

TEST_F(ReadsTest, KmerCutsItsLettersFromTheRead) {
  read r("ACGTA");
  r.weight = 2;
  kmer k(&r, 1);
  EXPECT_EQ(k.index, 1);
  EXPECT_TRUE(k.fresh);
  EXPECT_EQ(k.direction, 1);
  EXPECT_EQ(k.weight, 2);
  EXPECT_EQ(k.node, nullptr);
  struct Case {
    std::int64_t i;
    std::int64_t direction;
    const char* seq;
    const char* rev;
    const char* getseq;
    const char* getrev;
  };
  const Case cases[] = {
      {1, 1, "CGT", "ACG", "CGT", "ACG"}, {1, 0, "CGT", "ACG", "ACG", "CGT"},
      {1, 7, "CGT", "ACG", "CGT", "ACG"}, {2, 1, "GTA", "TAC", "GTA", "TAC"},
      {0, 1, "ACG", "CGT", "ACG", "CGT"},
  };
  for (const Case& c : cases) {
    kmer x(&r, c.i);
    x.direction = c.direction;
    EXPECT_EQ(x.sequence(), c.seq);
    EXPECT_EQ(x.reverse(), c.rev);
    EXPECT_EQ(x.getsequence(), c.getseq);
    EXPECT_EQ(x.getreverse(), c.getrev);
  }
  EXPECT_THROW(kmer(&r, 3).sequence(), Error);
}

// The record keeps its position and direction in narrow fields: a position
// it cannot hold is refused, and a flag keeps its truth and small values.
TEST_F(ReadsTest, KmerNarrowFields) {
  read r("ACGTA");
  EXPECT_THROW(kmer(&r, std::int64_t{1} << 31), Error);
  EXPECT_THROW(kmer(&r, -(std::int64_t{1} << 32)), Error);
  for (int f : {0, 1, 2, -1}) EXPECT_EQ(kmer::flag(f), f);
  const std::int64_t wide[] = {256, -256, std::int64_t{1} << 40, 1000};
  for (std::int64_t f : wide) EXPECT_NE(kmer::flag(f), 0) << f;
}

TEST_F(ReadsTest, SeedBlocksAndWeights) {
  setk(5);
  read r("ACGTA");
  kmer k(&r, 0);
  k.direction = 0;  // the argument alone decides
  EXPECT_THROW(k.getseedsequencelist(), Error);  // i_mer unset
  params().i_mer = 2;
  EXPECT_EQ(k.getseedsequencelist(), (std::vector<std::string>{"AC0", "GT1"}));
  EXPECT_EQ(k.getseedsequencelist(false), (std::vector<std::string>{"TA0", "CG1"}));
  params().p_mer = 2;
  EXPECT_EQ(k.getseedsequencelist().back(), "A2");
  params().i_mer = 0;
  EXPECT_EQ(k.getseedsequencelist(), (std::vector<std::string>{"0", "1", "2"}));
  params().i_mer = 2;
  params().p_mer = 10;
  auto blocks = k.getseedsequencelist();
  ASSERT_EQ(blocks.size(), 11u);
  EXPECT_EQ(blocks.back(), "10");

  params().kmerweightlist.assign(1000, 1);
  std::string longer(1003, 'A');
  read lr(longer);
  EXPECT_EQ(kmer(&lr, 998).getweight().size(), 2u);
  EXPECT_EQ(kmer(&lr, 3).getweight().size(), 5u);
}

}  // namespace
}  // namespace lumoro::testing
