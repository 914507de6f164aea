#include "pipelines/selfmate.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "control/errors.h"
#include "input/fastareaders.h"
#include "mapping/mappingfixture.h"

namespace lumoro::testing {
namespace {

using Strings = std::vector<std::string>;

// The rounds with a stand-in join that records its files and the round's
// k_mer and p_mer, and writes the joined file's sequences plus one record
// so that every result has statistics of its own.
class SelfMate : public ContainmentTest {
 protected:
  void SetUp() override {
    ContainmentTest::SetUp();
    write("a.fa", ">a\nACGTACGTAC\n");
    write("b.fa", ">b1\nACGT\n>b2\nACGTAC\n");
    params().k_mer = 40;
    params().m_mer = 20;
    params().i_mer = 5;
  }
  filejoiner recorder() {
    return [this](const std::string& inf1, const std::string& inf2, const std::string& inf3) {
      joins.push_back(name(inf1) + " " + name(inf2) + " " + name(inf3) + " k" +
                      std::to_string(params().k_mer) + " p" + std::to_string(params().p_mer));
      std::ofstream(inf3, std::ios::binary) << readfile(inf1) << ">j\nA\n";
    };
  }
  std::string name(const std::string& p) { return std::filesystem::path(p).filename().string(); }
  // The label lines of the log, file names without their folder.
  Strings labels() {
    Strings l;
    std::istringstream in(log());
    for (std::string line; std::getline(in, line);)
      if (line.rfind("file ", 0) == 0) l.push_back(line.substr(0, 7) + name(line.substr(7)));
    return l;
  }
  void run(const std::string& a = "a.fa", const std::string& b = "b.fa") {
    selfmate(Value(path(a)), Value(path(b)), recorder());
  }
  Strings joins;
};

TEST_F(SelfMate, RoundsLowerKAndSetP) {
  run();
  EXPECT_EQ(joins, (Strings{"a.fa b.fa a.fap k40 p2", "b.fa a.fa b.fap k40 p2",
                            "a.fap b.fap a.fapp k35 p1", "b.fap a.fap b.fapp k35 p1",
                            "a.fapp b.fapp a.fappp k30 p1", "b.fapp a.fapp b.fappp k30 p1",
                            "a.fappp b.fappp a.fapppp k25 p1", "b.fappp a.fappp b.fapppp k25 p1"}));
  EXPECT_EQ(params().k_mer, 20);
  EXPECT_EQ(params().p_mer, 1);
  const Strings all = labels();
  ASSERT_EQ(all.size(), 24u);
  const Strings first(all.begin(), all.begin() + 6);
  EXPECT_EQ(first, (Strings{"file a a.fa", "file b b.fa", "file c a.fap", "file a b.fa", "file b a.fa",
                            "file c b.fap"}));
  // Each label is followed by its file's statistics, read afresh: the
  // second "file b" block shows the round's input a.fa, not a.fap.
  EXPECT_NE(log().find("file b " + path("a.fa") + "\ntotal length: 10\ncontigs: 1\n"), std::string::npos);
  EXPECT_NE(log().find("file c " + path("a.fap") + "\ntotal length: 11\ncontigs: 2\n"), std::string::npos);
}

TEST_F(SelfMate, RoundCountRoundsDownAndMayBeZero) {
  params().m_mer = 21;
  run();
  EXPECT_EQ(joins.size(), 6u);
  EXPECT_EQ(params().k_mer, 25);

  joins.clear();
  const std::string before = log();
  params().k_mer = 24;
  params().m_mer = 20;
  run();  // (24 - 20) / 5 = 0
  EXPECT_TRUE(joins.empty());
  EXPECT_EQ(log(), before);
  EXPECT_EQ(params().k_mer, 24);
}

// Refused before anything is written or joined.
TEST_F(SelfMate, RefusesAtStart) {
  write("a.fap", ">x\nACGT\n");
  write("b.fapp", ">x\nACGT\n");
  struct row {
    const char* name;
    Value i1, i2;
    Value mmer, imer;
    const char* says;
  };
  const Value a = path("a.fa"), b = path("b.fa");
  const std::vector<row> rows = {
      {"no -i2", a, Value(), 20, 5, "exactly one -i2 file"},
      {"two -i1 files", ValueList{a, b}, b, 20, 5, "exactly one -i1 file"},
      {"no m_mer", a, b, Value(), 5, "m_mer"},
      {"m_mer 0", a, b, 0, 5, "m_mer"},
      {"no i_mer", a, b, 20, Value(), "i_mer"},
      {"i_mer 0", a, b, 20, 0, "i_mer"},
      {"second is first + p", a, path("a.fap"), 20, 5, "would replace the second file"},
      // Round 2 of 4 would write b.fa + "pp".
      {"first is second + pp", path("b.fapp"), b, 20, 5, "would replace the first file"},
  };
  for (const row& c : rows) {
    params().k_mer = 40;
    params().m_mer = c.mmer;
    params().i_mer = c.imer;
    try {
      selfmate(c.i1, c.i2, recorder());
      ADD_FAILURE() << c.name;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_TRUE(joins.empty()) << c.name;
    EXPECT_EQ(log(), "") << c.name;
    EXPECT_EQ(params().k_mer, 40) << c.name;
  }
  // One round only: b.fapp is never a result of it.
  params().k_mer = 25;
  params().m_mer = 20;
  params().i_mer = 5;
  run("b.fapp", "b.fa");
  EXPECT_EQ(joins, (Strings{"b.fapp b.fa b.fappp k25 p1", "b.fa b.fapp b.fap k25 p1"}));
}

// One file named twice, by one name or by two: every round joins it
// through itself twice into one result, which the next round reads as both
// files. Nothing is written over a file that is still read.
TEST_F(SelfMate, OneFileNamedTwiceRuns) {
  for (const std::string& second : {path("a.fa"), dir() + "./a.fa",
                                    path("../" + dir_.filename().string() + "/a.fa")}) {
    joins.clear();
    params().k_mer = 30;
    selfmate(Value(path("a.fa")), Value(second), recorder());
    EXPECT_EQ(joins, (Strings{"a.fa a.fa a.fap k30 p1", "a.fa a.fa a.fap k30 p1",
                              "a.fap a.fap a.fapp k25 p1", "a.fap a.fap a.fapp k25 p1"}))
        << second;
    EXPECT_EQ(readfile(path("a.fa")), ">a\nACGTACGTAC\n") << second;
    EXPECT_EQ(readfile(path("a.fapp")), ">a\nACGTACGTAC\n>j\nA\n>j\nA\n") << second;
  }
}

// --- matefile with the companion library.

// G is cut into two contigs with 30 letters missing between them; the long
// sequence is G itself. The piece of letters 200..299 has its head k-mer on
// the first contig and its tail k-mer on the second: they are linked and
// fused, the gap filled from the piece.
class MateFile : public ContainmentTest {
 protected:
  void SetUp() override {
    ContainmentTest::SetUp();
    params().k_mer = 25;
    params().p_mer = 1;
    params().m_mer = 20;
    params().i_mer = 5;
    g = randomletters(600, 21);
  }
  std::vector<std::string> result(const std::string& name) { return readfastafile(path(name)); }
  std::string g;
};

TEST_F(MateFile, JoinsTwoContigsThroughPiecesOfTheLongSequence) {
  write("a.fa", ">a1\n" + g.substr(0, 230) + "\n>a2\n" + g.substr(260) + "\n");
  write("b.fa", ">b\n" + g + "\n");
  matefile(path("a.fa"), path("b.fa"), path("a.fap"));
  EXPECT_EQ(result("a.fap"), std::vector<std::string>{g});
  const std::string text = log();
  EXPECT_EQ(text.rfind("2 contigs\n", 0), 0u) << text;
  EXPECT_NE(text.find("after kill self mapped contig: 2 contigs\n"
                      "maxlength extractlength coveragedeep numbercontig 600 100 1000000000000000 2\n"
                      "7 reads extracted\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("maxlength extractlength coveragedeep numbercontig 600 200 2000000000000000 1\n"),
            std::string::npos);
  EXPECT_NE(text.find("maxlength extractlength coveragedeep numbercontig 600 400 4000000000000000 1\n"),
            std::string::npos);
  EXPECT_EQ(text.find("600 800"), std::string::npos);
  const std::size_t last = text.find("\n1 contigs\n");
  ASSERT_NE(last, std::string::npos);
  EXPECT_NE(text.find("after kill self mapped contig: 1 contigs\n", last), std::string::npos);
}

// Short and duplicated contigs, a file of pieces without records: no pass
// runs, both removals run, a contig shorter than k_mer stays.
TEST_F(MateFile, NoPassWithoutLongSequences) {
  write("a.fa", ">a1\n" + g.substr(0, 300) + "\n>a2\n" + g.substr(0, 300) + "\n>a3\nACGTACGT\n");
  write("b.fa", "");
  matefile(path("a.fa"), path("b.fa"), path("out.fa"));
  EXPECT_EQ(result("out.fa"), (std::vector<std::string>{g.substr(0, 300), "ACGTACGT"}));
  EXPECT_EQ(log().find("maxlength"), std::string::npos);
  EXPECT_NE(log().find("3 contigs\n"), std::string::npos);
  EXPECT_NE(log().find("after kill self mapped contig: 2 contigs\n2 contigs\n"), std::string::npos) << log();
}

// A contig shorter than k_mer is never linked; it stays with weight 0
// through every pass instead of stopping the fuser.
TEST_F(MateFile, ContigWithoutAKmerSurvivesThePasses) {
  write("a.fa", ">a1\n" + g.substr(0, 230) + "\n>s\nACGTACGTAC\n>a2\n" + g.substr(260) + "\n");
  write("b.fa", ">b\n" + g + "\n");
  matefile(path("a.fa"), path("b.fa"), path("a.fap"));
  EXPECT_EQ(result("a.fap"), (std::vector<std::string>{g, "ACGTACGTAC"}));
  EXPECT_NE(readfile(path("a.fap")).find(">id 2 length 10 coverage 0 p n\r\n"), std::string::npos);

  // At the bound: a contig of exactly k_mer letters is the head k-mer of the
  // piece of letters 200..299 and is linked through it; one of a letter
  // less stays apart at coverage 0.
  write("k.fa", ">t\n" + g.substr(100, 24) + "\n>s\n" + g.substr(200, 25) + "\n>a2\n" + g.substr(260) + "\n");
  matefile(path("k.fa"), path("b.fa"), path("k.fap"));
  EXPECT_EQ(result("k.fap"), (std::vector<std::string>{g.substr(100, 24), g.substr(200)}));
  EXPECT_EQ(readfile(path("k.fap")).rfind(">id 1 length 24 coverage 0 p n\r\n", 0), 0u);
}

// Letters without a complement: every contig of the first file is turned,
// so one there stops the join before any pass, naming the file. A long
// sequence is only cut and mapped: its letter stops nothing until a link
// turns the piece's letters that hold it (the gap between the contigs).
TEST_F(MateFile, LettersWithoutComplementFailOnlyWhereTurned) {
  write("a.fa", ">a1\n" + g.substr(0, 230) + "\n>a2\n" + g.substr(260) + "\n");
  write("c.fa", ">a\nACGTRACGT\n");
  std::string inend = g, ingap = g;
  inend[5] = 'X';
  ingap[245] = 'X';
  write("short.fa", ">b\n" + g + "\n>c\nACGTXACGT\n");
  write("inend.fa", ">b\n" + inend + "\n");
  write("ingap.fa", ">b\n" + ingap + "\n");
  struct row {
    const char* inf1;
    const char* inf2;
    std::vector<std::string> joined;  // empty: Error naming `bad`
    std::string bad;
  };
  const std::vector<row> rows = {
      {"c.fa", "short.fa", {}, path("c.fa") + ", record 1: sequence letter 'R'"},
      // Shorter than every piece: never cut.
      {"a.fa", "short.fa", {g}, ""},
      // Inside the first contig: mapped and compared, never turned.
      {"a.fa", "inend.fa", {g}, ""},
      {"a.fa", "ingap.fa", {}, "pieces of " + path("ingap.fa") + ": sequence letter 'X'"},
  };
  for (const row& c : rows) {
    std::filesystem::remove(path("out.fa"));
    try {
      matefile(path(c.inf1), path(c.inf2), path("out.fa"));
      EXPECT_EQ(result("out.fa"), c.joined) << c.inf2;
    } catch (const Error& e) {
      EXPECT_TRUE(c.joined.empty()) << c.inf2 << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.bad), std::string::npos) << e.what();
      EXPECT_FALSE(std::filesystem::exists(path("out.fa"))) << c.inf2;
    }
  }
}

}  // namespace
}  // namespace lumoro::testing
