/*
 * Tests getvalues, which turns one option word into an integer, a float, a text or a
 * comma-separated list of these by the word's shape, throwing NoValue when a word yields no value;
 * the shape predicates isnum, isint and isfloat are checked on their own.
 */
#include "control/optionvalues.h"

#include <gtest/gtest.h>

#include "control/texts.h"

namespace lumoro {
namespace {

// The value in the form that keeps its kind visible: reprtext quotes texts
// and keeps "5.0" apart from "5".
std::string shown(const Value& v) { return reprtext(v); }

// Plain digits with an optional leading minus become integers with leading zeros dropped (007
// gives 7, -0 gives 0). A single point makes a float even with digits on one side only (5. gives
// 5.0). A plus sign, an exponent, a space or a second point leaves a text.
TEST(GetValues, ConvertsByTheLookOfTheWord) {
  struct Case {
    const char* word;
    const char* value;
  } cases[] = {
      {"40", "40"},
      {"007", "7"},
      {"-3", "-3"},
      {"-0", "0"},
      {"0.3", "0.3"},
      {"5.", "5.0"},
      {"-.5", "-0.5"},
      {"-2.50", "-2.5"},
      {"+5", "'+5'"},
      {"1e-3", "'1e-3'"},
      {"1.2.3", "'1.2.3'"},
      {"--5", "'--5'"},
      {"reads.fa", "'reads.fa'"},
      {"1.fa", "'1.fa'"},
      {"./a.fa", "'./a.fa'"},
      {"-p", "'-p'"},
      {"..", "'..'"},
      {" 5", "' 5'"},
      {"300,5000", "[300, 5000]"},
      {"a.fa,b.fa", "['a.fa', 'b.fa']"},
      {"1,x,2.5", "[1, 'x', 2.5]"},
      {"1,x", "[1, 'x']"},
      {"9223372036854775807", "9223372036854775807"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(getvalues(c.word)), c.value) << c.word;
}

// Refused: the empty word, empty parts between commas, a lone sign or point, a part with nothing
// before its point such as .fa, and integers past the signed 64-bit range (9223372036854775808 is
// one above the largest accepted).
TEST(GetValues, WordsWithoutValueAreRefused) {
  for (const char* word : {"", "-", "-.", ".", ".5", ".fa", ",", "a,", ",a", "a,,b", "1,.5",
                           "9223372036854775808", "-99999999999999999999"})
    EXPECT_THROW(getvalues(word), NoValue) << '"' << word << '"';
}

// The predicates test shape alone, so isnum accepts the empty word and isint a lone minus;
// getvalues rejects those words separately.
TEST(GetValues, Predicates) {
  EXPECT_TRUE(isnum(""));
  EXPECT_FALSE(isnum("1 "));
  EXPECT_TRUE(isint("-"));
  EXPECT_FALSE(isint(""));
  EXPECT_FALSE(isint("--5"));
  EXPECT_TRUE(isfloat("5."));
  EXPECT_TRUE(isfloat("-."));
  EXPECT_FALSE(isfloat("5"));
  EXPECT_FALSE(isfloat("1.2.3"));
}

}  // namespace
}  // namespace lumoro
