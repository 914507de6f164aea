#include "input/linereader.h"

#include <gtest/gtest.h>

#include "control/errors.h"
#include "inputtesting.h"

namespace lumoro {
namespace {

using testing::InputTest;

class LineReading : public InputTest {};

// Lines that straddle buffer refills, a line longer than the buffer, CR LF
// and LF mixed, a lone CR kept inside a line, and an unended last line.
TEST_F(LineReading, EveryLineComesBackWithoutItsLineEnd) {
  std::vector<std::string> lines;
  std::string text;
  for (int i = 0; i < 60000; ++i) {
    std::string line(static_cast<std::size_t>(i * 7 % 251), static_cast<char>('a' + i % 26));
    if (i % 5 == 0) line += "\rx";
    lines.push_back(line);
    text += line + (i % 3 == 0 ? "\r\n" : "\n");
  }
  lines.push_back(std::string(9 << 20, 'G'));
  text += lines.back() + "\n";
  lines.push_back("");
  text += "\r\n";
  lines.push_back("last\r");
  text += "last\r";
  const std::string f = file("lines.txt", text);
  LineReader r(f);
  std::string_view line;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_TRUE(r.next(line)) << i;
    ASSERT_EQ(line, lines[i]) << i;
  }
  EXPECT_EQ(r.lineno(), lines.size());
  EXPECT_FALSE(r.next(line));
  EXPECT_TRUE(line.empty());
  EXPECT_FALSE(r.next(line));
}

TEST_F(LineReading, UnreadableFilesAreErrors) {
  EXPECT_THROW(LineReader(path("none")), Error);
  LineReader d(dir_.string());
  EXPECT_THROW(d.skip(), Error);
}

}  // namespace
}  // namespace lumoro
