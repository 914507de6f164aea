#pragma once
// Small pieces shared by the readers: the trim cut, the letter check that
// upper-cases a read while copying it, whole-number parsing of header and
// list fields, and the exhausted line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "input/readpool.h"

namespace lumoro {

// A read less its last `trim` characters; empty when it has no more.
inline std::string_view cuttrim(std::string_view s, std::int64_t trim) {
  const std::uint64_t t = static_cast<std::uint64_t>(trim);
  return s.size() <= t ? std::string_view() : s.substr(0, s.size() - t);
}

// Upper-cases `n` bytes from `src` into `dst`; true when every one of them is
// then A, C, G or T. (Clearing bit 5 upper-cases a letter and never turns a
// byte that is not one of a/A, c/C, g/G, t/T into A, C, G or T.)
inline bool upperacgt(const char* src, char* dst, std::size_t n) {
  unsigned bad = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char u = static_cast<unsigned char>(src[i]) & 0xDF;
    dst[i] = static_cast<char>(u);
    bad |= static_cast<unsigned>((u != 'A') & (u != 'C') & (u != 'G') & (u != 'T'));
  }
  return bad == 0;
}

// Appends `read` upper-cased as the pool's last item when it holds only
// A, C, G and T in either case; otherwise leaves the pool as it was.
inline bool appendacgt(ReadPool& pool, std::string_view read) {
  char* slot = pool.appendslot(read.size());
  if (upperacgt(read.data(), slot, read.size())) return true;
  pool.pop_back();
  return false;
}

// Upper-cases ASCII letters in place.
void uppercase(std::string& s);

// A whole number in decimal: optional blanks (space, tab, line-end and
// form-feed characters) around an optional sign and at least one digit.
// No value for anything else, or for a number outside 64 bits.
std::optional<std::int64_t> parsewhole(std::string_view s);

// "<name> exhausted! only <count> reads are read." (or "pair reads" for a
// pair) on the current output.
void printexhausted(const std::string& name, std::int64_t count, bool pairs);

// For a pair whose reading stopped at the end of one file while the other
// went on: "<ended> ended before <other>; the rest of <other> is not read."
void printendedfirst(const std::string& ended, const std::string& other);

// A trim below 0 cannot be cut; an Error naming the value.
void checktrim(std::int64_t trim, const char* name);

}  // namespace lumoro
