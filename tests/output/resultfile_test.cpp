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
#include "control/runfiles.h"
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
// written again; those of live processes stay, and so does every name this
// program never makes, whatever process id it seems to hold: a user's notes
// kept beside a result are not a leftover, nor is a pid written with a
// leading zero or past any pid (2^32 + a dead pid would be cut down to it).
// Only result files carry a serial: an exchange file's ".tmp<dead>.1" is
// not one of ours.
TEST_F(ResultFiles, TemporaryFilesOfDeadRunsAreRemoved) {
  const long deadid = deadpid();
  const std::string dead = std::to_string(deadid);
  const std::string live = std::to_string(::getppid());
  const std::string base = "out_contig.fasta.tmp";
  const std::string exchange = "systemfilec2-x.tmp";
  const std::vector<std::string> kept{
      "other.tmp" + dead,         base + live + ".0",         base + "x",
      base + dead + ".notes",     base + dead + ".0.bak",     base + dead + "x",
      base + dead + ".",          base + "+" + dead,          base + "-" + dead,
      base + dead + ".-1",        base + dead + "..0",        base + " " + dead,
      base + "0" + dead,          base + dead + ".00",        base + dead + ".01",
      base + std::to_string((1L << 32) + deadid),
      base + std::to_string((1L << 22) + deadid),
      exchange + dead + ".1",     exchange + "0" + dead,
  };
  for (const std::string& n : kept) std::ofstream(path(n)) << "a user's";
  for (const std::string& n :
       {base + dead + ".0", base + dead, base + dead + ".17", exchange + dead})
    std::ofstream(path(n)) << "half";
  writeresultfile(path("out_contig.fasta"), ">1\nACGT\n");
  removestaletemps({path("systemfilec2-x")});
  EXPECT_EQ(testing::readfile(path("out_contig.fasta")), ">1\nACGT\n");
  std::vector<std::string> expected = kept;
  expected.push_back("out_contig.fasta");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
}

}  // namespace
}  // namespace lumoro
