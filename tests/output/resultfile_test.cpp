#include "output/resultfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/errors.h"
#include "support/scratchtest.h"

namespace lumoro {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended (a child just waited for).
long deadpid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

class ResultFiles : public testing::ScratchTest {
 protected:
  ResultFiles() : ScratchTest("lumoro-resultfile") {}
  std::vector<std::string> names() const { return testing::listnames(dir_); }
};

// A name that holds a directory or a pipe is refused, never replaced: the
// node stays and no temporary file is left.
TEST_F(ResultFiles, NodesThatAreNotFilesAreNeverReplaced) {
  fs::create_directory(path("r_contig.fasta"));
  ASSERT_EQ(::mkfifo(path("r_scaffold.fasta").c_str(), 0600), 0);
  for (const char* name : {"r_contig.fasta", "r_scaffold.fasta"}) {
    try {
      writeresultfile(path(name), ">1\nACGT\n");
      ADD_FAILURE() << name << ": no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "cannot write " + path(name) + ": it exists and is not a regular file");
    }
  }
  // One that turns into a directory while it is written is refused at the end.
  {
    ResultFile late(path("late.fasta"));
    late.write(">1\nACGT\n");
    fs::create_directory(path("late.fasta"));
    EXPECT_THROW(late.commit(), Error);
  }
  EXPECT_TRUE(fs::is_directory(path("r_contig.fasta")));
  EXPECT_TRUE(fs::is_fifo(path("r_scaffold.fasta")));
  EXPECT_TRUE(fs::is_directory(path("late.fasta")));
  EXPECT_EQ(names(), (std::vector<std::string>{"late.fasta", "r_contig.fasta", "r_scaffold.fasta"}));
}

// Temporary files of runs that no longer exist go when the same result is
// written again; those of live processes and other names stay.
TEST_F(ResultFiles, TemporaryFilesOfDeadRunsAreRemoved) {
  const std::string dead = std::to_string(deadpid());
  const std::string live = std::to_string(::getppid());
  for (const std::string& n : std::vector<std::string>{"out_contig.fasta.tmp" + dead + ".0", "out_contig.fasta.tmp" + dead,
        "out_contig.fasta.tmp" + live + ".0", "out_contig.fasta.tmpx", "other.tmp" + dead})
    std::ofstream(path(n)) << "half";
  writeresultfile(path("out_contig.fasta"), ">1\nACGT\n");
  EXPECT_EQ(testing::readfile(path("out_contig.fasta")), ">1\nACGT\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"other.tmp" + dead, "out_contig.fasta",
                                               "out_contig.fasta.tmp" + live + ".0",
                                               "out_contig.fasta.tmpx"}));
}

}  // namespace
}  // namespace lumoro
