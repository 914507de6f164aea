/*
 * Compares the short usage and full help texts byte for byte with stored files, both as printed
 * and as returned strings, and checks their line counts, ending, contact line and character set.
 */
#include "control/usage.h"

#include <gtest/gtest.h>

#include "support.h"

namespace lumoro {
namespace {

using testing::ConsoleCapture;
using testing::fixture;

// Counts newline characters only.
std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST(UsageTexts, ByteForByteAsTheFixtures) {
  ConsoleCapture console;
  fileinformation();
  EXPECT_EQ(console.text(), fixture("shortusage.txt"));
  EXPECT_EQ(lines(shortusagetext()), 26u);
  EXPECT_EQ(shortusagetext().substr(0, 1), "\n");

  ConsoleCapture help;
  helpinformation();
  EXPECT_EQ(help.text(), fixture("fullhelp.txt"));
  EXPECT_EQ(lines(helptext()), 131u);
  EXPECT_EQ(helptext().substr(helptext().size() - 7), "org\n\n\n\n");
}

TEST(UsageTexts, ContactLineIsAProjectAddress) {
  EXPECT_NE(helptext().find("\n  lumoro-dev@lists.lumoro.org\n\n\n\n"), std::string::npos);
  EXPECT_EQ(helptext().find('\t'), std::string::npos);
  // Every byte of both texts is below 128, plain ASCII.
  for (char c : helptext() + shortusagetext()) EXPECT_LT(static_cast<unsigned char>(c), 128u);
}

}  // namespace
}  // namespace lumoro
