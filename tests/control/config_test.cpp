#include "control/config.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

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
      // CR LF goes as a whole; a CR elsewhere, or ending a last line that
      // has no line end, stays.
      {"-k=31\r\n-t=\r\n-o=a\rb\r\n-p=2\r", {"config", "run.cfg"},
       {"-k", "31", "-t", "", "-o", "a\rb", "-p", "2\r"}},
      {"-k = 31 \r\n \r\n", {"config", "run.cfg"}, {"-k", "31"}},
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
      {"-k=31\r\n\r\r\n", {"config", "run.cfg"},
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
  EXPECT_EQ(words, (Words{"-k", "31", "-p", "2"}));
}

// The file as a whole is bounded too, by the bytes read: a file of exactly
// 1 MiB is taken, one byte more is refused, and an endless pipe of short
// lines (config <(yes -- -ml=200)) is refused once 1 MiB has come. The
// bound holds for the shortest lines too, the ones that give the most words
// per byte ("=" alone: two empty words).
TEST_F(ConfigFile, FileIsBoundedAsAWholeEvenThroughAPipe) {
  const std::size_t bound = std::size_t{1} << 20;
  const std::string refused =
      "Configuration file run.cfg: larger than 1048576 bytes (1 MiB).\n" + shortusagetext();
  std::string whole;
  for (const std::string& line : {"-o=" + std::string(1020, 'x') + "\n", std::string("=\n")}) {
    SCOPED_TRACE(line.size());
    whole.clear();
    whole.reserve(bound + 1);
    while (whole.size() < bound) whole += line;
    ASSERT_EQ(whole.size(), bound);
    {
      writefile("run.cfg", whole);
      ConsoleCapture console;
      EXPECT_EQ(setconfig({"config", "run.cfg"}).size(), 2 * (bound / line.size()));
      EXPECT_EQ(console.text(), "");
    }
    {
      writefile("run.cfg", whole + "#");
      ConsoleCapture console;
      EXPECT_THROW(setconfig({"config", "run.cfg"}), RunStop);
      EXPECT_EQ(console.text(), refused);
    }
  }
  ASSERT_EQ(mkfifo("run.fifo", 0600), 0);
  std::thread writer([&] {
    // Writes until the reader has gone: a broken pipe ends the loop.
    const auto old = std::signal(SIGPIPE, SIG_IGN);
    const int fd = ::open("run.fifo", O_WRONLY);
    std::size_t sent = 0;
    while (fd >= 0 && sent < 8 * bound) {
      const ssize_t n = ::write(fd, whole.data(), 1 << 16);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
    std::signal(SIGPIPE, old);
  });
  ConsoleCapture console;
  EXPECT_THROW(setconfig({"config", "run.fifo"}), RunStop);
  writer.join();
  EXPECT_EQ(console.text(), "Configuration file run.fifo: larger than 1048576 bytes (1 MiB).\n" +
                                shortusagetext());
}

}  // namespace
}  // namespace lumoro
