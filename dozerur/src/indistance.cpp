#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dozerur/dozerur.h"

namespace dozerur {

// Hamming test with an early stop: the clustering calls this once per seed
// candidate, and most candidates fail after a few mismatches, so the texts are
// compared eight letters at a time and the scan ends as soon as the count
// passes p.
bool indistance(std::string_view s1, std::string_view s2, std::int64_t p) {
  if (p < 0)
    throw failure("indistance: the distance " + std::to_string(p) + " is negative");
  if (s1.size() != s2.size())
    throw failure("indistance: texts of different lengths (" + std::to_string(s1.size()) +
                  " and " + std::to_string(s2.size()) + ")");
  const std::size_t n = s1.size();
  const char* a = s1.data();
  const char* b = s2.data();
  std::int64_t mismatches = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    std::uint64_t d = x ^ y;
    if (d == 0) continue;
    // One bit per differing byte.
    d |= d >> 4;
    d |= d >> 2;
    d |= d >> 1;
    d &= 0x0101010101010101ULL;
    mismatches += __builtin_popcountll(d);
    if (mismatches > p) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i] && ++mismatches > p) return false;
  return true;
}

}  // namespace dozerur
