// The built binary on a small genome that the test simulates: both result
// files appear, the contigs are pieces of the genome, a second run reuses the
// exchange files and writes the same results, and the console shows the
// phases of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/runprogram.h"
#include "support/sequences.h"
#include "support/tempdirtest.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using lumoro::testing::Outcome;
using lumoro::testing::readfile;
using lumoro::testing::revcomp;
using lumoro::testing::runbinary;


// The console with every number as "#": the lines and their order, which
// the phases fix, apart from the figures, which the assembly steps decide.
std::string shape(const std::string& text) {
  std::string r;
  for (std::size_t i = 0; i < text.size();) {
    const bool afterblank = i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n';
    if (afterblank && std::isdigit(static_cast<unsigned char>(text[i]))) {
      while (i < text.size() &&
             (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
        ++i;
      r += '#';
    } else {
      r += text[i++];
    }
  }
  return r;
}

std::string fixture(const std::string& name) {
  return readfile(fs::path(LUMORO_TEST_DATA) / "pipelines" / name);
}

class Assembly : public lumoro::testing::TempDirTest {
 protected:
  Assembly() : TempDirTest("lumoro-assembly") {}
  void SetUp() override {
    TempDirTest::SetUp();
    // About 40x.
    const auto lib = lumoro::testing::simulatepairs(2024, 6000, 1200, true);
    genome_ = lib.genome;
    std::ofstream(dir_ / "r_1.fq") << lib.mate1;
    std::ofstream(dir_ / "r_2.fq") << lib.mate2;
  }

  Outcome run(const std::vector<std::string>& args) { return runbinary(dir_, dir_ / "console", args); }

  // Whether every stretch between runs of N lies on the genome (either
  // strand); adds the letters checked to `letters`.
  bool ongenome(const std::string& s, std::size_t& letters) const {
    std::size_t i = 0;
    while (i < s.size()) {
      std::size_t j = s.find('N', i);
      if (j == std::string::npos) j = s.size();
      std::string piece = s.substr(i, j - i);
      if (!piece.empty()) {
        if (genome_.find(piece) == std::string::npos &&
            genome_.find(revcomp(piece)) == std::string::npos)
          return false;
        letters += piece.size();
      }
      i = s.find_first_not_of('N', j);
      if (i == std::string::npos) break;
    }
    return true;
  }

  std::string genome_;
};

TEST_F(Assembly, PairedRunWritesContigsAndScaffoldsOfTheGenomeAndReusesItsFirstStep) {
  Outcome first = run({"-k", "31", "-i1", "r_1.fq", "-i2", "r_2.fq"});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_EQ(first.err, "");
  ASSERT_TRUE(fs::exists(dir_ / "out_contig.fasta"));
  ASSERT_TRUE(fs::exists(dir_ / "out_scaffold.fasta"));
  for (const char* file : {"out_contig.fasta", "out_scaffold.fasta"}) {
    std::size_t letters = 0;
    auto seqs = lumoro::testing::fastasequences(dir_ / file);
    ASSERT_FALSE(seqs.empty()) << file;
    for (const auto& s : seqs) EXPECT_TRUE(ongenome(s, letters)) << file << ": " << s.substr(0, 60);
    // Error-free reads at 40x: nearly the whole genome, once.
    EXPECT_GT(letters, genome_.size() * 9 / 10) << file;
    EXPECT_LT(letters, genome_.size() * 11 / 10) << file;
  }
  const std::string contigs = readfile(dir_ / "out_contig.fasta");
  const std::string scaffolds = readfile(dir_ / "out_scaffold.fasta");
  // The console tells the phases; the progress log is gone.
  EXPECT_EQ(shape(first.out), fixture("paired-run-console.txt")) << first.out;
  int exchange = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    std::string name = e.path().filename().string();
    if (name.rfind("systemfilec", 0) == 0) ++exchange;
  }
  EXPECT_EQ(exchange, 6) << "the six exchange files stay, the progress log goes";

  Outcome second = run({"-k", "31", "-i1", "r_1.fq", "-i2", "r_2.fq"});
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  EXPECT_NE(second.out.find("This type of input had be done, so we could run faster.\nreads: 2400\n"),
            std::string::npos)
      << second.out;
  EXPECT_EQ(second.out.find("Finish the first step."), std::string::npos);
  EXPECT_EQ(readfile(dir_ / "out_contig.fasta"), contigs);
  EXPECT_EQ(readfile(dir_ / "out_scaffold.fasta"), scaffolds);
}

TEST_F(Assembly, SingleEndRunWritesOnlyContigs) {
  Outcome r = run({"-k", "31", "-i1", "r_1.fq", "-o", "single"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "single_contig.fasta"));
  EXPECT_FALSE(fs::exists(dir_ / "single_scaffold.fasta"));
  std::size_t letters = 0;
  for (const auto& s : lumoro::testing::fastasequences(dir_ / "single_contig.fasta")) EXPECT_TRUE(ongenome(s, letters));
  EXPECT_EQ(shape(r.out), fixture("single-run-console.txt")) << r.out;
}

TEST_F(Assembly, EveryReadDroppedStopsBeforeAnyExchangeFile) {
  Outcome r = run({"-k", "120", "-i1", "r_1.fq", "-i2", "r_2.fq"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "start:\nThe -k is larger than the length of read, so retry with a smaller number.\n");
  // Standard error says why, as the run's error.
  EXPECT_EQ(r.err,
            "lumoro: warning: r_1.fq and r_2.fq: 2400 records read, 0 reads kept; dropped: 2400 no "
            "longer than the k-mer length (120).\n"
            "lumoro: error: No read was kept: no read is longer than the k-mer length (120); retry "
            "with a smaller -k.\n");
  for (const auto& e : fs::directory_iterator(dir_)) {
    std::string name = e.path().filename().string();
    EXPECT_TRUE(name.rfind("systemfilec1", 0) != 0) << name;
  }
}

}  // namespace
