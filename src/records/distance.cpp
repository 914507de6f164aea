/*
 * Counts letter mismatches between two sequences, and weighs each position of a sequence by the
 * number of k-mers that cover it.
 */
#include "records/distance.h"

#include <algorithm>
#include <string>

#include "control/errors.h"
#include "control/parameters.h"

namespace lumoro {

namespace {
[[noreturn]] void shortsecond(std::size_t pos, std::size_t len) {
  throw Error("sequence comparison reached position " + std::to_string(pos) +
              " past the end of the second sequence of " + std::to_string(len) + " letters");
}
}  // namespace

bool withindistance(std::string_view s1, std::string_view s2, std::int64_t distance) {
  // With tolerance 0 the texts must match whole, lengths included, so no shortness error is
  // raised.
  if (distance == 0) return s1 == s2;
  std::int64_t count = 0;
  for (std::size_t i = 0; i < s1.size(); ++i) {
    if (i >= s2.size()) shortsecond(i, s2.size());
    // The early return means a short s2 throws only if the scan passes its end before the count
    // exceeds the tolerance.
    if (s1[i] != s2[i] && ++count > distance) return false;
  }
  return true;
}

std::int64_t distance(std::string_view s1, std::string_view s2) {
  if (s2.size() < s1.size()) shortsecond(s2.size(), s2.size());
  std::int64_t count = 0;
  for (std::size_t i = 0; i < s1.size(); ++i) count += s1[i] != s2[i];
  return count;
}

std::vector<double> getkmerweight(std::int64_t l) {
  const std::int64_t k = params().k_mer;
  // A length of zero or less returns an empty list before the k_mer check.
  if (l <= 0) return {};
  if (l < k)
    throw Error("k-mer weights of a sequence of " + std::to_string(l) +
                " letters: no k-mer of length " + std::to_string(k) + " fits");
  std::vector<double> w(static_cast<std::size_t>(l));
  for (std::int64_t i = 0; i < l; ++i) {
    // Example: l 5 and k_mer 3 give counts 1, 2, 3, 2, 1, so weights 1, 0.5, 1/3, 0.5, 1.
    const std::int64_t c = std::min({i + 1, k, l - k + 1, l - i});
    w[static_cast<std::size_t>(i)] = 1.0 / static_cast<double>(c);
  }
  return w;
}

}  // namespace lumoro
