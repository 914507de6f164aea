#include "input/readtext.h"

#include <limits>

#include "control/errors.h"
#include "control/output.h"

namespace lumoro {

void uppercase(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

namespace {
bool isblank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

std::optional<std::int64_t> parsewhole(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && isblank(s[b])) ++b;
  while (e > b && isblank(s[e - 1])) --e;
  bool negative = false;
  if (b < e && (s[b] == '+' || s[b] == '-')) {
    negative = s[b] == '-';
    ++b;
  }
  if (b == e) return std::nullopt;
  // Accumulate downwards so that the most negative number fits too.
  std::int64_t v = 0;
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = b; i < e; ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    if (v < (lowest + d) / 10) return std::nullopt;
    v = v * 10 - d;
  }
  if (!negative) {
    if (v == lowest) return std::nullopt;
    v = -v;
  }
  return v;
}

void printexhausted(const std::string& name, std::int64_t count) {
  out().write(name + " exhausted! only " + std::to_string(count) + " reads are read.\n");
}

void printpairend(const std::string& infile1, const std::string& infile2, std::int64_t count,
                  std::int64_t i_n, bool holds1, bool holds2) {
  if (count >= i_n) return;
  out().write(infile1 + " and " + infile2 + " exhausted! only " + std::to_string(count) +
              " pair reads are read.\n");
  if (holds1 == holds2) return;
  const std::string& ended = holds1 ? infile2 : infile1;
  const std::string& other = holds1 ? infile1 : infile2;
  out().write(ended + " ended before " + other + "; the rest of " + other + " is not read.\n");
}

void checktrim(std::int64_t trim, const char* name) {
  if (trim < 0) {
    throw Error(std::string("read trim ") + name + " is " + std::to_string(trim) +
                ": it must be 0 or more");
  }
}

}  // namespace lumoro
