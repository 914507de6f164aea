#pragma once
// What every benchmark program shares: its arguments are checked, and a
// failure (a bad argument, a library error, a file that cannot be written)
// ends it with one line "<program>: error: <message>" on standard error and
// exit status 1, never with an uncaught exception.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace benchmain {

// Runs the program's body and turns any failure into the error line.
template <typename Body>
int guarded(const char* program, Body body) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: error: %s\n", program, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: error: unexpected failure\n", program);
  }
  return 1;
}

// A whole-number argument of decimal digits, at least `least`; otherwise
// std::invalid_argument naming the argument and the value.
inline std::uint64_t countarg(std::string_view text, const char* what, std::uint64_t least = 0) {
  std::uint64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < least)
    throw std::invalid_argument(std::string(what) + " must be a whole number of at least " +
                                std::to_string(least) + ", not \"" + std::string(text) + "\"");
  return v;
}

}  // namespace benchmain
