/*
 * Checks the text helpers behind messages and the log: realtext and realrepr for reals, totext and
 * reprtext for Value, floor division and modulo, clamped slicing, and the quoting and cutting of
 * command-line input echoed in messages.
 */
#include "control/texts.h"

#include <gtest/gtest.h>

namespace lumoro {
namespace {

TEST(RealText, TwelveDigitsWithPointOrExponent) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.3, "0.3"},
      {0.0, "0.0"},
      {-0.8, "-0.8"},
      {(1.0 - 0.96) / 3.0, "0.0133333333333"},
      {1e12, "1e+12"},
      {1e11, "100000000000.0"},
      {1.5e-05, "1.5e-05"},
      {0.0001, "0.0001"},
      {2.0 / 3.0, "0.666666666667"},
      {1700000000.123456, "1700000000.12"},
      {1700000000.0, "1700000000.0"},
      {5.0, "5.0"},
      {-2.5, "-2.5"},
  };
  // realtext keeps twelve significant digits and always shows a point or an exponent. So 2/3
  // rounds to 0.666666666667, 1e11 still fits in twelve digits as 100000000000.0, while 1e12 needs
  // thirteen and becomes 1e+12; 0.0001 stays plain but 1.5e-05 takes an exponent.
  for (const auto& c : cases) EXPECT_EQ(realtext(c.value), c.text) << c.value;
}

TEST(RealRepr, ShortestRoundTrip) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {2.0 / 3.0, "0.6666666666666666"},
      {0.1 + 0.2, "0.30000000000000004"},
      {(1.0 - 0.96) / 3.0, "0.013333333333333345"},
      {123.0, "123.0"},
      {1e16, "1e+16"},
      {1e15, "1000000000000000.0"},
      {1e-05, "1e-05"},
      {0.0001, "0.0001"},
      {-0.0, "-0.0"},
  };
  // realrepr gives the fewest digits that read back to the same double, so 0.1+0.2 needs
  // seventeen. It moves to an exponent at 1e16 and below 0.0001, and it keeps the sign of -0.0.
  for (const auto& c : cases) EXPECT_EQ(realrepr(c.value), c.text) << c.value;
}

TEST(ValueText, EveryKind) {
  EXPECT_EQ(totext(Value()), "None");
  EXPECT_EQ(totext(Value(0)), "0");
  EXPECT_EQ(totext(Value(1000000000000000LL)), "1000000000000000");
  EXPECT_EQ(totext(Value(0.0)), "0.0");
  EXPECT_EQ(totext(Value("a.fa")), "a.fa");
  Value list(ValueList{Value(1), Value("x"), Value(2.5), Value(2.0 / 3.0), Value()});
  // Inside a list, text items are single-quoted and reals use the read-back form, so 2/3 shows all
  // its digits.
  EXPECT_EQ(totext(list), "[1, 'x', 2.5, 0.6666666666666666, None]");
  // A text holding a single quote is shown in double quotes.
  EXPECT_EQ(reprtext(Value("it's")), "\"it's\"");
  EXPECT_EQ(totext(true), "True");
}

TEST(FloorDiv, RoundsTowardMinusInfinity) {
  EXPECT_EQ(floordiv(7, 2), 3);
  // floordiv rounds down rather than toward zero, so -7/2 gives -4 where C++ division gives -3.
  // floormod pairs with it, so -7 mod 2 is 1.
  EXPECT_EQ(floordiv(-7, 2), -4);
  EXPECT_EQ(floordiv(7, -2), -4);
  EXPECT_EQ(floordiv(-8, 2), -4);
  EXPECT_EQ(floormod(-7, 2), 1);
}

TEST(PySlice, ClampsAndCountsFromEnd) {
  EXPECT_EQ(pyslice("ACGTA", 1, 3), "CG");
  // Negative indexes count from the end and both ends are clamped: on ACGTA, -2 starts at T and
  // 100 stops at the end. A start past the stop gives empty text.
  EXPECT_EQ(pyslice("ACGTA", -2, 100), "TA");
  EXPECT_EQ(pyslice("ACGTA", 4, 2), "");
  EXPECT_EQ(pyslice("ACGTA", -100, 2), "AC");
  EXPECT_EQ(pyslicefrom("ACGTA", 3), "TA");
}

// Input echoed in messages never reaches the terminal raw and never runs
// to megabytes.
TEST(InputInMessages, ControlBytesEscapedAndLongValuesCut) {
  struct Case {
    std::string input;
    std::string quoted;
    std::string shown;
  } cases[] = {
      {"31", "\"31\"", "31"},
      {"31\r", "\"31\\r\"", "31\\r"},
      {std::string("a\0b", 3), "\"a\\x00b\"", "a\\x00b"},
      {"\t\n\x1b[2J\x7f", "\"\\t\\n\\x1b[2J\\x7f\"", "\\t\\n\\x1b[2J\\x7f"},
      {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\"", "say \"hi\" \\ there"},
      {"r\xc3\xa9" "ads.fa", "\"r\xc3\xa9" "ads.fa\"", "r\xc3\xa9" "ads.fa"},
      // Bytes from 0x80 up that are no UTF-8 letter are escaped: a lone CSI
      // (0x9b), a stray continuation, a lead byte cut short, an overlong
      // form, a surrogate, a C1 control in UTF-8; letters of 3 and 4 bytes pass.
      {"1\x9b" "2J", "\"1\\x9b2J\"", "1\\x9b2J"},
      {"\xa9\xc3", "\"\\xa9\\xc3\"", "\\xa9\\xc3"},
      {"\xe2\x82x", "\"\\xe2\\x82x\"", "\\xe2\\x82x"},
      {"\xc0\xaf\xed\xa0\x80", "\"\\xc0\\xaf\\xed\\xa0\\x80\"",
       "\\xc0\\xaf\\xed\\xa0\\x80"},
      {"\xc2\x9b", "\"\\xc2\\x9b\"", "\\xc2\\x9b"},
      {"\xe2\x82\xac\xf0\x9f\x98\x80\xff", "\"\xe2\x82\xac\xf0\x9f\x98\x80\\xff\"",
       "\xe2\x82\xac\xf0\x9f\x98\x80\\xff"},
      {"", "\"\"", ""},
      {std::string(256, 'A'), "\"" + std::string(256, 'A') + "\"", std::string(256, 'A')},
      {std::string(257, 'A'), "\"" + std::string(200, 'A') + "\"... (257 bytes)",
       std::string(200, 'A') + "... (257 bytes)"},
      // The cut never splits a UTF-8 letter.
      {std::string(199, 'A') + "\xc3\xa9" + std::string(100, 'A'),
       "\"" + std::string(199, 'A') + "\"... (301 bytes)",
       std::string(199, 'A') + "... (301 bytes)"},
      {std::string(199, 'A') + "\xff" + std::string(100, 'A'),
       "\"" + std::string(199, 'A') + "\\xff\"... (300 bytes)",
       std::string(199, 'A') + "\\xff... (300 bytes)"},
  };
  // quotedinput adds double quotes and escapes quotes and backslashes. Values up to 256 bytes pass
  // whole, while longer ones keep 200 bytes followed by the full length, as in "... (257 bytes)".
  for (const auto& c : cases) {
    EXPECT_EQ(quotedinput(c.input), c.quoted) << c.input;
    // shown escapes the same bytes and cuts the same way, but it leaves quotes and backslashes as
    // they are.
    EXPECT_EQ(shown(c.input), c.shown) << c.input;
  }
  // A 100-million-byte value is cut the same way, so the message stays near 200 bytes.
  EXPECT_EQ(quotedinput(std::string(100'000'000, 'G')),
            "\"" + std::string(200, 'G') + "\"... (100000000 bytes)");
  // A printable byte is named as a letter and any other by its hex value.
  EXPECT_EQ(shownletter('x'), "letter 'x'");
  EXPECT_EQ(shownletter('\r'), "byte 0x0d");
  EXPECT_EQ(shownletter('\0'), "byte 0x00");
  EXPECT_EQ(shownletter('\xff'), "byte 0xff");
}

}  // namespace
}  // namespace lumoro
