// The alternative pipelines as a user's run would take them, through the
// test-only twin of the executable: exit status, console, result files,
// and the progress log, removed after a finished run and left on disk
// after a stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alternativetesting.h"
#include "support/runprogram.h"

namespace lumoro {
namespace {

using testing::Outcome;
namespace fs = std::filesystem;

// Twin runs the built pipeline executable as a separate process in the scratch directory and reads
// back what the run leaves there. A progress log is recognised only by its file name beginning
// "systemfilec6-".
class Twin : public testing::AlternativeTest {
 protected:
  Outcome run(const std::vector<std::string>& args) {
    // Each run gets dir_ as its folder and a sibling path ending "-capture", and returns the exit
    // status with the console and error texts.
    return testing::runprogram(LUMORO_PIPELINE_BINARY, dir_, dir_.string() + "-capture", args);
  }
  // The progress log the run left in the input's folder, or "".
  std::string progresslog() const {
    // With more than one log present, only the first one the directory listing yields is read.
    const auto l = logs();
    return l.empty() ? "" : testing::readfile(l.front());
  }
  std::vector<fs::path> logs() const {
    std::vector<fs::path> r;
    // Only the top level of the scratch directory is searched, not its subfolders.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("systemfilec6-", 0) == 0) r.push_back(e.path());
    return r;
  }
  bool logleft() const { return !logs().empty(); }
  // Called after every stopped run, so that the next run's logleft and progresslog see only the
  // log that run leaves.
  void removelog() const {
    for (const auto& p : logs()) fs::remove(p);
  }
  // Records a and b share the same 19 genome letters on opposite strands, with 3 and 4 letters
  // added, which gives lengths 22 and 23; c is a further 23 letters from genome position 100.
  void writesmallrna() {
    const std::string u = genome.substr(0, 19);
    std::ofstream f(path("s.fa"), std::ios::binary);
    f << ">a 10\n" << u << "ACG\n>b 20\n" << getreverse(u) << "TTGA\n>c 30\n" << genome.substr(100, 23) << "\n";
  }
};

TEST_F(Twin, EveryAlternativePipelineRunsToItsFiles) {
  writereads("reads.fa", 60, 6, true);
  // Pipelines 0, 1 and 5 read the same file. The contig file is removed after each pass, so the
  // next pass's checks read only its own result.
  for (const char* n : {"0", "1", "5"}) {
    SCOPED_TRACE(n);
    Outcome r = run({"--pipeline", n, "-k", "21", "-i1", "reads.fa"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind("start:\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Finish clean graph.\nContig set:\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 5), "end:\n");
    const auto contigs = sequences("out_contig.fasta");
    ASSERT_FALSE(contigs.empty());
    for (const auto& s : contigs) EXPECT_TRUE(oneither(s)) << s;
    EXPECT_FALSE(logleft());
    fs::remove(path("out_contig.fasta"));
  }
  writesmallrna();
  // "-p 0" and "--i-number 5" are given here; the stop test below runs pipeline 6 without them and
  // is turned away by the count threshold.
  Outcome r = run({"--pipeline", "6", "--i-number", "5", "-k", "15", "-p", "0", "-i1", "s.fa"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "start:\nend:\n");
  EXPECT_EQ(sequences("out contig.fa").size(), 3u);
  const std::string u = genome.substr(0, 19);
  // Records a and b end up together in one result record, whose header carries their lengths 22
  // and 23 and their header numbers as 10.0 and 20.0; record c is not in it.
  EXPECT_EQ(testing::readfile(path("out smrna result.mfa")),
            ">1,2,22,23,10.0,20.0\n" + u + "ACG\n" + getreverse(u) + "TTGA\n");
  EXPECT_FALSE(logleft());
}

TEST_F(Twin, StopsEndWithStatusOneAndLeaveTheProgressLog) {
  writesmallrna();
  // The default count threshold lets no read through.
  Outcome r = run({"--pipeline", "6", "-k", "15", "-i1", "s.fa"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "start:\nno read reaches the count threshold\n");
  std::string log = progresslog();
  EXPECT_NE(log.find("\ninitial phase: "), std::string::npos) << log;
  // The log is still written up to the stop, so lines from before the threshold check must be
  // present.
  EXPECT_NE(log.find("\nrl 3\ntotalreads 60\n"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(path("out contig.fa")));
  removelog();

  // Every read shorter than k_mer.
  for (const char* n : {"0", "1", "5"}) {
    SCOPED_TRACE(n);
    // Fourteen letters, which is shorter than the -k 21 given below, so every read is dropped.
    std::ofstream(path("short.fa"), std::ios::binary) << ">a\nACGTACGTACGTAC\n";
    r = run({"--pipeline", n, "-k", "21", "-i1", "short.fa"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "start:\nThe -k is larger than the length of read, so retry with a smaller number.\n");
    log = progresslog();
    // The log records the pipeline number as p_number, so each pass checks that the log on disk
    // belongs to its own run.
    EXPECT_NE(log.find("\np_number : " + std::string(n) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\ninitial phase: "), std::string::npos) << log;
    removelog();
    EXPECT_FALSE(fs::exists(path("out_contig.fasta")));
  }

  // A value for --i-number that is not a whole number is rejected on the error stream with status
  // 1.
  r = run({"--pipeline", "6", "--i-number", "x", "-i1", "s.fa"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--i-number takes a whole number"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lumoro
