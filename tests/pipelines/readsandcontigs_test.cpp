// The read-length check, the k-mer positions and the coverage estimate.
#include <gtest/gtest.h>

#include <string>

#include "control/errors.h"
#include "control/parameters.h"
#include "pipelines/readsandcontigs.h"
#include "pipelinetesting.h"

namespace lumoro {
namespace {

using testing::PipelineTest;

class ReadsAndContigs : public PipelineTest {};

TEST_F(ReadsAndContigs, LengthCheckAndKmerPositions) {
  // With k_mer 40 every read must hold at least 40 letters to pass the check.
  params().k_mer = 40;
  readfigures f = checkreadlengths(ReadPool{std::string(100, 'A'), std::string(100, 'C'),
                                            std::string(80, 'G')});
  EXPECT_EQ(f.rl, 3);
  EXPECT_EQ(f.readlength, 80) << "the last read's length, not the longest";
  // Summed k-mer positions over the reads: (100-40+1) + (100-40+1) + (80-40+1) = 61 + 61 + 41 =
  // 163.
  EXPECT_EQ(f.lkl, 163);
  // A read of exactly k_mer letters passes; one letter less stops the run.
  EXPECT_EQ(checkreadlengths(ReadPool{std::string(40, 'A')}).lkl, 1);
  // The short read comes second, so the check goes on past a passing first read and reaches every
  // read.
  EXPECT_THROW(checkreadlengths(ReadPool{std::string(50, 'A'), std::string(39, 'A')}), RunStop);
  // An empty pool stops the run too, with the same message as a short read.
  EXPECT_THROW(checkreadlengths(ReadPool{}), RunStop);
  // Two identical lines: one from the pool with the 39-letter read and one from the empty pool.
  EXPECT_EQ(console(),
            "The -k is larger than the length of read, so retry with a smaller number.\n"
            "The -k is larger than the length of read, so retry with a smaller number.\n");
}

TEST_F(ReadsAndContigs, CoverageEstimateRoundsUp) {
  struct Case {
    std::int64_t lkl, nl, want;
  };
  // Each case is lkl / nl rounded up: 163/50 = 3.26 gives 4, 150/50 = 3 exactly stays 3, and 1/590
  // gives 1, not 0.
  for (const Case& c : {Case{163, 50, 4}, Case{150, 50, 3}, Case{1, 590, 1}}) {
    arena<nodeslot> slots;
    arena<scontig> contigs;
    // The step makes nl node slots and one contig listing all of them, so nl is the node count the
    // estimate divides by.
    auto step = [&](const ReadPool&, arena<nodeslot>& s, arena<scontig>& cs) {
      contigset set;
      auto list = std::make_shared<slotlist>();
      for (std::int64_t i = 0; i < c.nl; ++i) {
        set.nodepool.push_back(s.make());
        list->push_back(set.nodepool.back());
      }
      set.contigpool.push_back(cs.make(list, std::string(static_cast<std::size_t>(c.nl) + 10, 'A')));
      return set;
    };
    readfigures f{3, 80, c.lkl};
    ReadPool none;
    contigset set = initialcontigs(none, f, step, slots, contigs);
    EXPECT_EQ(params().idealnumber.asint(), c.want) << c.lkl << "/" << c.nl;
    // Though the step filled its pool with nl slots, the set handed back has an empty node pool.
    EXPECT_TRUE(set.nodepool.empty());
  }
}

TEST_F(ReadsAndContigs, ListInputKeepsEachLibraryApart) {
  writepairs("a", 2, 30, 100, 10);
  writepairs("b", 3, 30, 100, 10, 100);
  ValueList i1{path("a_1.fq"), path("b_1.fq")}, i2{path("a_2.fq"), path("b_2.fq")};
  params().infile1 = i1;
  params().infile2 = i2;
  libraryreads r = readlibraries(i1, i2);
  // Sizes count reads, two per pair: library a gives 4 and library b gives 6.
  EXPECT_EQ(r.librarysizes, (std::vector<std::size_t>{4, 6}));
  ASSERT_EQ(r.readpool.size(), 10u);
  EXPECT_EQ(r.readpool[0], genome.substr(0, 30)) << "mates adjacent, -i1 mate first";
  EXPECT_EQ(r.readpool[4], genome.substr(100, 30)) << "library b after library a";

  // Without mate files every library is read single.
  params().infile2 = Value();
  // Read single, each library gives only its -i1 reads: 2 for a and 3 for b.
  libraryreads s = readlibraries(i1, Value());
  EXPECT_EQ(s.librarysizes, (std::vector<std::size_t>{2, 3}));
  EXPECT_EQ(s.readpool.size(), 5u);
}

}  // namespace
}  // namespace lumoro
