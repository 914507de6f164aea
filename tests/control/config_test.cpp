#include "control/config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
      {"", {"config", "cfgdir"}, "Cannot read the configuration file cfgdir: Is a directory."},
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

TEST_F(ConfigFile, UnreadableFileIsAnInputError) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  writefile("run.cfg", "-k=31\n");
  chmod("run.cfg", 0);
  ConsoleCapture console;
  EXPECT_THROW(setconfig({"config", "run.cfg"}), RunStop);
  EXPECT_EQ(console.text(), "Cannot read the configuration file run.cfg: Permission denied.\n" +
                                shortusagetext());
}

}  // namespace
}  // namespace lumoro
