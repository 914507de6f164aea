#include "input/fastareaders.h"

#include <gtest/gtest.h>

#include "control/errors.h"
#include "inputtesting.h"

namespace lumoro {
namespace {

using testing::InputTest;
using Strings = std::vector<std::string>;
using Weighted = std::vector<weightedread>;

class FastaReaders : public InputTest {};

TEST_F(FastaReaders, MultiLineRecords) {
  const std::string text =
      "junk before\n"
      ">one\nACGT\nacgt\nTTNN\n"   // three lines joined, upper-cased
      ">empty\n"                    // header followed by a header
      ">two\nGG\n\nCC\nAA\n"        // a blank line ends the record; CC, AA dropped
      ">three\nTT";                 // last line without its line end
  for (const std::string end : {"\n", "\r\n"}) {
    std::string t = text;
    if (end == "\r\n") {
      std::string crlf;
      for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      t = crlf;
    }
    EXPECT_EQ(readfastafile(file("m.fa", t)), (Strings{"ACGTACGTTTNN", "", "GG", "TT"}))
        << end.size();
  }
  EXPECT_TRUE(readfastafile(file("none.fa", "ACGT\nACGT\n")).empty());
  EXPECT_TRUE(readfastafile(file("e.fa", "")).empty());
}

TEST_F(FastaReaders, WeightedRecords) {
  const std::string f = file("w.fa",
                             ">r1 15\nACGT\n"
                             "r2 +3 extra\nacgg\n"    // no ">" needed; later fields ignored
                             ">r3 7\nACNT\n"          // N: dropped, not counted
                             ">r4 2\nacgn\n"          // lower-case n is an N too
                             ">r5 4\nACRT\n"          // any other letter as well
                             ">r6 -1\n\n"             // empty sequence kept
                             ">r7 9\nTTTT\n");
  EXPECT_EQ(readfawfile(f),
            (Weighted{{"ACGT", 15}, {"ACGG", 3}, {"", -1}, {"TTTT", 9}}));
  EXPECT_EQ(log(), f + " exhausted! only 4 reads are read.\n");
  EXPECT_EQ(warnings(), "lumoro: warning: " + f +
                            ": 7 records read, 4 reads kept; dropped: 3 with letters other than A, "
                            "C, G, T.\n");
  // The limit: no exhausted line when reached.
  const std::size_t mark = log().size();
  EXPECT_EQ(readfawfile(f, 2), (Weighted{{"ACGT", 15}, {"ACGG", 3}}));
  EXPECT_TRUE(readfawfile(f, 0).empty());
  EXPECT_EQ(log().size(), mark);
  // A blank line where a header belongs ends the reading.
  const std::string g = file("g.fa", ">a 1\r\nAC\r\n\r\n>b 2\r\nGG\r\n");
  EXPECT_EQ(readfawfile(g), (Weighted{{"AC", 1}}));
  // Headers without a whole-number second field, even of a read that would
  // be dropped, end the reading with an error naming the line.
  for (const char* header : {">r1  15", ">r1", ">r1 x", ">r1 1.5"}) {
    const std::string bad = file("bad.fa", std::string(">r0 1\nACGT\n") + header + "\nNNNN\n");
    try {
      readfawfile(bad);
      ADD_FAILURE() << header << ": no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(bad + ": the header at line 3 "), std::string::npos)
          << e.what();
    }
  }
}

TEST_F(FastaReaders, WeightHeaderRecords) {
  const std::string multi = file("mw.fa", ">12\nACGT\nac\n>3\nGG\n\n>4\nTT\n");
  EXPECT_EQ(readfastaweight(multi), (Weighted{{"ACGTAC", 12}, {"GG", 3}}));
  const std::string two = file("tw.fa", ">12\r\nACGT\r\n> 3\r\nnnaa\r\n");
  EXPECT_EQ(readfaweight(two), (Weighted{{"ACGT", 12}, {"NNAA", 3}}));
  EXPECT_THROW(readfaweight(file("bad.fa", ">x\nACGT\n")), Error);
  EXPECT_TRUE(readfaweight(file("e.fa", "")).empty());
}

}  // namespace
}  // namespace lumoro
