#include "control/progresslog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/output.h"
#include "control/startup.h"
#include "support.h"

namespace lumoro {
namespace {

using testing::ConsoleCapture;
using testing::readfile;
using testing::ScratchDir;
using testing::writefile;
namespace fs = std::filesystem;

// The log's name with the clock and the fraction below.
const char* const logname = "systemfilec6-40-1-1700000000.250.5";

class ProgressLog : public ::testing::Test {
 protected:
  void SetUp() override {
    params().reset();
    errors_ = std::tmpfile();
    hooks_.clock = [] { return 1700000000.25; };
    hooks_.random = [] { return 0.5; };
    hooks_.errors = errors_;
    writefile("a.fa", ">r\nACGT\n");
  }
  void TearDown() override {
    std::fclose(errors_);
    params().reset();
  }
  int run(Driver driver) {
    DriverTable table;
    table[4] = std::move(driver);
    ConsoleCapture capture;
    int status = lumoromain({"-i1", "a.fa"}, table, hooks_);
    console_ = capture.text();
    return status;
  }

  ScratchDir dir_;
  std::FILE* errors_;
  RunHooks hooks_;
  std::string console_;
};

// A run killed at any moment leaves a log that shows how far it went: each
// line is in the file as soon as it is written, nothing waits in a buffer.
TEST_F(ProgressLog, EveryLineIsInTheFileAsItIsWritten) {
  std::vector<std::string> seen;
  int status = run([&](const Value&, const Value&) {
    seen.push_back(readfile(logname));
    out().print("phase one:", 1);
    seen.push_back(readfile(logname));
    out().switchoutput();
    out().print("on the console");
    out().switchoutput();
    out().print("phase two:", 2);
    seen.push_back(readfile(logname));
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
TEST_F(ProgressLog, ANameAlreadyTakenIsNeverWrittenThrough) {
  writefile("victim", "someone else's file\n");
  for (bool link : {true, false}) {
    SCOPED_TRACE(link ? "link" : "file");
    fs::remove(logname);
    if (link)
      fs::create_symlink("victim", logname);
    else
      writefile(logname, "a file of its own\n");
    std::fclose(errors_);
    hooks_.errors = errors_ = std::tmpfile();
    bool ran = false;
    int status = run([&](const Value&, const Value&) { ran = true; });
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(console_, "");
    EXPECT_NE(testing::readall(errors_).find(std::string("cannot create the progress log ") +
                                             logname + ": File exists"),
              std::string::npos);
    EXPECT_EQ(readfile("victim"), "someone else's file\n");
    if (!link) {
      EXPECT_EQ(readfile(logname), "a file of its own\n");
    }
  }
}

}  // namespace
}  // namespace lumoro
