// Whole runs of the self-map and self-mate pipelines through the test-only
// twin of the executable, whose leading switch picks the pipeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/runprogram.h"
#include "support/sequences.h"
#include "support/tempdirtest.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;

using lumoro::testing::Outcome;
using lumoro::testing::randomletters;
using lumoro::testing::readfile;

class SelfToolRun : public lumoro::testing::TempDirTest {
 protected:
  SelfToolRun() : TempDirTest("lumoro-selftools") {}
  Outcome run(const std::vector<std::string>& args) {
    return lumoro::testing::runprogram(LUMORO_PIPELINE_BINARY, dir_, dir_.parent_path() / dir_.filename(),
                                       args);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  bool exists(const std::string& name) const { return fs::exists(dir_ / name); }
};

TEST_F(SelfToolRun, SelfMapWritesItsListingsAndEndsNormally) {
  const std::string t = randomletters(400, 41);
  write("q.fa", ">q\n" + t.substr(100, 80) + "\n");
  write("t.fa", ">t\n" + t + "\n");
  Outcome r = run({"--pipeline", "3", "-k", "21", "-m", "10", "-i1", "q.fa", "-i2", "t.fa", "-o", "sm"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "start:\nend:\n");
  EXPECT_EQ(readfile(dir_ / "sm_map.rtf"), "1\t80\t1\t400\t101\t180\t\n");
  EXPECT_EQ(readfile(dir_ / "sm_sort.rtf"), "1\t80\t1\t400\t101\t180\t\n");
}

// Without -m the run needs m_mer only when a query's ends make a candidate:
// a query found nowhere, or an empty first file, ends normally with two
// empty listings; a query found inside a target stops the run, naming m_mer.
TEST_F(SelfToolRun, SelfMapWithoutMReadsItOnlyForACandidate) {
  const std::string t = randomletters(400, 41);
  write("t.fa", ">t\n" + t + "\n");
  write("none.fa", "");
  write("away.fa", ">q\n" + randomletters(80, 42) + "\n");
  write("in.fa", ">q\n" + t.substr(100, 80) + "\n");
  struct row {
    const char* queries;
    int status;
  };
  for (const row& c : std::vector<row>{{"none.fa", 0}, {"away.fa", 0}, {"in.fa", 1}}) {
    fs::remove(dir_ / "sm_map.rtf");
    fs::remove(dir_ / "sm_sort.rtf");
    Outcome r = run({"--pipeline", "3", "-k", "21", "-i1", c.queries, "-i2", "t.fa", "-o", "sm"});
    EXPECT_EQ(r.status, c.status) << c.queries << ": " << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.out, "start:\nend:\n") << c.queries;
      EXPECT_EQ(readfile(dir_ / "sm_map.rtf"), "") << c.queries;
      EXPECT_EQ(readfile(dir_ / "sm_sort.rtf"), "") << c.queries;
    } else {
      EXPECT_NE(r.err.find("needs m_mer"), std::string::npos) << r.err;
      EXPECT_FALSE(exists("sm_map.rtf"));
    }
  }
}

// No option sets i_mer, so a whole self-mate run stops at its start.
TEST_F(SelfToolRun, SelfMateStopsWithoutISeedLength) {
  write("a.fa", ">a\nACGTACGTACGTACGTACGTACGTACGT\n");
  write("b.fa", ">b\nACGTACGTACGTACGTACGTACGTACGT\n");
  Outcome r = run({"--pipeline", "2", "-k", "25", "-m", "20", "-i1", "a.fa", "-i2", "b.fa"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the self-mate pipeline needs i_mer"), std::string::npos) << r.err;
  EXPECT_FALSE(exists("a.fap"));
}

}  // namespace
