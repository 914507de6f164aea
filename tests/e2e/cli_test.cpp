// Runs the built lumoro binary in a scratch directory and looks at what a
// user sees: standard output, standard error, the exit status and the files.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/runprogram.h"
#include "support/tempdirtest.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;

using lumoro::testing::Outcome;
using lumoro::testing::readfile;
using lumoro::testing::writefile;
using lumoro::testing::runbinary;

std::string fixture(const std::string& name) {
  return readfile(fs::path(LUMORO_TEST_DATA) / "control" / name);
}

class Binary : public lumoro::testing::TempDirTest {
 protected:
  Binary() : TempDirTest("lumoro-e2e") {}
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "ro", fs::perms::owner_all, ec);
    TempDirTest::TearDown();
  }

  // Runs lumoro with `args` in the scratch directory; with `noname` the
  // process gets no words at all, not even the program name.
  Outcome run(const std::vector<std::string>& args, bool noname = false) {
    return runbinary(dir_, dir_.parent_path() / dir_.filename(), args, noname);
  }

  std::vector<std::string> list(const fs::path& sub = ".") const { return lumoro::testing::listnames(dir_ / sub); }
};

TEST_F(Binary, RefusalsShowTheirLineAndTheShortUsage) {
  writefile(dir_ / "a.fa", ">r\nACGTACGTAC\n");
  writefile(dir_ / "b.fa", ">r\nACGTACGTAC\n");
  writefile(dir_ / "bad.cfg", "-k=31\n-p 2\n");
  struct Case {
    std::vector<std::string> args;
    std::string line;
    std::string report = "";  // the error line's text, when it says more than the console
  } cases[] = {
      {{}, "Please set the input file."},
      {{"-i2", "b.fa"}, "Please set the input file."},
      {{"-i1", "missing.fa"}, "missing.fa not found."},
      {{"-i1", "a.fa", "-i2", "b.fa,a.fa"}, "Files not match.",
       "Files not match: -i1 names 1 file and -i2 names 2; name one -i2 file for each -i1 "
       "file."},
      {{"-i1", "a.fa,b.fa", "-i2", "b.fa"}, "Files not match.",
       "Files not match: -i1 names 2 files and -i2 names 1; name one -i2 file for each -i1 "
       "file."},
      {{"-k", "0", "-i1", "a.fa"}, "Option -k: \"0\" is not an integer of at least 1."},
      {{"-i1", "a.fa", "-sp"}, "Option -sp needs a value."},
      {{"config", "bad.cfg", "-i1", "a.fa"},
       "Configuration file bad.cfg, line 2: no \"=\" between option and value."},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(r.out, c.line + "\n" + fixture("shortusage.txt"));
    EXPECT_EQ(r.err, "lumoro: error: " + (c.report.empty() ? c.line : c.report) + "\n");
    EXPECT_EQ(list(), (std::vector<std::string>{"a.fa", "b.fa", "bad.cfg"}));
  }
}

TEST_F(Binary, NoWordsAtAllNotEvenTheProgramName) {
  Outcome r = run({}, true);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Please set the input file.\n" + fixture("shortusage.txt"));
  EXPECT_EQ(r.err, "lumoro: error: Please set the input file.\n");
}

TEST_F(Binary, HelpAnywhereShowsTheFullHelpOnly) {
  writefile(dir_ / "a.fa", ">r\nACGTACGTAC\n");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-h"}, {"-H"}, {"-k", "31", "-i1", "a.fa", "-h"}, {"-i1", "missing.fa", "-H"}}) {
    Outcome r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, fixture("fullhelp.txt"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(list(), std::vector<std::string>{"a.fa"});
  }
}

// Reads shorter than k_mer stop every pipeline that gets this far, so the run
// ends with status 1 and keeps its progress log, whose header shows the final
// values of the configuration file and the command line.
TEST_F(Binary, AStoppedRunKeepsItsLogBesideTheFirstInput) {
  fs::create_directory(dir_ / "reads");
  writefile(dir_ / "reads" / "short.fa", ">r1\nACGTACGTAC\n>r2\nTTGCATTGCA\n");
  writefile(dir_ / "run.cfg", "# settings\n -k = 31 \n-p=3\n-sp=0.35\n");
  Outcome r = run({"-k", "21", "config", "run.cfg", "-p", "2", "-i1", "reads/short.fa"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("start:\n", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("end:"), std::string::npos) << r.out;
  std::vector<std::string> logs;
  for (const auto& name : list("reads"))
    if (name.rfind("systemfilec6-31-2-", 0) == 0) logs.push_back(name);
  ASSERT_EQ(logs.size(), 1u) << r.out << r.err;
  std::string log = readfile(dir_ / "reads" / logs[0]);
  std::string header =
      "k_mer : 31\np_mer : 2\ni_mer : None\nm_mer : None\ni_number : 1000000000000000\n"
      "t_number : 0\np_number : 4\nsplitparameter : 0.35\n";
  EXPECT_EQ(log.substr(0, header.size()), header);
  for (const auto& name : list())
    EXPECT_EQ(name.find("systemfilec6"), std::string::npos) << name;
}

// The test-only twin runs the pipeline its switch names: the log header shows
// that p_number, and the short reads stop it with the log kept, as any run.
TEST_F(Binary, PipelineTwinRunsTheDriverItsSwitchNames) {
  writefile(dir_ / "short.fa", ">r1\nACGTACGTAC\n>r2\nTTGCATTGCA\n");
  for (std::string n : {"0", "1", "5", "6"}) {
    SCOPED_TRACE(n);
    Outcome r = lumoro::testing::runprogram(LUMORO_PIPELINE_BINARY, dir_, dir_.parent_path() / dir_.filename(),
                                            {"--pipeline", n, "-k", "21", "-i1", "short.fa"});
    EXPECT_EQ(r.status, 1);
    std::string log;
    for (const auto& name : list())
      if (name.rfind("systemfilec6-21-1-", 0) == 0) {
        log = readfile(dir_ / name);
        fs::remove(dir_ / name);
      }
    EXPECT_NE(log.find("\np_number : " + n + "\n"), std::string::npos) << log << r.err;
  }
  for (std::string bad : {"7", "-1", "x", "4x"}) {
    Outcome r = lumoro::testing::runprogram(LUMORO_PIPELINE_BINARY, dir_, dir_.parent_path() / dir_.filename(),
                                            {"--pipeline", bad, "-k", "21", "-i1", "short.fa"});
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_NE(r.err.find("--pipeline takes 0 to 6"), std::string::npos) << r.err;
  }
}

TEST_F(Binary, UnwritableLogDirectoryIsReportedOnStandardError) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  fs::create_directory(dir_ / "ro");
  writefile(dir_ / "ro" / "x.fa", ">r\nACGTACGTAC\n");
  fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  Outcome r = run({"-i1", "ro/x.fa"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "lumoro: error: cannot write in folder ro of the first input file: it is not writable; "
            "the exchange files go beside the first input file, so link the reads into a writable "
            "folder (ln -s) and run there\n");
  EXPECT_EQ(list("ro"), std::vector<std::string>{"x.fa"});
}

}  // namespace
