#include "control/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "control/commandline.h"
#include "control/errors.h"
#include "control/usage.h"
#include "support.h"

namespace lumoro {
namespace {

using testing::ConsoleCapture;
using testing::ScratchDir;
using testing::writefile;
using Words = std::vector<std::string>;

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override { params().reset(); }
  void TearDown() override { params().reset(); }
  ScratchDir dir_;
};

TEST_F(ConfigFile, SplicesTheFileWordsWhereConfigStood) {
  struct Case {
    std::string file;
    Words words;
    Words result;
  } cases[] = {
      {"-k=31\n-p=3\n", {"-k", "21", "config", "run.cfg", "-p", "2"},
       {"-k", "21", "-k", "31", "-p", "3", "-p", "2"}},
      {"-k=31\n", {"-i1", "a.fa"}, {"-i1", "a.fa"}},
      {"  -i1 = my reads.fa  \n", {"config", "run.cfg"}, {"-i1", "myreads.fa"}},
      {"  # comment\n#x\n\n   \n-k=31#fast\n", {"config", "run.cfg"}, {"-k", "31#fast"}},
      {"-o=a=b\n=5\n", {"config", "run.cfg"}, {"-o", "a", "", "5"}},
      {"-k=31\r\n-t=\r\n", {"config", "run.cfg"}, {"-k", "31\r", "-t", "\r"}},
      {"-k\t=31\n", {"config", "run.cfg"}, {"-k\t", "31"}},
      {"-k=31", {"config", "run.cfg"}, {"-k", "31"}},
      {"", {"-t", "config", "run.cfg", "-f"}, {"-t", "-f"}},
      {"# only\n\n", {"config", "run.cfg"}, {}},
      {"config=other.cfg\n", {"config", "run.cfg", "config", "x"},
       {"config", "other.cfg", "config", "x"}},
      {"-k=31\n", {"-o", "config", "run.cfg"}, {"-o", "-k", "31"}},
  };
  for (const auto& c : cases) {
    writefile("run.cfg", c.file);
    ConsoleCapture console;
    EXPECT_EQ(setconfig(c.words), c.result) << c.file;
    EXPECT_EQ(console.text(), "");
  }
}

TEST_F(ConfigFile, PrecedenceFollowsThePosition) {
  writefile("a.fa", ">r\nACGT\n");
  writefile("run.cfg", "-k=31\n-p=3\n-i1=a.fa\n");
  setglobals(setconfig({"-k", "21", "config", "run.cfg", "-p", "2"}));
  EXPECT_EQ(params().k_mer, 31);
  EXPECT_EQ(params().p_mer, 2);
  EXPECT_EQ(params().infile1.astext(), "a.fa");
}

TEST_F(ConfigFile, UnusableConfigurationIsAnInputError) {
  std::filesystem::create_directory("cfgdir");
  struct Case {
    std::string file;  // written to run.cfg unless empty
    Words words;
    std::string line;
  } cases[] = {
      {"", {"-k", "31", "config"}, "The word config needs the name of a configuration file."},
      {"", {"config", "missing.cfg"},
       "Cannot read the configuration file missing.cfg: No such file or directory."},
      {"-k=31\n\n-p 2\n", {"config", "run.cfg"},
       "Configuration file run.cfg, line 3: no \"=\" between option and value."},
      {"-k=31\n\t\n", {"config", "run.cfg"},
       "Configuration file run.cfg, line 2: no \"=\" between option and value."},
      {"-k=31\r\n\r\n", {"config", "run.cfg"},
       "Configuration file run.cfg, line 2: no \"=\" between option and value."},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("run.cfg");
    if (!c.file.empty()) writefile("run.cfg", c.file);
    ConsoleCapture console;
    EXPECT_THROW(setconfig(c.words), RunStop) << c.line;
    EXPECT_EQ(console.text(), c.line + "\n" + shortusagetext());
  }
}

// A directory fails for every user, root included; a file without read
// permission only for the others.
TEST_F(ConfigFile, UnreadableFileIsAnInputError) {
  std::filesystem::create_directory("cfgdir");
  writefile("run.cfg", "-k=31\n");
  chmod("run.cfg", 0);
  struct Case {
    std::string name;
    std::string why;
  } cases[] = {{"cfgdir", "Is a directory"}, {"run.cfg", "Permission denied"}};
  for (const auto& c : cases) {
    if (c.name == "run.cfg" && geteuid() == 0) continue;  // root reads every file
    ConsoleCapture console;
    EXPECT_THROW(setconfig({"config", c.name}), RunStop) << c.name;
    EXPECT_EQ(console.text(), "Cannot read the configuration file " + c.name + ": " + c.why +
                                  ".\n" + shortusagetext());
  }
}

// A line is bounded, so that /dev/zero or a pipe that never ends a line is
// an input error naming the file and line; a pipe of proper lines works.
TEST_F(ConfigFile, LinesAreBoundedAndPipesWork) {
  const std::string longest(65536, 'x');
  struct Case {
    std::string file;
    std::string line;  // the input error, or empty when the file is taken
  } cases[] = {
      {"-o=" + longest.substr(3) + "\n-k=31\n", ""},
      {"-k=31\n-o=" + longest.substr(2) + "\n",
       "Configuration file run.cfg, line 2: longer than 65536 bytes."},
      {"#\n\n" + longest + longest, "Configuration file run.cfg, line 3: longer than 65536 bytes."},
  };
  for (const auto& c : cases) {
    writefile("run.cfg", c.file);
    ConsoleCapture console;
    if (c.line.empty()) {
      EXPECT_EQ(setconfig({"config", "run.cfg"}).size(), 4u);
      EXPECT_EQ(console.text(), "");
    } else {
      EXPECT_THROW(setconfig({"config", "run.cfg"}), RunStop);
      EXPECT_EQ(console.text(), c.line + "\n" + shortusagetext());
    }
  }
  ASSERT_EQ(mkfifo("run.fifo", 0600), 0);
  std::thread writer([] { writefile("run.fifo", "-k = 31\r\n-p=2"); });
  Words words = setconfig({"config", "run.fifo"});
  writer.join();
  EXPECT_EQ(words, (Words{"-k", "31\r", "-p", "2"}));
}

}  // namespace
}  // namespace lumoro
