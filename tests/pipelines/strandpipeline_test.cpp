// The strand-specific pipeline (p_number 5) in the process, with the
// companion library: its log lines in order, the estimate, the exchange
// files under outname, strand-specific contigs, and read-bridge linking
// that finds its reads (the node slots are placed before it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "alternativetesting.h"
#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "pipelines/strandpipeline.h"

namespace lumoro {
namespace {

using testing::labelled;
using testing::valueof;
using Strings = std::vector<std::string>;

class StrandPipeline : public testing::AlternativeTest {
 protected:
  std::vector<std::string> exchangefiles() const {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("outsystemfilec", 0) == 0) r.push_back(n.substr(0, 15));
    }
    std::sort(r.begin(), r.end());
    return r;
  }
};

TEST_F(StrandPipeline, LogLinesEstimateAndStrandSpecificContigs) {
  params().k_mer = 21;
  writereads("reads.fa", 60, 6, true);
  {
    // A longer first read: "readlength" reports it.
    const std::string all = testing::readfile(path("reads.fa"));
    std::ofstream f(path("reads.fa"), std::ios::binary);
    f << ">first\n" << genome.substr(10, 90) << "\n" << all;
  }
  fdenovoassemblytrans(Value(path("reads.fa")), Value());
  const std::string text = log();
  // The linking pass of phase 5 alone logs "link contig dg:": nothing
  // relinks the pool between read-bridge linking and the final pass.
  EXPECT_EQ(labelled(text, {"initial phase:", "phase1 preprocessingcontigpc:", "rl", "readlength",
                            "kmer pool number", "nl", "idealnumber", "number contig:", "phase5 extendcontig:",
                            "link contig dg:", "phase6 assemblecontig:", "sixth contig set: materead",
                            "final contig set:"}),
            (Strings{"initial phase:", "phase1 preprocessingcontigpc:", "rl", "readlength",
                     "kmer pool number", "nl", "idealnumber", "number contig:", "phase5 extendcontig:",
                     "link contig dg:", "phase6 assemblecontig:", "sixth contig set: materead",
                     "final contig set:"}))
      << text;
  EXPECT_NE(text.find("\nsixth contig set: materead\n"), std::string::npos);
  EXPECT_EQ(params().i_mer.asint(), 10);
  EXPECT_EQ(params().m_mer.asint(), 11);

  const Strings reads = sequences("reads.fa");
  std::size_t letters = 0;
  for (const auto& r : reads) letters += r.size();
  const std::size_t lkl = letters - reads.size() * 20;
  EXPECT_EQ(valueof(text, "rl"), std::to_string(reads.size()));
  EXPECT_EQ(valueof(text, "readlength"), "90");
  EXPECT_EQ(valueof(text, "kmer pool number"), std::to_string(lkl));
  const double nl = std::stod(valueof(text, "nl"));
  const auto ideal = static_cast<long long>(std::ceil(static_cast<double>(lkl) / nl));
  EXPECT_EQ(valueof(text, "idealnumber"), std::to_string(ideal));
  EXPECT_EQ(totext(params().idealnumber), std::to_string(ideal));

  // Reads on both strands: each strand assembled apart, both in the file.
  bool forward = false, backward = false;
  for (const auto& s : sequences("out_contig.fasta")) {
    EXPECT_TRUE(oneither(s)) << s;
    if (s.size() > genome.size() / 2) (onforward(s) ? forward : backward) = true;
  }
  EXPECT_TRUE(forward && backward);
  // The exchange files lie in the working directory under outname.
  EXPECT_EQ(exchangefiles(), (Strings{"outsystemfilec1", "outsystemfilec2", "outsystemfilec3",
                                      "outsystemfilec4", "outsystemfilec5"}));
  // The progress lines are the log's; the console has only the steps' own.
  EXPECT_EQ(console().find("phase"), std::string::npos);
}

TEST_F(StrandPipeline, ContigsAroundARepeatKeepEveryLetter) {
  // A R BC R D: reads of 100 letters span R, so read-bridge linking (its
  // slots placed) links A both to R and to BC and joins nothing. Slot
  // positions one short per initial contig would join across R with a
  // letter no read holds; the final pass merging along a read-gap link as
  // along an overlap would drop letters. Either way a contig would leave
  // the genome.
  repeatgenome();
  params().k_mer = 21;
  writereads("reads.fa", 100, 2, false);
  fdenovoassemblytrans(Value(path("reads.fa")), Value());
  const Strings contigs = sequences("out_contig.fasta");
  ASSERT_EQ(contigs.size(), 3u) << log();
  std::size_t letters = 0;
  for (const auto& s : contigs) {
    EXPECT_TRUE(onforward(s)) << s;
    letters += s.size();
  }
  EXPECT_GE(letters, genome.size() - 2 * 40 - 10);
}

TEST_F(StrandPipeline, ReadBridgeLinkingJoinsAcrossAShortRepeat) {
  // A R BC R D with a 25-letter repeat R, shorter than the fifth contig
  // set's bound (k_mer + i_mer - 1 = 30), which drops it; reads of 100
  // letters from random places, every third with an error. The contig-set
  // passes leave A, BC and D apart; only reads that span R, their slots
  // placed on the pool and their gaps counted in k-mer slots (one for each
  // contig's last k-mer too), join them into the genome.
  repeatgenome(25);
  params().k_mer = 21;
  std::mt19937 g(1);
  writerandomreads("reads.fa", 100, genome.size() / 2, 3, false, g);
  fdenovoassemblytrans(Value(path("reads.fa")), Value());
  const std::string text = log();
  EXPECT_EQ(testing::contigsaroundmateread(text), std::make_pair(std::string("3"), std::string("1"))) << text;
  const Strings contigs = sequences("out_contig.fasta");
  ASSERT_EQ(contigs.size(), 1u) << text;
  EXPECT_TRUE(onforward(contigs[0]));
  EXPECT_GE(contigs[0].size(), genome.size() - 10);
}

TEST_F(StrandPipeline, PairedLibraryIsReadAsSingleReadsAndWritesNoScaffolds) {
  params().k_mer = 21;
  std::ofstream a(path("p_1.fa"), std::ios::binary), b(path("p_2.fa"), std::ios::binary);
  for (std::size_t s = 0, i = 0; s + 300 <= genome.size(); s += 5, ++i) {
    a << ">p" << i << "\n" << genome.substr(s, 80) << "\n";
    b << ">p" << i << "\n" << genome.substr(s + 220, 80) << "\n";
  }
  a.close();
  b.close();
  fdenovoassemblytrans(Value(path("p_1.fa")), Value(path("p_2.fa")));
  const std::string text = log();
  EXPECT_EQ(valueof(text, "rl"), std::to_string(2 * ((genome.size() - 300) / 5 + 1)));
  EXPECT_TRUE(std::filesystem::exists(path("out_contig.fasta")));
  EXPECT_FALSE(std::filesystem::exists(path("out_scaffold.fasta")));
  EXPECT_EQ(text.find("insert"), std::string::npos);
}

TEST_F(StrandPipeline, NoReadStopsWithTheShortReadMessage) {
  params().k_mer = 21;
  std::ofstream(path("short.fa"), std::ios::binary) << ">a\nACGTACGTACGT\n";
  EXPECT_THROW(fdenovoassemblytrans(Value(path("short.fa")), Value()), RunStop);
  EXPECT_EQ(console(), "The -k is larger than the length of read, so retry with a smaller number.\n");
  EXPECT_TRUE(exchangefiles().empty());
}

}  // namespace
}  // namespace lumoro
