#include "input/basereaders.h"

#include <gtest/gtest.h>

#include "control/errors.h"
#include "inputtesting.h"

namespace lumoro {
namespace {

using testing::InputTest;
using testing::joinlines;
using testing::strings;
using Strings = std::vector<std::string>;

class BaseReaders : public InputTest {};

// The text of a FASTA or FASTQ file holding `reads` in order.
std::string readfile(bool fastq, const Strings& reads, const std::string& end, bool lastend,
                     const std::string& tag = "r") {
  Strings lines;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    lines.push_back((fastq ? "@" : ">") + tag + std::to_string(i + 1));
    lines.push_back(reads[i]);
    if (fastq) {
      lines.push_back("+");
      lines.push_back(std::string(reads[i].size(), 'I'));
    }
  }
  return joinlines(lines, end, lastend);
}

// Every format, single and paired, every line-end style, over reads that sit
// on each side of the length and letter tests. The last read is exactly one
// letter longer than k, so a last line that lost a character would drop it.
TEST_F(BaseReaders, FormatsLineEndsAndReadFilters) {
  params().k_mer = 5;
  const Strings first = {"ACGTA",   "ACGTAC",  "ACNTACG", "acgtacg",
                         "ACRTACG", "GGGCCCA", "CCCCAT"};
  const Strings second = {"TTTTTTG", "TTTTTTG", "TTTTTTG", "TTTTTTG",
                          "TTTTTTG", "ttNtttt", "aaaaag"};
  const Strings single = {"ACGTAC", "ACGTACG", "GGGCCCA", "CCCCAT"};
  const Strings paired = {"ACGTAC", "TTTTTTG", "ACGTACG", "TTTTTTG", "CCCCAT", "AAAAAG"};
  struct Style {
    const char* name;
    std::string end;
    bool lastend;
  };
  const Style styles[] = {{"LF", "\n", true},
                          {"CRLF", "\r\n", true},
                          {"LF, last line unended", "\n", false},
                          {"CRLF, last line unended", "\r\n", false}};
  for (bool fastq : {false, true}) {
    for (const Style& s : styles) {
      SCOPED_TRACE(std::string(fastq ? "FASTQ " : "FASTA ") + s.name);
      const std::string ext = fastq ? ".fq" : ".fa";
      const std::string f1 = file(std::string("a") + ext, readfile(fastq, first, s.end, s.lastend));
      const std::string f2 = file(std::string("b") + ext, readfile(fastq, second, s.end, s.lastend));
      const std::size_t logstart = log().size();
      const ReadPool one = fastq ? readfqfile(f1) : readfafile(f1);
      EXPECT_EQ(strings(one), single);
      const ReadPool two = fastq ? readfqpair(f1, f2) : readfapair(f1, f2);
      EXPECT_EQ(strings(two), paired);
      EXPECT_EQ(log().substr(logstart),
                f1 + " exhausted! only 4 reads are read.\n" + f1 + " and " + f2 +
                    " exhausted! only 3 pair reads are read.\n");
    }
  }
}

TEST_F(BaseReaders, TrimLimitAndHeaderGuard) {
  params().k_mer = 3;
  const std::string f = file("t.fa", ">1\nACGTAAN\n>2\nCCCCGG\n>3\nGGGGTT\n");
  // The trim cuts before the tests: an N in the cut-off tail does not matter.
  EXPECT_EQ(strings(readfafile(f, 100, 2)), (Strings{"ACGTA", "CCCC", "GGGG"}));
  // A read of exactly k letters after the trim is dropped.
  EXPECT_EQ(strings(readfafile(f, 100, 3)), (Strings{"ACGT"}));
  // The limit: the first i_n kept reads and no exhausted line.
  const std::size_t before = log().size();
  EXPECT_EQ(strings(readfafile(f, 2, 0)), (Strings{"CCCCGG", "GGGGTT"}));
  EXPECT_TRUE(readfafile(f, 0, 0).empty());
  EXPECT_EQ(log().size(), before);
  // A blank line or a lone sign where a header belongs ends the reading.
  for (const char* stop : {"\n", ">\n"}) {
    const std::string g = file("g.fa", std::string(">1\nCCCCGG\n") + stop + ">3\nGGGGTT\n");
    EXPECT_EQ(strings(readfafile(g)), (Strings{"CCCCGG"})) << stop;
  }
  EXPECT_THROW(readfafile(f, 10, -1), Error);
}

TEST_F(BaseReaders, EmptyAndOddFiles) {
  params().k_mer = 3;
  const std::string empty = file("e.fq", "");
  EXPECT_TRUE(readfqfile(empty).empty());
  EXPECT_EQ(log(), empty + " exhausted! only 0 reads are read.\n");
  // CR alone does not end a line: the whole file is one header.
  EXPECT_TRUE(readfafile(file("cr.fa", ">1\rACGTACGT\r>2\rACGTACGT\r")).empty());
  // Each line loses the line end it has, whatever the first line had.
  const std::string mixed1 = file("m1.fa", ">1\nACGTA\r\n>2\r\nCCGGT\n");
  EXPECT_EQ(strings(readfafile(mixed1)), (Strings{"ACGTA", "CCGGT"}));
  const std::string mixed2 = file("m2.fa", ">1\r\nACGTA\n>2\nCCGGT\r\n");
  EXPECT_EQ(strings(readfafile(mixed2)), (Strings{"ACGTA", "CCGGT"}));
  // A FASTA header at the end of the file has the empty sequence: dropped.
  EXPECT_EQ(strings(readfafile(file("h.fa", ">1\nACGTA\n>2\n"))), (Strings{"ACGTA"}));
  // The k_mer of the moment of reading decides.
  params().k_mer = 5;
  EXPECT_TRUE(readfafile(mixed1).empty());
  try {
    readfafile(path("missing.fa"));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.fa"), std::string::npos) << e.what();
  }
}

TEST_F(BaseReaders, FastqRecordCutShortNamesFileAndRecord) {
  params().k_mer = 3;
  const std::string whole = "@a\nACGTA\n+\nIIIII\n@b\nCCGGA\n+\nIIIII\n";
  struct Case {
    std::string tail;
    const char* missing;
  };
  const Case cases[] = {{"@c\n", "sequence line"},
                        {"@c\nACGTT\n", "\"+\" line"},
                        {"@c\nACGTT\n+", "quality line"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const std::string f = file("cut.fq", whole + c.tail);
    try {
      readfqfile(f);
      FAIL() << "no error";
    } catch (const Error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(f + ": FASTQ record 3 "), std::string::npos) << what;
      EXPECT_NE(what.find(c.missing), std::string::npos) << what;
    }
  }
  // In a pair, the file that is cut short is named.
  const std::string good = file("good.fq", whole + "@c\nACGTT\n+\nIIIII\n");
  const std::string cut = file("cut.fq", whole + "@c\nACGTT\n");
  try {
    readfqpair(good, cut);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(cut + ": FASTQ record 3 "), std::string::npos) << e.what();
  }
  // A quality line without its line end at the end of the file is complete,
  // and a last header of one character ends the reading as a blank line does.
  const std::string unended = file("u.fq", whole + "@c\nACGTT\n+\nIIIII");
  EXPECT_EQ(readfqfile(unended).size(), 3u);
  EXPECT_EQ(readfqfile(file("s.fq", whole + "@")).size(), 2u);
}

// The exhausted line alone goes to the progress log, as ever; a file that
// ends before its mate, or reading stopped before the end of the data, is
// told on standard error, results unchanged.
TEST_F(BaseReaders, ReadingEndedBeforeTheDataIsWarnedOnStandardError) {
  params().k_mer = 3;
  const std::string longer = file("long_1.fa", ">a\nACGTA\n>b\nCCGGA\n>c\nGGGTA\n>d\nGGGTA\n");
  const std::string shorter = file("short_2.fa", ">a\nTTGCA\n>b\nTTGGA\n");
  EXPECT_EQ(strings(readfapair(longer, shorter)), (Strings{"ACGTA", "TTGCA", "CCGGA", "TTGGA"}));
  EXPECT_EQ(log(), longer + " and " + shorter + " exhausted! only 2 pair reads are read.\n");
  EXPECT_EQ(warnings(), "lumoro: warning: " + shorter + " ended at line 4, before " + longer +
                            "; the 2 records left in " + longer + " were not read.\n");
  std::size_t mark = warnings().size();
  EXPECT_EQ(readfapair(shorter, longer).size(), 4u);
  EXPECT_EQ(warnings().substr(mark), "lumoro: warning: " + shorter + " ended at line 4, before " +
                                         longer + "; the 2 records left in " + longer +
                                         " were not read.\n");
  // A blank line stops the shorter file while it still holds a record.
  const std::string gap = file("gap_2.fq", "@a\nTTGCA\n+\nIIIII\n\n@b\nTTGGA\n+\nIIIII\n");
  const std::string four = file("four_1.fq", "@a\nACGTA\n+\nIIIII\n@b\nCCGGA\n+\nIIIII\n");
  mark = warnings().size();
  EXPECT_EQ(strings(readfqpair(four, gap)), (Strings{"ACGTA", "TTGCA"}));
  EXPECT_EQ(warnings().substr(mark), "lumoro: warning: " + gap +
                                         ": reading stopped at line 5, a blank line, before " +
                                         four + " ended; the rest of " + gap +
                                         " and the 1 record left in " + four + " were not read.\n");
  // Files of one length, a trailing blank line, and the limit: nothing to say.
  mark = warnings().size();
  readfapair(longer, longer);
  readfafile(file("tail.fa", ">a\nACGTA\n\n\r\n"));
  EXPECT_EQ(readfapair(longer, shorter, 1).size(), 2u);
  EXPECT_EQ(readfafile(file("cut.fa", ">a\nACGTA\n\n>b\nACGTA\n"), 1).size(), 1u);
  EXPECT_EQ(warnings().size(), mark) << warnings();
}

// Dropped reads and broken framing never change what is kept; they are told
// on standard error: the first broken record of each file with its line (a
// record with several faults counts once), then one line per library of what
// went and why, and nothing when every read was kept and framed right.
TEST_F(BaseReaders, DroppedReadsAndBrokenFramingAreToldOnStandardError) {
  params().k_mer = 4;
  const std::string longheader(300, 'h');
  struct Case {
    const char* name;
    std::string text;
    std::int64_t trim;
    Strings kept;
    std::string warned;  // after "lumoro: warning: <file>", each line
  } cases[] = {
      {"all kept", "@a\nACGTA\n+a\nIIIII\n@b\nCCGGA\n+\nIIIII\n", 0, {"ACGTA", "CCGGA"}, ""},
      {"quality measured before the trim", "@a\nACGTAC\n+\nIIIIII\n", 2, {}, 
       ": 1 record read, 0 reads kept; dropped: 1 no longer than the k-mer length (4).\n"},
      {"faults in two records, the second with two",
       "@a\nACGTA\n+\nIIIIII\n@b\nACNTA\n-\nII\n@c\nacgtt\n+\nIIIII\n", 0, {"ACGTA", "ACGTT"},
       ", line 4: the quality line holds 6 characters for a sequence of 5; 1 more record of "
       "the file has broken framing.\n"
       "<f>: 3 records read, 2 reads kept; dropped: 1 with letters other than A, C, G, T.\n"},
      {"a long header without its sign is cut in the message",
       longheader + "\nACGTA\n+\nIIIII\n", 0, {"ACGTA"},
       ", line 1: the FASTQ header does not begin with \"@\": \"" + longheader.substr(0, 200) +
           "\"... (300 bytes).\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string f = file("d.fq", c.text);
    const std::size_t mark = warnings().size();
    EXPECT_EQ(strings(readfqfile(f, 100, c.trim)), c.kept);
    std::string expected;
    if (!c.warned.empty()) {
      expected = "lumoro: warning: " + f + c.warned;
      for (std::size_t at; (at = expected.find("<f>")) != std::string::npos;)
        expected.replace(at, 3, "lumoro: warning: " + f);
    }
    EXPECT_EQ(warnings().substr(mark), expected);
  }
}

// Mates are paired by position; when their names disagree (a record missing
// from one file puts every later pair out of step) one warning names the
// first such pair and the count, and the pairs stay as read.
TEST_F(BaseReaders, MatesWhoseNamesDifferAreToldOnceWithTheCount) {
  params().k_mer = 3;
  auto fasta = [](const Strings& headers) {
    std::string text;
    for (const auto& h : headers) text += h + "\nACGTA\n";
    return text;
  };
  const std::string tail =
      " Mates are paired by their position in the files: a record missing from one file puts "
      "every later pair out of step.\n";
  struct Case {
    const char* name;
    Strings headers1, headers2;
    std::string warned;  // after "lumoro: warning: <f1> and <f2>: the names of pair "
  } cases[] = {
      {"one name, trailing /1 and /2, comments after a blank",
       {">r1/1 length=5", ">M:7:1101 1:N:0:ACGT", ">r3\tlane 1", ">r4"},
       {">r1/2 length=5", ">M:7:1101 2:N:0:ACGT", ">r3", ">r4/2"}, ""},
      {"a record missing from the first file",
       {">p1/1", ">p3/1", ">p4/1"}, {">p1/2", ">p2/2", ">p3/2", ">p4/2"},
       "2 differ: \"p3\" (<f1>, line 3) and \"p2\" (<f2>, line 3); 2 of 3 pairs differ."},
      {"only /1 and /2 are mate marks, and case counts",
       {">a/3", ">b", ">C"}, {">a/1", ">b", ">c"},
       "1 differ: \"a/3\" (<f1>, line 1) and \"a\" (<f2>, line 1); 2 of 3 pairs differ."},
      {"read archives' numbered mates after . _ : and /, either way round",
       {">SRR1.1 a", ">SRR1.2.1", ">r_1", ">x:2", ">y/1/1"},
       {">SRR1.2 a", ">SRR1.2.2", ">r_2", ">x:1", ">y/1/2"}, ""},
      {"numbered mates out of step still differ from the next pair on",
       {">SRR.1", ">SRR.2", ">SRR.3"}, {">SRR.2", ">SRR.3", ">SRR.4"},
       "2 differ: \"SRR.2\" (<f1>, line 3) and \"SRR.3\" (<f2>, line 3); 2 of 3 pairs differ."},
      {"only a last 1 against 2 after one separator is a mate mark",
       {">r_1", ">s-1", ">t.11", ">u.1", ">v.1"}, {">r_3", ">s-2", ">t.12", ">u_2", ">w.2"},
       "1 differ: \"r_1\" (<f1>, line 1) and \"r_3\" (<f2>, line 1); 5 of 5 pairs differ."},
      {"a name shown escaped", {">x\x01y"}, {">xy"},
       "1 differ: \"x\\x01y\" (<f1>, line 1) and \"xy\" (<f2>, line 1); 1 of 1 pairs differ."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string f1 = file("m_1.fa", fasta(c.headers1));
    const std::string f2 = file("m_2.fa", fasta(c.headers2));
    const std::size_t mark = warnings().size();
    EXPECT_EQ(readfapair(f1, f2).size(), 2 * std::min(c.headers1.size(), c.headers2.size()));
    std::string said = warnings().substr(mark);
    // The reading that ends before the other file is told on a line of its own.
    if (c.headers1.size() != c.headers2.size()) said = said.substr(said.find('\n') + 1);
    std::string expected;
    if (!c.warned.empty()) {
      expected = "lumoro: warning: <f1> and <f2>: the names of pair " + c.warned + tail;
      for (const auto& [tag, f] : {std::pair{"<f1>", f1}, std::pair{"<f2>", f2}})
        for (std::size_t at; (at = expected.find(tag)) != std::string::npos;)
          expected.replace(at, 4, f);
    }
    EXPECT_EQ(said, expected);
  }
  // FASTQ headers are compared the same way, after their "@".
  const std::size_t mark = warnings().size();
  const std::string q1 = file("q_1.fq", "@s1/1\nACGTA\n+\nIIIII\n@s2/1\nACGTA\n+\nIIIII\n");
  const std::string q2 = file("q_2.fq", "@s1/2\nACGTA\n+\nIIIII\n@s3/2\nACGTA\n+\nIIIII\n");
  EXPECT_EQ(readfqpair(q1, q2).size(), 4u);
  EXPECT_EQ(warnings().substr(mark), "lumoro: warning: " + q1 + " and " + q2 +
                                         ": the names of pair 2 differ: \"s2\" (" + q1 +
                                         ", line 5) and \"s3\" (" + q2 +
                                         ", line 5); 1 of 2 pairs differ." + tail);
}

TEST_F(BaseReaders, PairTrimsAndLineEndsPerFile) {
  params().k_mer = 2;
  const std::string lf = file("lf.fq", "@a\nACGTAC\n+\nIIIIII\n");
  const std::string crlf = file("crlf.fq", "@a\r\nTTGCAG\r\n+\r\nIIIIII\r\n");
  EXPECT_EQ(strings(readfqpair(lf, crlf)), (Strings{"ACGTAC", "TTGCAG"}));
  // Without t_2 the second file takes t_1; with it each file has its own.
  EXPECT_EQ(strings(readfqpair(lf, crlf, 10, 1)), (Strings{"ACGTA", "TTGCA"}));
  EXPECT_EQ(strings(readfqpair(lf, crlf, 10, 1, 3)), (Strings{"ACGTA", "TTG"}));
  // One failing mate drops both.
  EXPECT_TRUE(readfqpair(lf, crlf, 10, 0, 4).empty());
}

}  // namespace
}  // namespace lumoro
