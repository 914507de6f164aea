/*
 * Drives lumoromain end to end with fixed clock, random and error-stream hooks. It checks the
 * progress log the run creates and the parameter header written into it, the call to the driver
 * chosen by p_number, and the end sequence that removes the log. A driver is a callable taking the
 * two input values; the tests put it in row 4 of a DriverTable and observe from inside it what the
 * run has set up. The shared output from out() writes to the log until switchoutput turns it to
 * the console, and the next switch turns it back. Errors go to a temporary file passed as
 * hooks_.errors and read back whole by errors().
 */
#include "control/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "control/errors.h"
#include "control/output.h"
#include "control/progresslog.h"
#include "control/usage.h"
#include "support.h"

namespace lumoro {
namespace {

using testing::ConsoleCapture;
using testing::readfile;
using testing::ScratchDir;
using testing::writefile;
namespace fs = std::filesystem;

// The header every log starts with under default parameters, one "name : value" line each in this
// order; tests that change options spell out their own.
const char* const defaultheader =
    "k_mer : 40\n"
    "p_mer : 1\n"
    "i_mer : None\n"
    "m_mer : None\n"
    "i_number : 1000000000000000\n"
    "t_number : 0\n"
    "p_number : 4\n"
    "splitparameter : 0.3\n";

// The progress log as flushed so far.
std::string logsofar() {
  // Lines may still sit in the output's buffer, and flushing first makes the file show everything
  // printed so far.
  out().flush();
  // params().ffname holds the log path the run chose.
  return readfile(params().ffname);
}

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parameters are shared by the whole process, so each test starts from the defaults.
    params().reset();
    errors_ = std::tmpfile();
    // The fixed clock 1700000000.25 and fraction 0.5 end the log name as "1700000000.25" followed
    // by "0.5", which gives systemfilec6-40-1-1700000000.250.5 with the default k_mer of 40.
    hooks_.clock = [] { return 1700000000.25; };
    hooks_.random = [] { return 0.5; };
    hooks_.errors = errors_;
    // Both inputs must exist, since a missing input file is refused before the run starts.
    writefile("a.fa", ">r\nACGT\n");
    writefile("b.fa", ">r\nACGT\n");
  }
  void TearDown() override {
    // Closed here because each SetUp opens a new one.
    std::fclose(errors_);
    params().reset();
  }
  // Runs a whole job with `driver` as the default pipeline.
  int run(const std::vector<std::string>& args, Driver driver) {
    DriverTable table;
    // Row 4 is the row the default p_number of 4 selects.
    table[4] = std::move(driver);
    return runwith(args, table);
  }
  int runwith(const std::vector<std::string>& args, const DriverTable& table) {
    // The capture covers only the lumoromain call, so console_ holds just this run's output.
    ConsoleCapture capture;
    int status = lumoromain(args, table, hooks_);
    console_ = capture.text();
    return status;
  }
  // Reads the whole stream from its start, so tests that run more than once take a mark of the
  // size before each run.
  std::string errors() { return testing::readall(errors_); }

  ScratchDir dir_;
  std::FILE* errors_;
  RunHooks hooks_;
  std::string console_;
};

TEST_F(StartUp, NormalRunLogsTheHeaderAndRemovesTheLog) {
  std::string seenlog, seenname;
  Value seen1, seen2;
  std::size_t dlistsize = 0;
  // The driver records what it sees while the run is still open, because after it returns the end
  // sequence removes the log.
  int status = run({"-i1", "a.fa", "-i2", "b.fa"}, [&](const Value& i1, const Value& i2) {
    seen1 = i1;
    seen2 = i2;
    seenname = params().ffname;
    dlistsize = params().dlist[3].size();
    out().print("a step line");
    out().switchoutput();
    out().print("shown on the console");
    out().switchoutput();
    seenlog = logsofar();
  });
  EXPECT_EQ(status, 0);
  // The log lies in the working directory, beside a.fa, and is named from the fixed clock and
  // fraction.
  EXPECT_EQ(seenname, "systemfilec6-40-1-1700000000.250.5");
  EXPECT_EQ(seenlog, std::string(defaultheader) + "a step line\n");
  EXPECT_EQ(console_, "start:\nshown on the console\nend:\n");
  EXPECT_EQ(seen1.astext(), "a.fa");
  EXPECT_EQ(seen2.astext(), "b.fa");
  // builddlist ran before the driver with the default k_mer, so each list holds 40 entries.
  EXPECT_EQ(dlistsize, 40u);
  EXPECT_EQ(params().reader_i_n, 1000000000000000LL);
  EXPECT_EQ(params().reader_t_n, 0);
  // Only the inputs remain, because the log was removed at the end.
  EXPECT_EQ(dir_.list(), (std::vector<std::string>{"a.fa", "b.fa"}));
  EXPECT_EQ(errors(), "");
}

TEST_F(StartUp, LogSitsBesideTheFirstInputAndShowsTheFinalValues) {
  fs::create_directory("reads");
  writefile("reads/x.fa", ">r\nACGT\n");
  std::string seenlog, seenname;
  // Options change both the name and the header: k_mer 31 appears in the name, and -m and -sp
  // appear as m_mer and splitparameter. The first input is the first comma-separated entry, so the
  // log goes into its folder, reads.
  int status = run({"-k", "31", "-m", "20", "-sp", "0.35", "-i1", "reads/x.fa,a.fa"},
                   [&](const Value&, const Value&) {
                     seenname = params().ffname;
                     seenlog = logsofar();
                   });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seenname, "reads/systemfilec6-31-1-1700000000.250.5");
  EXPECT_EQ(seenlog,
            "k_mer : 31\np_mer : 1\ni_mer : None\nm_mer : 20\ni_number : 1000000000000000\n"
            "t_number : 0\np_number : 4\nsplitparameter : 0.35\n");
  EXPECT_EQ(params().dlist[0].size(), 31u);
  // The folder holds only its input once the run is over.
  EXPECT_EQ(dir_.list("reads"), std::vector<std::string>{"x.fa"});
}

TEST_F(StartUp, RealTimeAndRandomNameTheLog) {
  // Without the hooks the run falls back on the real clock and a random fraction, so only the
  // shape of the name can be checked.
  hooks_.clock = nullptr;
  hooks_.random = nullptr;
  std::string name;
  EXPECT_EQ(run({"-i1", "a.fa"}, [&](const Value&, const Value&) { name = params().ffname; }), 0);
  // The time: ten digits, a point, one or two digits; then the fraction,
  // "0." and up to twelve significant digits (after at most three zeros), or
  // below one ten-thousandth with an exponent.
  EXPECT_TRUE(std::regex_match(
      name, std::regex(R"(systemfilec6-40-1-[0-9]{10}\.[0-9]{1,2}(0\.[0-9]{1,15}|[1-9](\.[0-9]+)?e-[0-9]{2,}))")))
      << name;
}

TEST_F(StartUp, AStepsStopLeavesTheLogWithItsLines) {
  int status = run({"-i1", "a.fa"}, [](const Value&, const Value&) {
    out().print("reading");
    out().write("half a line");
    // The RunStop reason becomes the error line. The half-written line still reaches the log,
    // which stays on disk after a stop to show how far the run got.
    throw RunStop("reads too short");
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(console_, "start:\n");
  // The step's own message is the reason standard error gives.
  EXPECT_EQ(errors(), "lumoro: error: reads too short\n");
  std::string log = "systemfilec6-40-1-1700000000.250.5";
  ASSERT_TRUE(fs::exists(log));
  // The line that write left open is ended with a newline in the log.
  EXPECT_EQ(readfile(log), std::string(defaultheader) + "reading\nhalf a line\n");
}

TEST_F(StartUp, AStopWhileShowingEndsTheConsoleLine) {
  int status = run({"-i1", "a.fa"}, [](const Value&, const Value&) {
    out().switchoutput();
    out().write("The -k is larger");
    // A RunStop with no reason is reported as "run stopped". The line left open on the console is
    // ended, and the log keeps only its header because nothing was printed to it.
    throw RunStop();
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(console_, "start:\nThe -k is larger\n");
  EXPECT_EQ(errors(), "lumoro: error: run stopped\n");
  EXPECT_EQ(readfile("systemfilec6-40-1-1700000000.250.5"), defaultheader);
}

TEST_F(StartUp, AnEscapingErrorIsReportedOnStandardError) {
  int status = run({"-i1", "a.fa"}, [](const Value&, const Value&) {
    // An Error is caught as well, and it also becomes status 1 with one error line while the log
    // stays.
    throw Error("cannot read reads.fa, line 3");
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(console_, "start:\n");
  EXPECT_EQ(errors(), "lumoro: error: cannot read reads.fa, line 3\n");
  EXPECT_EQ(readfile("systemfilec6-40-1-1700000000.250.5"), defaultheader);
}

// A k-mer length above what the companion library takes is refused with the
// command line's other input errors, before any table is sized from it.
TEST_F(StartUp, AKMerAboveTheLibrarysLargestIsRefusedBeforeStart) {
  // 257 is one past the largest k accepted. The two larger values, up to the largest 64-bit
  // integer, must get the same message.
  for (const char* k : {"257", "100000000", "9223372036854775807"}) {
    bool called = false;
    // errors() returns everything written so far, so the mark keeps only this run's lines.
    const std::size_t mark = errors().size();
    int status = run({"-k", k, "-i1", "a.fa"}, [&](const Value&, const Value&) { called = true; });
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(called);
    EXPECT_EQ(errors().substr(mark), std::string("lumoro: error: Option -k: \"") + k +
                            "\" is more than 256, the longest k-mer the assembler takes.\n");
    EXPECT_EQ(console_, std::string("Option -k: \"") + k +
                            "\" is more than 256, the longest k-mer the assembler takes.\n" +
                            shortusagetext());
    // No log is made, because the check comes before the start.
    EXPECT_FALSE(fs::exists("systemfilec6-" + std::string(k) + "-1-1700000000.250.5"));
  }
  // 256 itself is accepted.
  EXPECT_EQ(run({"-k", "256", "-i1", "a.fa"}, [](const Value&, const Value&) {}), 0);
}

TEST_F(StartUp, APipelineNotBuiltYetEndsWithOneLine) {
  // An empty table has no driver in the default pipeline's row. The run therefore fails after
  // printing start:, and its log stays in place.
  int status = runwith({"-i1", "a.fa"}, DriverTable{});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors(), "lumoro: error: the default pipeline (p_number 4) is not built yet\n");
  EXPECT_EQ(console_, "start:\n");
  EXPECT_TRUE(fs::exists("systemfilec6-40-1-1700000000.250.5"));
}

TEST_F(StartUp, InputErrorsAndHelpWriteNothingToDisk) {
  // An input error is also the run's one error line; the help is no error.
  struct Case {
    std::vector<std::string> args;
    std::string console;
    // Help cases leave the error stream empty yet still return status 1.
    std::string errors = "";
  } cases[] = {
      {{}, "Please set the input file.\n" + shortusagetext(),
       "lumoro: error: Please set the input file.\n"},
      {{"-i1", "missing.fa"}, "missing.fa not found.\n" + shortusagetext(),
       "lumoro: error: missing.fa not found.\n"},
      {{"-k", "x", "-i1", "a.fa"},
       "Option -k: \"x\" is not an integer of at least 1.\n" + shortusagetext(),
       "lumoro: error: Option -k: \"x\" is not an integer of at least 1.\n"},
      {{"config", "none.cfg", "-i1", "a.fa"},
       "Cannot read the configuration file none.cfg: No such file or directory.\n" +
           shortusagetext(),
       "lumoro: error: Cannot read the configuration file none.cfg: No such file or directory.\n"},
      {{"-i1", "a.fa", "-h"}, helptext()},
      {{"-H", "-i1", "missing.fa"}, helptext()},
  };
  for (const auto& c : cases) {
    bool called = false;
    const std::size_t mark = errors().size();
    // Every case returns 1 without calling the driver, and none leaves a log behind.
    EXPECT_EQ(run(c.args, [&](const Value&, const Value&) { called = true; }), 1);
    EXPECT_FALSE(called);
    EXPECT_EQ(console_, c.console);
    EXPECT_EQ(errors().substr(mark), c.errors);
    EXPECT_EQ(dir_.list(), (std::vector<std::string>{"a.fa", "b.fa"}));
  }
}

TEST_F(StartUp, LogDeletedByAnotherProgramStillEndsNormally) {
  int status = run({"-i1", "a.fa"}, [](const Value&, const Value&) {
    // The end sequence copes with a log that is already gone: status 0, the usual console output
    // and no error.
    fs::remove(params().ffname);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(console_, "start:\nend:\n");
  EXPECT_EQ(dir_.list(), (std::vector<std::string>{"a.fa", "b.fa"}));
}

TEST_F(StartUp, EndSequenceLeavesAnotherFileAtTheLogPathAlone) {
  int status = run({"-i1", "a.fa"}, [](const Value&, const Value&) {
    fs::remove(params().ffname);
    // Another file now sits at the log's path, and the end sequence must leave its contents alone.
    writefile(params().ffname, "not ours\n");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(console_, "start:\nend:\n");
  EXPECT_EQ(readfile("systemfilec6-40-1-1700000000.250.5"), "not ours\n");
}

TEST_F(StartUp, EndSequenceEmptiesTheLogThroughItsHandle) {
  // A hard link sees the same file: it must be empty after the end sequence.
  int status = run({"-i1", "a.fa"}, [](const Value&, const Value&) {
    out().print("progress");
    // The hard link keeps the file alive after the log's name is removed, so its emptiness shows
    // the contents were cut through the run's own handle.
    fs::create_hard_link(params().ffname, "seen");
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists("systemfilec6-40-1-1700000000.250.5"));
  EXPECT_EQ(readfile("seen"), "");
}

TEST_F(StartUp, UnwritableDirectoryIsReportedBeforeStart) {
  // Root ignores the folder permissions, so the refusal could never happen and the test is
  // skipped.
  if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  fs::create_directory("ro");
  writefile("ro/x.fa", ">r\nACGT\n");
  // Read and search only: the input can be read, but no log can be made in its folder.
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
  int status = run({"-i1", "ro/x.fa"}, [](const Value&, const Value&) {});
  // Write permission is restored before the checks so the scratch directory can be removed
  // afterwards.
  fs::permissions("ro", fs::perms::owner_all);
  EXPECT_EQ(status, 1);
  // The failure comes before start: is written, so the console stays empty.
  EXPECT_EQ(console_, "");
  EXPECT_NE(errors().find("cannot write in folder ro of the first input file: it is not writable"),
            std::string::npos)
      << errors();
  EXPECT_EQ(dir_.list("ro"), std::vector<std::string>{"x.fa"});
}

TEST_F(StartUp, AConsoleThatTakesNoStartLeavesNoLog) {
  // Every write to /dev/full fails, so start: cannot be written, and the run must stop there with
  // no log and no driver call.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  out().setconsole(full);
  bool called = false;
  DriverTable table;
  table[4] = [&](const Value&, const Value&) { called = true; };
  int status = lumoromain({"-i1", "a.fa"}, table, hooks_);
  // The shared output goes back to stdout so later tests print normally.
  out().setconsole(stdout);
  std::fclose(full);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(called);
  EXPECT_EQ(errors(), "lumoro: error: cannot write to standard output\n");
  EXPECT_EQ(dir_.list(), (std::vector<std::string>{"a.fa", "b.fa"}));
}

// p_number cannot be set by any word; the clock hook runs after the command
// line and before the dispatch, which is where a changed value would be read.
TEST_F(StartUp, APNumberOutsideTheTableRunsNoDriverAndEndsNormally) {
  for (std::int64_t p : {7, -1}) {
    // The clock hook sets p_number inside the run; 7 and -1 lie outside rows 0 to 6, the rows this
    // test fills.
    hooks_.clock = [p] {
      params().p_number = p;
      return 1700000000.25;
    };
    std::vector<int> called;
    DriverTable table;
    for (int i = 0; i < 7; ++i)
      table[static_cast<std::size_t>(i)] = [&called, i](const Value&, const Value&) {
        called.push_back(i);
      };
    // A p_number with no row ends the run normally, with no driver called and no error.
    EXPECT_EQ(runwith({"-i1", "a.fa"}, table), 0) << p;
    EXPECT_TRUE(called.empty()) << p;
    EXPECT_EQ(console_, "start:\nend:\n");
    EXPECT_EQ(dir_.list(), (std::vector<std::string>{"a.fa", "b.fa"}));
    EXPECT_EQ(errors(), "");
  }
}

TEST_F(StartUp, DispatchCallsTheRowOfPNumberOnly) {
  std::vector<int> called;
  DriverTable table;
  for (int i = 0; i < 7; ++i)
    table[static_cast<std::size_t>(i)] = [&called, i](const Value&, const Value&) {
      called.push_back(i);
    };
  // Only the values 0 to 6 call a driver, each its own row once; 7, -1 and 100 are passed over.
  for (std::int64_t p : {0, 1, 2, 3, 4, 5, 6, 7, -1, 100}) {
    params().p_number = p;
    dispatch(table);
  }
  EXPECT_EQ(called, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  params().p_number = 7;
  // With p_number outside the rows even an empty table calls nothing and throws nothing, but
  // p_number 2 with no driver in its row throws Error.
  EXPECT_NO_THROW(dispatch(DriverTable{}));
  params().p_number = 2;
  EXPECT_THROW(dispatch(DriverTable{}), Error);
}

TEST(OutputSwitch, TwiceInARowRestoresTheTargets) {
  ConsoleCapture console;
  std::FILE* log = std::tmpfile();
  out().attachlog(log, "log");
  // Two switches in a row point the output back at the log.
  out().switchoutput();
  out().switchoutput();
  out().print("to the log");
  EXPECT_FALSE(out().onconsole());
  out().switchoutput();
  // print joins its items with single blanks, so the numbers follow as " 1 0.5".
  out().print("to the console", 1, 0.5);
  EXPECT_TRUE(out().onconsole());
  out().switchoutput();
  std::FILE* back = out().detachlog();
  EXPECT_EQ(back, log);
  std::fflush(log);
  std::rewind(log);
  char buf[64] = {};
  // 11 bytes is exactly "to the log" and its newline, so nothing printed on the console reached
  // the log.
  EXPECT_EQ(std::fread(buf, 1, sizeof buf - 1, log), 11u);
  EXPECT_STREQ(buf, "to the log\n");
  std::fclose(log);
  EXPECT_EQ(console.text(), "to the console 1 0.5\n");
}

TEST(OutputSwitch, EachTargetKeepsItsOwnPendingBlank) {
  ConsoleCapture console;
  std::FILE* log = std::tmpfile();
  out().attachlog(log, "log");
  // writeitem leaves the log's line open with a blank due before its next item; the console keeps
  // a line state of its own.
  out().writeitem(">");
  out().switchoutput();
  out().print("shown");      // the console has no blank due
  out().writeitem("tab\t");  // ends in white space: no blank due
  out().print("next");
  out().switchoutput();
  out().print("logged", 2);  // the log's blank comes first
  out().writeitem(">");
  out().finish();            // an unfinished line ends without a blank
  std::FILE* back = out().detachlog();
  std::rewind(back);
  char buf[64] = {};
  std::fread(buf, 1, sizeof buf - 1, back);
  std::fclose(back);
  // ">" and "logged 2" are joined by the blank left due before the switch, and finish ends the
  // second ">" with a newline.
  EXPECT_STREQ(buf, "> logged 2\n>\n");
  // The item ending in a tab owes no blank, so "next" follows it directly.
  EXPECT_EQ(console.text(), "shown\ntab\tnext\n");
}

// The log's name with the clock and the fraction of the fixture.
const char* const fixturelog = "systemfilec6-40-1-1700000000.250.5";

// A run killed at any moment leaves a log that shows how far it went: each
// line is in the file as soon as it is written, nothing waits in a buffer.
TEST_F(StartUp, ProgressLogEveryLineIsInTheFileAsItIsWritten) {
  std::vector<std::string> seen;
  int status = run({"-i1", "a.fa"}, [&](const Value&, const Value&) {
    // Each read comes straight after a print with no flush, so the file must already hold the
    // line. The three snapshots show the header and then each step added to it.
    seen.push_back(readfile(fixturelog));
    out().print("phase one:", 1);
    seen.push_back(readfile(fixturelog));
    out().switchoutput();
    // The console line never reaches the log, so the third snapshot adds only the two phase lines.
    out().print("on the console");
    out().switchoutput();
    out().print("phase two:", 2);
    seen.push_back(readfile(fixturelog));
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(seen.size(), 3u);
  const std::string header = seen[0];
  EXPECT_EQ(header.rfind("k_mer : 40\n", 0), 0u) << header;
  EXPECT_NE(header.find("\nsplitparameter : 0.3\n"), std::string::npos) << header;
  EXPECT_EQ(seen[1], header + "phase one: 1\n");
  EXPECT_EQ(seen[2], header + "phase one: 1\nphase two: 2\n");
  EXPECT_EQ(console_, "start:\non the console\nend:\n");
}

// The log is a new file: a link someone put under its name beforehand is
// never written through (nor anything else found there emptied).
TEST_F(StartUp, ProgressLogANameAlreadyTakenIsNeverWrittenThrough) {
  writefile("victim", "someone else's file\n");
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "link" : "file");
    // The name is cleared first, so each pass starts from what it puts there itself.
    fs::remove(fixturelog);
    if (link)
      fs::create_symlink("victim", fixturelog);
    else
      writefile(fixturelog, "a file of its own\n");
    // A fresh error stream each pass limits the search below to this pass's message.
    std::fclose(errors_);
    hooks_.errors = errors_ = std::tmpfile();
    bool ran = false;
    int status = run({"-i1", "a.fa"}, [&](const Value&, const Value&) { ran = true; });
    // Whether the name is a symbolic link or a plain file, the run stops with "File exists" before
    // start: and before the driver.
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(console_, "");
    EXPECT_NE(testing::readall(errors_).find(std::string("cannot create the progress log ") +
                                             fixturelog + ": File exists"),
              std::string::npos);
    // The link's target is unchanged, so the log was never opened through it.
    EXPECT_EQ(readfile("victim"), "someone else's file\n");
    if (!link) {
      EXPECT_EQ(readfile(fixturelog), "a file of its own\n");
    }
  }
}

}  // namespace
}  // namespace lumoro
