/*
 * Covers writecfafile, coveragetext and writefastafile. writecfafile renumbers the pool from 1 by
 * position and writes each contig as a header and its letters in 60-letter lines, every line
 * ending in CRLF. The header holds the id, length, coverage as a ceiling, and the pre and next
 * links as the linked contig's number plus T or F. The file appears only when writing succeeds: a
 * failure leaves any older file as it was and no stray files, which others() checks.
 * writefastafile writes a plainer form with LF ends, "> id:N" headers from 0 and 2000-letter
 * lines.
 */
#include "output/fastawriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "contigs/poolfixture.h"
#include "control/errors.h"

namespace lumoro::testing {
namespace {

namespace fs = std::filesystem;


class FastaWriterTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    // A directory per process and test name keeps runs from sharing files.
    dir = fs::temp_directory_path() / ("lumoro_fasta_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // Owner permissions are restored first so that removal still works if a test narrowed them.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  // Names in the directory other than `keep`: leftovers of a writer.
  std::vector<std::string> others(const std::string& keep) {
    std::vector<std::string> v;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != keep) v.push_back(e.path().filename());
    return v;
  }
  fs::path dir;
};

TEST_F(FastaWriterTest, WorkedExampleByteForByte) {
  std::string first;
  for (int i = 0; i < 6; ++i) first += "ACGTTGCAAC";
  first += "GGATCCTTAG";
  scontig* a = make("A", first);
  scontig* b = make("B", "TTAGGCATCAGA");
  a->weight = 16.25;
  linknext(a, b, true);
  a->id = 7;
  b->id = 3;
  b->weight = 3.0;
  fs::path file = dir / "out_contig.fasta";
  writecfafile(file.string(), std::vector<scontig*>{a, b});
  // Coverage 16.25 rounds up to 17. a shows b as 2T under n, and b shows a as 1T under p. The 70
  // letters split into 60 and 10.
  const std::string expect =
      ">id 1 length 70 coverage 17 p n 2T\r\n"
      "ACGTTGCAACACGTTGCAACACGTTGCAACACGTTGCAACACGTTGCAACACGTTGCAAC\r\n"
      "GGATCCTTAG\r\n"
      ">id 2 length 12 coverage 3 p 1T n\r\n"
      "TTAGGCATCAGA\r\n";
  EXPECT_EQ(readfile(file), expect);
  EXPECT_EQ(expect.size(), 159u);
  // The ids passed in (7 and 3) are replaced by pool positions.
  EXPECT_EQ(a->id, 1);
  EXPECT_EQ(b->id, 2);
  EXPECT_TRUE(others("out_contig.fasta").empty());
}

TEST_F(FastaWriterTest, SequenceLinesAtTheWidthBoundaries) {
  struct Case {
    std::size_t length;
    std::vector<std::size_t> lines;
  };
  // A zero-length sequence still gets one empty sequence line, and a line is full at exactly 60
  // letters.
  const std::vector<Case> cases = {{0, {0}}, {1, {1}}, {60, {60}}, {61, {60, 1}},
                                   {120, {60, 60}}, {121, {60, 60, 1}}};
  for (const auto& tc : cases) {
    std::string seq(tc.length, 'A');
    for (std::size_t i = 0; i < seq.size(); ++i) seq[i] = "ACGT"[i % 4];
    scontig* c = make("C", std::string(5, 'A'));
    // The header length follows the replaced sequence, not the 5 letters given to make.
    c->sequence = seq;
    fs::path file = dir / "lines.fasta";
    writecfafile(file.string(), std::vector<scontig*>{c});
    std::string expect = ">id 1 length " + std::to_string(tc.length) + " coverage 1 p n\r\n";
    std::size_t at = 0;
    for (auto n : tc.lines) {
      expect += seq.substr(at, n) + "\r\n";
      at += n;
    }
    EXPECT_EQ(readfile(file), expect) << "length " << tc.length;
  }
}

TEST_F(FastaWriterTest, CoverageIsTheCeilingWithoutPointOrNegativeZero) {
  // -0.4 ceils to negative zero yet prints "0", and 1e20 prints all its digits rather than an
  // exponent.
  const std::vector<std::pair<double, std::string>> cases = {
      {16.2, "17"}, {17.0, "17"}, {16.25, "17"}, {0.0, "0"}, {-0.4, "0"},
      {-2.5, "-2"}, {1e20, "100000000000000000000"}, {0.000001, "1"}};
  for (const auto& [w, text] : cases) EXPECT_EQ(coveragetext(w), text) << w;
  // Coverage that is not finite cannot be written and throws.
  EXPECT_THROW(coveragetext(std::nan("")), Error);
  EXPECT_THROW(coveragetext(std::numeric_limits<double>::infinity()), Error);
}

TEST_F(FastaWriterTest, NodeContigWithIntegerWeightAndNumericFlags) {
  contig* a = makenode("A", "ACGTACG", 17);
  contig* b = makenode("B", "TACGA", 2);
  linknext(a, b, false);
  a->pre.push_back(a);  // a self link shows the contig's own number
  a->predirection.push_back(true);
  a->predirection.push_back(false);  // a flag past the links is not shown
  fs::path file = dir / "nodes.fasta";
  writecfafile(file.string(), std::vector<contig*>{a, b});
  // With a false direction, the link shows under b's n as 1F. The integer weight 17 prints as is.
  EXPECT_EQ(readfile(file),
            ">id 1 length 7 coverage 17 p 1T n 2F\r\nACGTACG\r\n"
            ">id 2 length 5 coverage 2 p n 1F\r\nTACGA\r\n");
}

TEST_F(FastaWriterTest, NumbersFollowThePoolAndOutsidersKeepTheirs) {
  scontig* a = make("A", "AAAAAA");
  scontig* b = make("B", "CCCCCC");
  scontig* outsider = make("O", "GGGGGG");
  scontig* never = make("N", "TTTTTT");
  outsider->id = 42;
  linknext(a, outsider, true);
  linknext(a, never, true);
  linknext(b, a, true);
  linknext(b, a, true);  // two links to one contig: both shown
  fs::path file = dir / "numbers.fasta";
  // b stands twice: both records show the number of its later place.
  writecfafile(file.string(), std::vector<scontig*>{b, a, b});
  // a lists b twice under p, as 3T 3T. The outsider keeps 42 and the never-numbered contig shows
  // -1.
  EXPECT_EQ(readfile(file),
            ">id 3 length 6 coverage 1 p n 2T 2T\r\nCCCCCC\r\n"
            ">id 2 length 6 coverage 1 p 3T 3T n 42T -1T\r\nAAAAAA\r\n"
            ">id 3 length 6 coverage 1 p n 2T 2T\r\nCCCCCC\r\n");
}

TEST_F(FastaWriterTest, EmptyPoolReplacesTheFileWithOneLineEnd) {
  fs::path file = dir / "empty.fasta";
  std::ofstream(file) << "old content that must go";
  writecfafile(file.string(), std::vector<scontig*>{});
  // Even an empty pool writes one CRLF, and it replaces the old text.
  EXPECT_EQ(readfile(file), "\r\n");
}

TEST_F(FastaWriterTest, UnwritableDirectoryFailsNamingTheFileAndKeepsIds) {
  scontig* a = make("A", "AAAAAA");
  a->id = 9;
  fs::path file = dir / "missing" / "out.fasta";
  try {
    writecfafile(file.string(), std::vector<scontig*>{a});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  // A write that fails to open leaves the ids as they were.
  EXPECT_EQ(a->id, 9);
}

TEST_F(FastaWriterTest, FailureHalfwayLeavesNoResultAndKeepsAnOlderFile) {
  scontig* a = make("A", "AAAAAA");
  scontig* b = make("B", "CCCCCC");
  b->weight = std::nan("");
  fs::path file = dir / "result.fasta";
  std::ofstream(file) << "earlier result";
  // b's NaN weight fails its header after a's record is under way. The older file must survive
  // byte for byte.
  EXPECT_THROW(writecfafile(file.string(), std::vector<scontig*>{a, b}), Error);
  EXPECT_EQ(readfile(file), "earlier result");
  EXPECT_TRUE(others("result.fasta").empty());
  fs::remove(file);
  EXPECT_THROW(writecfafile(file.string(), std::vector<scontig*>{a, b}), Error);
  // With no older file, a failed write leaves no file at all.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(others("result.fasta").empty());
}

TEST_F(FastaWriterTest, NameTakenByADirectoryFailsAtTheRename) {
  fs::path target = dir / "taken";
  fs::create_directories(target / "inside");
  scontig* a = make("A", "AAAAAA");
  try {
    writecfafile(target.string(), std::vector<scontig*>{a});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
  }
  // The directory and its contents stay in place, and the unrenamed output is removed.
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_TRUE(others("taken").empty());
}

TEST_F(FastaWriterTest, PlainFastaFileLayout) {
  fs::path file = dir / "plain.fa";
  writefastafile({}, file.string());
  EXPECT_EQ(readfile(file), "");
  std::string longone(4001, 'G');
  writefastafile({"ACGT", "", std::string(2000, 'T'), longone}, file.string());
  // Sequences are split into 2000-letter lines, so 4001 letters give 2000, 2000 and 1. An empty
  // sequence still gets an empty line.
  EXPECT_EQ(readfile(file), "> id:0\nACGT\n> id:1\n\n> id:2\n" + std::string(2000, 'T') +
                                "\n> id:3\n" + std::string(2000, 'G') + "\n" +
                                std::string(2000, 'G') + "\nG\n");
}

}  // namespace
}  // namespace lumoro::testing
