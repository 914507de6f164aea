#include "input/colourreaders.h"

#include <gtest/gtest.h>

#include "control/errors.h"
#include "inputtesting.h"

namespace lumoro {
namespace {

using testing::InputTest;
using testing::joinlines;
using testing::strings;
using Strings = std::vector<std::string>;

class ColourReaders : public InputTest {};

const Strings kLead = {"# title", ">0_0_0_F3", "T0000"};  // skipped whatever they hold

std::string csfile(const Strings& records, const std::string& end = "\n", bool lastend = true) {
  Strings lines = kLead;
  lines.insert(lines.end(), records.begin(), records.end());
  return joinlines(lines, end, lastend);
}

TEST_F(ColourReaders, SingleFileFilterConversionAndLineEnds) {
  const Strings records = {">1_1_1_F3", "T30121", ">1_1_2_F3", "T3.121", ">1_2_1_F3",
                           ".30121",    ">2_1_1_F3", "T3",   ">3_1_1_F3"};
  for (const std::string end : {"\n", "\r\n"}) {
    SCOPED_TRACE(end.size());
    const std::string f = file("r.csfasta", csfile(records, end));
    // The last header has no colour line: it gives one empty read.
    EXPECT_EQ(strings(readfullcsfafile(f)), (Strings{"T30121", ".30121", "T3", ""}));
    EXPECT_EQ(strings(readcsfafile(f)), (Strings{"ACGC", "ACGC", "", ""}));
    EXPECT_EQ(strings(readfullcsfafile(f, 10, 1)), (Strings{"T3012", ".3012", "T", ""}));
    EXPECT_EQ(strings(readfullcsfafile(f, 2)), (Strings{"T30121", ".30121"}));
  }
  // A last colour line without its line end keeps all its colours.
  const std::string unended = file("u.csfa", csfile({">1_1_1", "T30121"}, "\n", false));
  EXPECT_EQ(strings(readcsfafile(unended)), (Strings{"ACGC"}));
  for (const char* few : {"", "a\n", "a\nb\nc\n"}) {
    const std::string f = file("few.csfa", few);
    EXPECT_TRUE(readcsfafile(f).empty()) << few;
  }
  EXPECT_NE(log().find("few.csfa exhausted! only 0 reads are read.\n"), std::string::npos);
}

TEST_F(ColourReaders, UnknownColourIsAnErrorNamingFileAndRead) {
  const std::string f = file("bad.csfa", csfile({">1_1_1", "T30121", ">1_1_2", "T301x1"}));
  try {
    readcsfafile(f);
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(f + ": kept colour-space read 2 "), std::string::npos) << what;
    EXPECT_NE(what.find("'x'"), std::string::npos) << what;
  }
  // The exhausted line was printed before the conversion failed.
  EXPECT_EQ(log(), f + " exhausted! only 2 reads are read.\n");
}

TEST_F(ColourReaders, PairJoinsByNameTriple) {
  const std::string a = file("a.csfa", csfile({">1_1_1_F3", "T0000", ">1_1_2_F3", "T1111",
                                               ">1_2_1_F3", "T2222"}));
  const std::string b = file("b.csfa", csfile({">1_1_2_R3", "G3333", ">1_2_1_R3", "G0000",
                                               ">2_1_1_R3", "G1111"}));
  EXPECT_EQ(strings(readfullcsfapair(a, b)), (Strings{"T1111", "G3333", "T2222", "G0000"}));
  EXPECT_EQ(strings(readcsfapair(a, b)), (Strings{"CCC", "TTT", "GGG", "AAA"}));
  EXPECT_EQ(strings(readcsfapair(a, b, 1)), (Strings{"CCC", "TTT"}));
  // a ends first (its last record is matched, b still holds (2,1,1)).
  EXPECT_NE(log().find(a + " and " + b + " exhausted! only 2 pair reads are read.\n"),
            std::string::npos)
      << log();
  EXPECT_NE(warnings().find("lumoro: warning: " + a + " ended at line 9, before " + b +
                            "; the 1 record left in " + b + " was not read.\n"),
            std::string::npos)
      << warnings();
  // No shared triple: empty pool.
  const std::string c = file("c.csfa", csfile({">9_9_9", "T0000"}));
  EXPECT_TRUE(readcsfapair(a, c).empty());
  // A missing colour in either mate drops both; both files move on.
  const std::string d = file("d.csfa", csfile({">1_1_2_R3", "G3.33", ">1_2_1_R3", "G0000"}));
  const std::size_t mark = warnings().size();
  readtally tally;
  EXPECT_EQ(strings(readfullcsfapair(a, d, 10, 0, std::nullopt, &tally)),
            (Strings{"T2222", "G0000"}));
  // What went is told: a's (1,1,1) has no mate, d's (1,1,2) a missing colour.
  EXPECT_EQ(warnings().substr(mark),
            "lumoro: warning: " + a + " and " + d +
                ": 5 records read, 2 reads kept; dropped: 1 with a missing colour (\".\"), 1 "
                "whose mate was dropped and 1 without a mate of the same name.\n");
  EXPECT_EQ(tally.records, 5);
  EXPECT_EQ(tally.dropped(), 3);
}

TEST_F(ColourReaders, HeaderNamesAndDerivedTrims) {
  // Names: further pieces and leading zeros do not matter; three pieces are
  // enough. The longer first header's file is trimmed by the difference.
  const std::string a = file("a.csfa", csfile({">1_2_3_a", "T0123012"}));
  const std::string b = file("b.csfa", csfile({">01_2_3_bcd", "T0123012"}));
  const std::string c = file("c.csfa", csfile({">1_2_3", "T0123012"}));
  EXPECT_EQ(strings(readfullcsfapair(a, b)), (Strings{"T0123012", "T0123"}));
  EXPECT_EQ(strings(readfullcsfapair(b, a)), (Strings{"T0123", "T0123012"}));
  EXPECT_EQ(strings(readfullcsfapair(a, c)), (Strings{"T01230", "T0123012"}));
  // Given trims are kept as they are.
  EXPECT_EQ(strings(readfullcsfapair(a, b, 10, 1, 0)), (Strings{"T012301", "T0123012"}));
  // Line ends take no part in the derivation: an LF file paired with a CR LF
  // file of equally long headers keeps every colour of both.
  const std::string crlf = file("crlf.csfa", csfile({">1_2_3_a", "T0123012"}, "\r\n"));
  EXPECT_EQ(strings(readfullcsfapair(a, crlf)), (Strings{"T0123012", "T0123012"}));

  for (const char* bad : {">1_2", ">1_x_3", ">1__3_a", ">_1_2_3"}) {
    const std::string f = file("bad.csfa", csfile({bad, "T0000"}));
    try {
      readfullcsfapair(a, f);
      ADD_FAILURE() << bad << ": no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(f + ": the header at line 4 "), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
}  // namespace lumoro
