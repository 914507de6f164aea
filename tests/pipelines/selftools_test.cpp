// The self-map and self-mate pipelines reached through the dispatch table,
// on small FASTA files, with the companion library's mapping and alignment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/errors.h"
#include "control/parameters.h"
#include "input/fastareaders.h"
#include "pipelines/drivers.h"
#include "pipelinetesting.h"
#include "records/reverse.h"
#include "support/testfiles.h"

namespace lumoro {
namespace {

using testing::PipelineTest;
using testing::randomgenome;
using testing::readfile;
using testing::writefile;
using Strings = std::vector<std::string>;

class SelfTools : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    // The mapping's exchange files are named in the working directory.
    workinscratch();
    t1 = randomgenome(500, 31);
    t2 = randomgenome(400, 32);
  }
  void run(std::int64_t p_number, const Value& i1, const Value& i2) {
    params().p_number = p_number;
    params().infile1 = i1;
    params().infile2 = i2;
    dispatch(pipelinedrivers());
  }
  bool exists(const std::string& name) { return std::filesystem::exists(path(name)); }

  std::string t1, t2;
};

// Queries: a stretch of t1, the reverse complement of another, one of t2,
// one found nowhere, and a stretch of t1 left of the first.
TEST_F(SelfTools, SelfMapListingsFromTwoFiles) {
  params().k_mer = 21;
  params().m_mer = 10;
  writefile(path("q.fa"), ">q1\n" + t1.substr(100, 80) + "\n>q2\n" + getreverse(t1.substr(300, 60)) +
                              "\n>q3\n" + t2.substr(50, 70) + "\n>q4\n" + randomgenome(90, 33) +
                              "\n>q5\n" + t1.substr(10, 50) + "\n");
  writefile(path("t.fa"), ">t1\n" + t1.substr(0, 250) + "\n" + t1.substr(250) + "\n>t2\n" + t2 + "\n");
  params().outname = "sm";
  run(3, path("q.fa"), path("t.fa"));
  EXPECT_EQ(readfile(path("sm_map.rtf")),
            "1\t80\t1\t500\t101\t180\t\n2\t60\t1\t500\t360\t301\t\n3\t70\t2\t400\t51\t120\t\n"
            "5\t50\t1\t500\t11\t60\t\n");
  EXPECT_EQ(readfile(path("sm_sort.rtf")),
            "5\t50\t1\t500\t11\t60\t\n1\t80\t1\t500\t101\t180\t\n2\t60\t1\t500\t360\t301\t\n"
            "3\t70\t2\t400\t51\t120\t\n");
  EXPECT_NE(log().find("map result\n1\t80\t"), std::string::npos);
  EXPECT_EQ(params().p_mer, 1);
}

TEST_F(SelfTools, SelfMapRefusesWithoutASecondFile) {
  params().m_mer = 10;
  writefile(path("q.fa"), ">q\nACGT\n");
  EXPECT_THROW(run(3, path("q.fa"), Value()), Error);
  EXPECT_FALSE(exists("out_map.rtf"));
}

// a.fa holds g in two contigs with 30 letters missing; b.fa holds g whole.
// One round (k_mer 25, m_mer 20, i_mer 5): a.fa joined through b.fa gives
// g, b.fa joined through a.fa stays g.
TEST_F(SelfTools, SelfMateRoundOnTwoFiles) {
  const std::string g = randomgenome(600, 34);
  writefile(path("a.fa"), ">a1\n" + g.substr(0, 230) + "\n>a2\n" + g.substr(260) + "\n");
  writefile(path("b.fa"), ">b\n" + g + "\n");
  params().k_mer = 25;
  params().m_mer = 20;
  params().i_mer = 5;
  run(2, path("a.fa"), path("b.fa"));
  EXPECT_EQ(readfastafile(path("a.fap")), Strings{g});
  EXPECT_EQ(readfastafile(path("b.fap")), Strings{g});
  EXPECT_FALSE(exists("a.fapp"));
  EXPECT_EQ(params().k_mer, 20);
  EXPECT_EQ(params().p_mer, 1);
  EXPECT_NE(log().find("file c " + path("a.fap") + "\ntotal length: 600\ncontigs: 1\n"), std::string::npos)
      << log();
}

TEST_F(SelfTools, SelfMateRefusesNamesThatARoundWouldOverwrite) {
  writefile(path("a.fa"), ">a\nACGTACGTAC\n");
  writefile(path("a.fap"), ">b\nACGTACGTAC\n");
  params().k_mer = 25;
  params().m_mer = 20;
  params().i_mer = 5;
  for (const auto& [i1, i2] : std::vector<std::pair<std::string, std::string>>{
           {"a.fa", "a.fap"}, {"a.fap", "a.fa"}}) {
    EXPECT_THROW(run(2, path(i1), path(i2)), Error) << i1 << " " << i2;
  }
  EXPECT_EQ(readfile(path("a.fap")), ">b\nACGTACGTAC\n");
  EXPECT_FALSE(exists("a.fapp"));
  EXPECT_EQ(log(), "");
}

// One file named twice runs its round: the contigs are joined through
// pieces of their own file (g with 30 letters missing, plus a copy of the
// second part, removed as contained), into one result named for both.
TEST_F(SelfTools, SelfMateOnOneFileNamedTwice) {
  const std::string g = randomgenome(600, 35);
  writefile(path("a.fa"), ">a1\n" + g.substr(0, 230) + "\n>a2\n" + g.substr(260) + "\n>a3\n" +
                              g.substr(300, 200) + "\n");
  params().k_mer = 25;
  params().m_mer = 20;
  params().i_mer = 5;
  run(2, path("a.fa"), path("./a.fa"));
  EXPECT_EQ(readfastafile(path("a.fap")), (Strings{g.substr(0, 230), g.substr(260)}));
  EXPECT_NE(log().find("file b " + path("./a.fa") + "\ntotal length: 770\ncontigs: 3\n"), std::string::npos)
      << log();
  EXPECT_EQ(readfile(path("./a.fap")), readfile(path("a.fap")));
}

// Records without letters reach the mapping as empty lines; a query
// shorter than k_mer fails the span rule.
TEST_F(SelfTools, EmptyRecordsAndQueriesShorterThanKAreNeverReported) {
  params().k_mer = 21;
  params().m_mer = 10;
  writefile(path("q.fa"), ">q1\n\n>q2\n" + t1.substr(100, 80) + "\n>q3\nACGT\n");
  writefile(path("t.fa"), ">t0\n\n>t1\n" + t1 + "\n");
  run(3, path("q.fa"), path("t.fa"));
  EXPECT_EQ(readfile(path("out_map.rtf")), "2\t80\t2\t500\t101\t180\t\n");
}

}  // namespace
}  // namespace lumoro
