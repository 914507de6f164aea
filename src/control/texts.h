#pragma once
// Text forms of numbers and values, the one place these rules live.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "control/value.h"

namespace lumoro {

// A real as the progress log and file names show it: 12 significant digits,
// trailing zeros dropped, ".0" appended to a whole value (0.3, 0.0, 1.5e-05).
std::string realtext(double d);
// A real in its shortest round-trip form, as list items show it.
std::string realrepr(double d);
// The text form of a value: "None", decimal integers, realtext, the text as
// it stands, a list as "[a, b]" with texts quoted and reals in realrepr.
std::string totext(const Value& v);
std::string reprtext(const Value& v);

inline std::string totext(long long i) { return std::to_string(i); }
inline std::string totext(int i) { return std::to_string(i); }
inline std::string totext(long i) { return std::to_string(i); }
inline std::string totext(unsigned long i) { return std::to_string(i); }
inline std::string totext(unsigned i) { return std::to_string(i); }
inline std::string totext(double d) { return realtext(d); }
inline std::string totext(bool b) { return b ? "True" : "False"; }
inline std::string totext(const std::string& s) { return s; }
inline std::string totext(std::string_view s) { return std::string(s); }
inline std::string totext(const char* s) { return s; }

// Integer division and remainder rounding toward minus infinity.
inline std::int64_t floordiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
inline std::int64_t floormod(std::int64_t a, std::int64_t b) { return a - floordiv(a, b) * b; }

// Slice [start, stop) of a text with the clamping rules of sequence slicing:
// negative bounds count from the end, out-of-range bounds are clamped.
std::string_view pyslice(std::string_view s, std::int64_t start, std::int64_t stop);
std::string_view pyslicefrom(std::string_view s, std::int64_t start);

// Input echoed in a message. A read file can hold any byte and a malformed
// line can be hundreds of megabytes, so what a message shows of it is
// bounded and printable: every control byte (below 0x20, and 0x7f) becomes an
// escape (\r, \n, \t, \xHH), and input longer than `shownlimit` bytes is cut to
// its first `shownhead` bytes (never inside a UTF-8 letter), followed by
// "..." and its length ("... (104857600 bytes)"). Valid UTF-8 letters pass
// unchanged, so that names read as they are; every other byte from 0x80 up
// is escaped as \xHH (0x9b alone is a terminal control). Cost: linear in
// the part shown.
inline constexpr std::size_t shownlimit = 256;
inline constexpr std::size_t shownhead = 200;
// In double quotes, with '"' and '\\' escaped too: for values and lines.
std::string quotedinput(std::string_view input);
// Without quotes, for file names in messages whose form is fixed
// ("<name> not found."): an ordinary name comes back unchanged.
std::string shown(std::string_view input);
// One byte of input: "letter 'x'" when printable, else "byte 0x0d".
std::string shownletter(char c);

// The path as one shell word: unchanged when it holds only letters, digits
// and "._+-/=,", otherwise in single quotes, or, when it holds a control
// byte, in the $'...' form with that byte as \xHH, so that the hint never
// puts a raw control byte on the terminal.
std::string shellword(std::string_view path);

}  // namespace lumoro
