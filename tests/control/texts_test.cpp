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
  for (const auto& c : cases) EXPECT_EQ(realrepr(c.value), c.text) << c.value;
}

TEST(ValueText, EveryKind) {
  EXPECT_EQ(totext(Value()), "None");
  EXPECT_EQ(totext(Value(0)), "0");
  EXPECT_EQ(totext(Value(1000000000000000LL)), "1000000000000000");
  EXPECT_EQ(totext(Value(0.0)), "0.0");
  EXPECT_EQ(totext(Value("a.fa")), "a.fa");
  Value list(ValueList{Value(1), Value("x"), Value(2.5), Value(2.0 / 3.0), Value()});
  EXPECT_EQ(totext(list), "[1, 'x', 2.5, 0.6666666666666666, None]");
  EXPECT_EQ(reprtext(Value("it's")), "\"it's\"");
  EXPECT_EQ(totext(true), "True");
}

TEST(FloorDiv, RoundsTowardMinusInfinity) {
  EXPECT_EQ(floordiv(7, 2), 3);
  EXPECT_EQ(floordiv(-7, 2), -4);
  EXPECT_EQ(floordiv(7, -2), -4);
  EXPECT_EQ(floordiv(-8, 2), -4);
  EXPECT_EQ(floormod(-7, 2), 1);
}

TEST(PySlice, ClampsAndCountsFromEnd) {
  EXPECT_EQ(pyslice("ACGTA", 1, 3), "CG");
  EXPECT_EQ(pyslice("ACGTA", -2, 100), "TA");
  EXPECT_EQ(pyslice("ACGTA", 4, 2), "");
  EXPECT_EQ(pyslice("ACGTA", -100, 2), "AC");
  EXPECT_EQ(pyslicefrom("ACGTA", 3), "TA");
}

}  // namespace
}  // namespace lumoro
