// aligndistance6: the banded edit-distance test against the full table on
// random pairs, and its edge cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "bruteforce.h"
#include "dozerur/dozerur.h"

namespace {

// Random pairs over small alphabets (so that distances are small and every
// bound is met somewhere): the answer is whether the full edit distance is
// within the bound, for bounds around it, s1 longer or shorter than s2.
TEST(AlignDistance, AgreesWithTheFullEditDistance) {
  std::mt19937 rng(6);
  const std::string alphabets[] = {"AC", "ACGT", "ACGTN"};
  int within = 0, beyond = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string& alphabet = alphabets[round % 3];
    std::string s1(rng() % 30, 'A');
    for (char& c : s1) c = alphabet[rng() % alphabet.size()];
    // s2: s1 edited a few times, or a text of its own.
    std::string s2 = s1;
    if (rng() % 5 == 0) {
      s2.assign(rng() % 30, 'A');
      for (char& c : s2) c = alphabet[rng() % alphabet.size()];
    } else {
      for (int e = static_cast<int>(rng() % 6); e > 0; --e) {
        const std::size_t at = s2.empty() ? 0 : rng() % s2.size();
        const unsigned kind = s2.empty() ? 2 : rng() % 3;
        if (kind == 0) s2[at] = alphabet[rng() % alphabet.size()];
        if (kind == 1) s2.erase(at, 1);
        if (kind == 2) s2.insert(s2.begin() + static_cast<std::ptrdiff_t>(at), alphabet[rng() % alphabet.size()]);
      }
    }
    const std::int64_t d = dozerurtest::editdistance(s2, s1);
    for (std::int64_t maxd = std::max<std::int64_t>(-1, d - 2); maxd <= d + 2; ++maxd) {
      const bool got = dozerur::aligndistance6(s1, s2, maxd);
      ASSERT_EQ(got, d <= maxd) << "'" << s1 << "' '" << s2 << "' distance " << d << " maxd " << maxd;
      (got ? within : beyond) += 1;
    }
  }
  EXPECT_GT(within, 1000);
  EXPECT_GT(beyond, 1000);
}

TEST(AlignDistance, EdgeCases) {
  const struct {
    const char *s1, *s2;
    std::int64_t maxd;
    bool want;
  } cases[] = {
      {"", "", 0, true},
      {"", "ACG", 2, false},
      {"", "ACG", 3, true},
      {"ACG", "", 3, true},
      {"ACGT", "ACGT", 0, true},
      {"ACGT", "AGGT", 0, false},
      {"ACGT", "AGGT", 1, true},
      // s1 shorter than s2 (a window cut by the target's end): the letters
      // of s2 past it count.
      {"ACG", "ACGT", 0, false},
      {"ACG", "ACGT", 1, true},
      {"AC", "ACGTT", 2, false},
      {"ACGTT", "ACGT", 1, true},
      // One deletion and one insertion, never two substitutions' worth more.
      {"ACGTACGT", "AGTACGTT", 2, true},
      {"ACGTACGT", "AGTACGTT", 1, false},
      // Unknown letters equal nothing, not even each other; case is ignored.
      {"NNN", "NNN", 2, false},
      {"NNN", "NNN", 3, true},
      {"acgt", "ACGT", 0, true},
      // A negative bound refuses everything; a bound beyond both lengths
      // accepts everything.
      {"ACGT", "ACGT", -1, false},
      {"", "", -5, false},
      {"AAAA", "TTTTTT", 1000000000000, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dozerur::aligndistance6(c.s1, c.s2, c.maxd), c.want)
        << "'" << c.s1 << "' '" << c.s2 << "' maxd " << c.maxd;
}

}  // namespace
