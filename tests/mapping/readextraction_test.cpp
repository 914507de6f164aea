/*
 * Checks extractread, which cuts a sequence into pieces of a given length over several phases and
 * then adds one last piece ending at the sequence's end. Also checks phasecount, which keeps a
 * phase count exact when doubling takes it past 64 bits.
 */
#include "mapping/readextraction.h"

#include <gtest/gtest.h>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "support/testfiles.h"

namespace lumoro::testing {
namespace {

// A sequence whose letter at i tells i apart from its neighbours, so that a
// piece's letters give its bounds back.
std::string numbered(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += "ACGT"[(i * 7 + i / 4) % 4];
  return s;
}

TEST(ReadExtraction, PiecesFollowThePhasesThenTheLastPiece) {
  params().reset();
  struct Case {
    std::size_t length;
    std::int64_t elength;
    std::int64_t cov;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;  // [from, to)
  };
  // Phase p starts at p times the spacing, where the spacing is the piece length divided by the
  // phase count, and steps by the piece length, cutting the final piece at the end. For length
  // 250, piece 100 and 3 phases, the spacing is 33, so phase 1 gives 33 to 133, 133 to 233 and 233
  // to 250, and the last piece is 150 to 250.
  const Case cases[] = {
      {99, 100, 1, {}},
      {100, 100, 1, {{0, 100}, {0, 100}}},
      {250, 100, 1, {{0, 100}, {100, 200}, {200, 250}, {150, 250}}},
      {250, 100, 2, {{0, 100}, {100, 200}, {200, 250}, {50, 150}, {150, 250}, {150, 250}}},
      {250, 100, 3,
       {{0, 100}, {100, 200}, {200, 250}, {33, 133}, {133, 233}, {233, 250}, {66, 166},
        {166, 250}, {150, 250}}},
      {100, 100, 4, {{0, 100}, {25, 100}, {50, 100}, {75, 100}, {0, 100}}},
      // More phases than letters: the spacing is 0 and one phase is cut.
      {250, 100, 101, {{0, 100}, {100, 200}, {200, 250}, {150, 250}}},
      {250, 100, 1000000000000000, {{0, 100}, {100, 200}, {200, 250}, {150, 250}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " " + std::to_string(c.elength) + " " +
                 std::to_string(c.cov));
    const std::string s = numbered(c.length);
    arena<sread> reads;
    const auto got = extractread(s, c.elength, c.cov, reads);
    ASSERT_EQ(got.size(), c.pieces.size());
    for (std::size_t p = 0; p < got.size(); ++p)
      EXPECT_EQ(got[p]->sequence, s.substr(c.pieces[p].first, c.pieces[p].second - c.pieces[p].first))
          << "piece " << p;
  }
}

// With k_mer 40, a 100-letter piece gets kl 61, that is 100 minus 40 plus 1. The 30-letter piece
// from 100 to 130 gets -9 and is not clamped.
TEST(ReadExtraction, ShortPiecesKeepTheirKmerCount) {
  params().reset();
  params().k_mer = 40;
  arena<sread> reads;
  sread whole(numbered(130));
  const auto got = extractread(&whole, 100, 1, reads);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]->kl, 61);
  EXPECT_EQ(got[1]->kl, -9);  // 30 letters
  EXPECT_EQ(got[2]->kl, 61);
}

// 10^15 doubled 14 times is 10^15 times 16384. With 300 letters the spacing is then 0, giving
// three pieces plus the last, four in all.
TEST(ReadExtraction, PhaseCountStaysExactPastSixtyFourBits) {
  phasecount cov = std::int64_t{1000000000000000};
  for (int stage = 0; stage < 14; ++stage) cov = cov.doubled();
  EXPECT_EQ(cov.text(), "16384000000000000000");
  EXPECT_TRUE(cov.above(INT64_MAX));
  params().reset();
  {
    ConsoleCapture shown;
    out().print("cov", cov);
    EXPECT_EQ(shown.text(), "cov 16384000000000000000\n");
  }
  arena<sread> reads;
  EXPECT_EQ(extractread(numbered(300), 100, cov, reads).size(), 4u);
  EXPECT_EQ(phasecount(-12).text(), "-12");
  // Doubling INT64_MIN gives exactly minus 2 to the 64th.
  EXPECT_EQ(phasecount(INT64_MIN).doubled().text(), "-18446744073709551616");
}

// A piece length of 0, or a phase count of 0 or below, throws Error.
TEST(ReadExtraction, RefusesPieceLengthsAndPhaseCountsBelowOne) {
  arena<sread> reads;
  EXPECT_THROW(extractread("ACGT", 0, 1, reads), Error);
  EXPECT_THROW(extractread("ACGT", 2, 0, reads), Error);
  EXPECT_THROW(extractread("ACGT", 2, -3, reads), Error);
}

}  // namespace
}  // namespace lumoro::testing
