/*
 * Tests setglobals by handing it lists of command-line words and checking three things: the
 * parameter store it fills, the console text it prints, and whether it stops by throwing RunStop.
 * params() is one shared store that keeps its values between calls, so every case resets it first
 * and the fixture resets it again on teardown. SetUp writes four small input files, a directory
 * and a symbolic link, which gives the file-name checks real targets for accepted, missing,
 * directory and linked names. Error cases compare the whole console text: the error line followed
 * by the short usage.
 */
#include "control/commandline.h"

#include <gtest/gtest.h>

#include <map>

#include "control/errors.h"
#include "control/texts.h"
#include "control/usage.h"
#include "support.h"

namespace lumoro {
namespace {

using testing::ConsoleCapture;
using testing::ScratchDir;
using Words = std::vector<std::string>;

// A parameter as reprtext shows it, so that kinds stay visible.
std::string field(const std::string& name) {
  // Builds a Value from each field so reprtext can show it with its kind. Integer fields are cast
  // to long long so they show as integers, and texts show quoted, so 'a.fa' differs from a.fa and
  // an unset field shows as None.
  const Parameters& p = params();
  const std::map<std::string, Value> fields{
      {"infile1", p.infile1},
      {"infile2", p.infile2},
      {"k_mer", Value(static_cast<long long>(p.k_mer))},
      {"p_mer", Value(static_cast<long long>(p.p_mer))},
      {"m_mer", p.m_mer},
      {"outname", Value(p.outname)},
      {"insertsize", p.insertsize},
      {"s_number", p.s_number},
      {"c_number", Value(static_cast<long long>(p.c_number))},
      {"minlen", Value(static_cast<long long>(p.minlen))},
      {"splitparameter", p.splitparameter},
      {"homogeneousparameter", p.homogeneousparameter},
      {"repeatparameter", p.repeatparameter},
      {"idealerrorfraction", p.idealerrorfraction},
      {"tips", p.tips},
      {"frag", Value(static_cast<long long>(p.frag))},
      {"premate", p.premate},
      {"prerep", p.prerep},
      {"lateestimate", p.lateestimate},
  };
  // at throws std::out_of_range for a name missing from the map, so a misspelt field in a case
  // fails the test rather than comparing empty text.
  return reprtext(fields.at(name));
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    params().reset();
    for (const char* name : {"a.fa", "b.fa", "c.fa", "d.fa"}) testing::writefile(name, ">r\nACGT\n");
    std::filesystem::create_directory("dir");
    std::filesystem::create_symlink("a.fa", "link.fa");
  }
  void TearDown() override { params().reset(); }

  // Runs setglobals; returns the console text, and whether it stopped.
  std::string run(const Words& words, bool& stopped) {
    // The capture is made before setglobals runs, so every line it prints is collected, whether an
    // error, usage or help.
    ConsoleCapture console;
    stopped = false;
    // Only RunStop counts as a stop; any other exception leaves run and fails the test.
    try {
      setglobals(words);
    } catch (const RunStop&) {
      stopped = true;
    }
    return console.text();
  }

  // Lives as long as the fixture, so it already exists when SetUp writes its files and outlasts
  // TearDown.
  ScratchDir dir_;
};

// The brackets make empty words and spaces visible in failure messages: {"-k", ""} shows as "[-k]
// [] ".
std::string joined(const Words& w) {
  std::string s;
  for (const auto& x : w) s += "[" + x + "] ";
  return s;
}

// Later words override earlier ones and only the final value of an option is checked: "-k abc -k
// 31" is accepted, while "-k 31 -k abc" is an error in the next test. Unknown words such as -x, -K
// or config are passed over without a message.
TEST_F(CommandLine, AcceptedWordsSetTheirParameters) {
  struct Case {
    Words words;
    // Only the listed fields are compared; the first case lists the defaults that a bare -i1
    // leaves.
    std::map<std::string, std::string> expect;
  } cases[] = {
      {{"-i1", "a.fa"},
       {{"infile1", "'a.fa'"}, {"infile2", "None"}, {"k_mer", "40"}, {"p_mer", "1"},
        {"m_mer", "None"}, {"outname", "'out'"}, {"splitparameter", "0.3"},
        {"homogeneousparameter", "-0.8"}, {"idealerrorfraction", "0.013333333333333345"},
        {"tips", "None"}, {"frag", "0"}, {"s_number", "5"}, {"insertsize", "None"}}},
      {{"-k", "31", "-k", "41", "-i1", "a.fa"}, {{"k_mer", "41"}}},
      // The default pipeline takes -k 1 as 2: the default -p 1 leaves a part.
      {{"-k", "1", "-i1", "a.fa"}, {{"k_mer", "1"}, {"p_mer", "1"}}},
      {{"-k", "3", "-p", "2", "-i1", "a.fa"}, {{"k_mer", "3"}, {"p_mer", "2"}}},
      {{"-t", "-t", "-i1", "a.fa"}, {{"tips", "1"}}},
      {{"-t", "5", "-k", "31", "-i1", "a.fa"}, {{"tips", "1"}, {"k_mer", "31"}}},
      {{"-x", "7", "-k", "31", "-i1", "a.fa"}, {{"k_mer", "31"}}},
      {{"-k", "abc", "-k", "31", "-i1", "a.fa"}, {{"k_mer", "31"}}},
      {{"-o", "123", "-i1", "a.fa"}, {{"outname", "'123'"}}},
      {{"-o", "a,b", "-i1", "a.fa"}, {{"outname", "'a,b'"}}},
      {{"-o", "-h", "-i1", "a.fa"}, {{"outname", "'-h'"}}},
      {{"-i1", "a.fa,b.fa"}, {{"infile1", "['a.fa', 'b.fa']"}}},
      {{"-i1", "a.fa,b.fa", "-i2", "c.fa,d.fa"}, {{"infile2", "['c.fa', 'd.fa']"}}},
      {{"-i1", "link.fa", "-i2", "b.fa"}, {{"infile1", "'link.fa'"}, {"infile2", "'b.fa'"}}},
      {{"-i1", "missing.fa", "-i1", "a.fa"}, {{"infile1", "'a.fa'"}}},
      {{"-ie", "0", "-i1", "a.fa"}, {{"idealerrorfraction", "0"}}},
      {{"-sp", "1", "-i1", "a.fa"}, {{"splitparameter", "1"}}},
      {{"-sp", "1.0", "-hp", "-1", "-rp", "0.8", "-i1", "a.fa"},
       {{"splitparameter", "1.0"}, {"homogeneousparameter", "-1"}, {"repeatparameter", "0.8"}}},
      {{"-m", "20", "-p", "0", "-cs", "0", "-ml", "0", "-i1", "a.fa"},
       {{"m_mer", "20"}, {"p_mer", "0"}, {"c_number", "0"}, {"minlen", "0"}}},
      {{"-is", "180,3500", "-ss", "3,7", "-i1", "a.fa,b.fa", "-i2", "c.fa,d.fa"},
       {{"insertsize", "[180, 3500]"}, {"s_number", "[3, 7]"}}},
      {{"-is", "180", "-ss", "3", "-i1", "a.fa,b.fa"}, {{"insertsize", "180"}, {"s_number", "3"}}},
      {{"-is", "180,3500", "-i1", "a.fa"}, {{"insertsize", "[180, 3500]"}}},
      {{"-is", "1,1000000", "-ss", "9223372036854775807", "-i1", "a.fa"},
       {{"insertsize", "[1, 1000000]"}, {"s_number", "9223372036854775807"}}},
      {{"-f", "-pm", "-pr", "-le", "-i1", "a.fa"},
       {{"frag", "1"}, {"premate", "1"}, {"prerep", "1"}, {"lateestimate", "1"}, {"tips", "None"}}},
      {{"-K", "9", "--k", "9", "-k31", "k", "9", "config", "-i1", "a.fa"}, {{"k_mer", "40"}}},
  };
  // Resetting per case lets each case list only the fields it changes, with the rest at their
  // defaults.
  for (const auto& c : cases) {
    params().reset();
    bool stopped;
    std::string console = run(c.words, stopped);
    EXPECT_FALSE(stopped) << joined(c.words) << console;
    // An accepted command prints nothing at all, not even a warning for skipped words.
    EXPECT_EQ(console, "") << joined(c.words);
    for (const auto& [name, value] : c.expect) EXPECT_EQ(field(name), value) << joined(c.words) << name;
  }
}

// Each refused command prints exactly one error line before the short usage. A missing file in
// either list is named before the list lengths are compared, while -i2 given without -i1 reports
// the missing input first.
TEST_F(CommandLine, InputErrorsShowTheirLineAndTheShortUsage) {
  struct Case {
    Words words;
    std::string line;
  } cases[] = {
      {{}, "Please set the input file."},
      {{"-i2", "b.fa"}, "Please set the input file."},
      {{"-i1", "missing.fa"}, "missing.fa not found."},
      {{"-i1", "dir"}, "dir not found."},
      {{"-i1", "a.fa,missing.fa"}, "missing.fa not found."},
      {{"-i1", "a.fa,b.fa", "-i2", "c.fa"}, "Files not match."},
      {{"-i1", "missing.fa,b.fa", "-i2", "c.fa"}, "missing.fa not found."},
      {{"-i1", "a.fa", "-i2", "b.fa,c.fa"}, "Files not match."},
      {{"-i1", "a.fa", "-i2", "x.fa,y.fa"}, "Files not match."},
      {{"-i1", "a.fa,b.fa", "-i2", "c.fa,d.fa,a.fa"}, "Files not match."},
      {{"-i1", "a.fa,b.fa", "-i2", "c.fa,missing.fa"}, "missing.fa not found."},
      {{"-i1", "a.fa", "-i2", "missing.fa"}, "missing.fa not found."},
      // Mended: values no step could use.
      {{"-i1", "a.fa", "-k"}, "Option -k needs a value."},
      {{"-i1", "a.fa", "-o"}, "Option -o needs a value."},
      {{"-k", "-p", "2", "-i1", "a.fa"}, "Option -k: \"-p\" is not an integer of at least 1."},
      {{"-k", "-h", "-i1", "a.fa"}, "Option -k: \"-h\" is not an integer of at least 1."},
      {{"-k", "0", "-i1", "a.fa"}, "Option -k: \"0\" is not an integer of at least 1."},
      {{"-k", "2.5", "-i1", "a.fa"}, "Option -k: \"2.5\" is not an integer of at least 1."},
      {{"-k", "31", "-k", "abc", "-i1", "a.fa"},
       "Option -k: \"abc\" is not an integer of at least 1."},
      {{"-k", "", "-i1", "a.fa"}, "Option -k: \"\" has no value: the word is empty."},
      {{"-k", ".5", "-i1", "a.fa"},
       "Option -k: \".5\" has no value: \".5\" has nothing before its point."},
      {{"-k", "99999999999999999999", "-i1", "a.fa"},
       "Option -k: \"99999999999999999999\" has no value: \"99999999999999999999\" is too "
       "large a number."},
      {{"-p", "-1", "-i1", "a.fa"}, "Option -p: \"-1\" is not an integer of at least 0."},
      {{"-m", "0", "-i1", "a.fa"}, "Option -m: \"0\" is not an integer of at least 1."},
      {{"-ml", "-1", "-i1", "a.fa"}, "Option -ml: \"-1\" is not an integer of at least 0."},
      {{"-cs", "x", "-i1", "a.fa"}, "Option -cs: \"x\" is not an integer of at least 0."},
      {{"-sp", "abc", "-i1", "a.fa"}, "Option -sp: \"abc\" is not a number."},
      {{"-hp", "1,2", "-i1", "a.fa"}, "Option -hp: \"1,2\" is not a number."},
      {{"-rp", "1e-3", "-i1", "a.fa"}, "Option -rp: \"1e-3\" is not a number."},
      {{"-ie", "-", "-i1", "a.fa"}, "Option -ie: \"-\" has no value: \"-\" holds no digit."},
      {{"-is", "x", "-i1", "a.fa"}, "Option -is: \"x\" is not an integer or a list of integers."},
      {{"-is", "1,2.5", "-i1", "a.fa"},
       "Option -is: \"1,2.5\" is not an integer or a list of integers."},
      {{"-ss", "2.5", "-i1", "a.fa"}, "Option -ss: \"2.5\" is not an integer or a list of integers."},
      {{"-is", "1000001", "-i1", "a.fa"},
       "Option -is: \"1000001\" is not an integer from 1 to 1000000."},
      {{"-is", "180,1000001", "-i1", "a.fa,b.fa"},
       "Option -is: \"180,1000001\" holds 1000001, which is not an integer from 1 to 1000000."},
      {{"-ss", "3,0", "-i1", "a.fa,b.fa"},
       "Option -ss: \"3,0\" holds 0, which is not an integer of at least 1."},
      {{"-is", "180,", "-i1", "a.fa"},
       "Option -is: \"180,\" has no value: a part between commas is empty."},
      {{"-i1", "100"}, "Option -i1: \"100\" is not a file name or a list of file names."},
      {{"-i1", "a.fa", "-i2", "1,2"},
       "Option -i2: \"1,2\" is not a file name or a list of file names."},
      {{"-i1", ".fa"}, "Option -i1: \".fa\" has no value: \".fa\" has nothing before its point."},
      {{"-is", "180,3500", "-i1", "a.fa,b.fa,c.fa"}, "Option -is: 2 values for 3 libraries."},
      {{"-ss", "3,7", "-i1", "a.fa,b.fa,c.fa"}, "Option -ss: 2 values for 3 libraries."},
      {{"-k", "3", "-p", "3", "-i1", "a.fa"},
       "Option -p: 3 leaves no k-mer part for -k 3: -k / (-p + 1) must be at least 1."},
      {{"-k", "1", "-p", "2", "-i1", "a.fa"},
       "Option -p: 2 leaves no k-mer part for -k 1: -k / (-p + 1) must be at least 1."},
  };
  for (const auto& c : cases) {
    params().reset();
    bool stopped;
    std::string console = run(c.words, stopped);
    EXPECT_TRUE(stopped) << joined(c.words);
    // Exact equality means no second error line and no partial output may come before the stop.
    EXPECT_EQ(console, c.line + "\n" + shortusagetext()) << joined(c.words);
  }
}

// -h or -H anywhere in the words wins over every error, including a missing file, a bad integer, a
// value-less -i1 or mismatched lists, and the console then holds the full help alone.
TEST_F(CommandLine, HelpWordShowsOnlyTheFullHelp) {
  for (const Words& words : std::vector<Words>{
           {"-h"},
           {"-H"},
           {"-k", "31", "-i1", "a.fa", "-h"},
           {"-i1", "missing.fa", "-H"},
           {"-h", "-i1"},
           {"-k", "abc", "-h"},
           {"-i1", "a.fa", "-i2", "b.fa,c.fa", "-h"},
       }) {
    params().reset();
    bool stopped;
    std::string console = run(words, stopped);
    EXPECT_TRUE(stopped) << joined(words);
    // helptext must be the whole output, so no error line or short usage may come before it.
    EXPECT_EQ(console, helptext()) << joined(words);
  }
}

// run takes the words by const reference, and the copy shows that setglobals leaves the caller's
// vector unchanged.
TEST_F(CommandLine, LeavesTheCallersWordsAlone) {
  Words words{"-k", "31", "-i1", "a.fa"};
  Words copy = words;
  bool stopped;
  run(words, stopped);
  EXPECT_EQ(words, copy);
}

// outdirof keeps everything up to and including the last slash of the first input name, and gives
// an empty text when that name has no slash. For a list only the first name counts, so {"x.fa",
// "b/y.fa"} gives "" even though the second name has a directory; repeated slashes stay as written
// ("a//").
TEST(OutDir, DirectoryOfTheFirstInputName) {
  struct Case {
    Value infile1;
    const char* outdir;
  } cases[] = {
      {Value("reads/lib1.fa"), "reads/"},
      {Value("/data/lib1.fa"), "/data/"},
      {Value("/lib1.fa"), "/"},
      {Value("./lib1.fa"), "./"},
      {Value("lib1.fa"), ""},
      {Value("a//b.fa"), "a//"},
      {Value(ValueList{Value("a/x.fa"), Value("b/y.fa")}), "a/"},
      {Value(ValueList{Value("x.fa"), Value("b/y.fa")}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(outdirof(c.infile1), c.outdir) << totext(c.infile1);
}

}  // namespace
}  // namespace lumoro
