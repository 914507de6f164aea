// Packed k-mers: text round trips, partner strands, rolling windows and
// distances, for every word count the engine uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "kmers.h"

namespace dozerur::engine {
namespace {

// Draws n letters uniformly from ACGT, so every text it makes packs without rejection.
std::string randomtext(std::mt19937& rng, int n) {
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[rng() % 4];
  return s;
}

// Reference for the partner strand: the text is always reversed and is complemented only when
// complement is set, the same flag given as the strandrule's first field.
std::string revcomp(const std::string& s, bool complement) {
  std::string r(s.rbegin(), s.rend());
  if (complement)
    for (char& c : r) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
  return r;
}

template <int W>
void checkshape(int k) {
  std::mt19937 rng(k);
  kmershape<W> shape(k);
  for (bool complement : {true, false}) {
    strandrule rule{complement, true};
    for (int round = 0; round < 20; ++round) {
      std::string s = randomtext(rng, k);
      kmer<W> x;
      ASSERT_TRUE(shape.fromtext(s, x));
      EXPECT_EQ(shape.text(x), s);
      EXPECT_EQ(shape.text(shape.partner(x, rule)), revcomp(s, complement)) << "k " << k;
      // A rolling window over a longer text sees the same k-mers.
      std::string t = randomtext(rng, k + 7);
      // The window starts empty each round, and push reports true only once k letters are held, so
      // at step j it covers t[j+1-k..j].
      kmerwindow<W> win(shape, rule);
      int seen = 0;
      for (std::size_t j = 0; j < t.size(); ++j) {
        if (!win.push(t[j])) continue;
        std::string sub = t.substr(j + 1 - k, k);
        EXPECT_EQ(shape.text(win.fwd), sub);
        EXPECT_EQ(shape.text(win.rev), revcomp(sub, complement));
        ++seen;
      }
      // A text of k + 7 letters has (k + 7) - k + 1 = 8 full windows.
      EXPECT_EQ(seen, 8);
      // Distance counts differing letters, whatever their codes.
      std::string u = s;
      // A position hit twice flips back (A to T to A), so the expected distance is counted letter
      // by letter rather than taken from changes.
      int changes = static_cast<int>(rng() % 4);
      for (int c = 0; c < changes; ++c) {
        int at = static_cast<int>(rng() % k);
        u[at] = u[at] == 'A' ? 'T' : 'A';
      }
      int diff = 0;
      for (int j = 0; j < k; ++j) diff += s[j] != u[j];
      kmer<W> y;
      shape.fromtext(u, y);
      EXPECT_EQ(shape.distance(x, y), diff);
      EXPECT_EQ((x < y), (s < u));
      EXPECT_EQ(x == y, s == u);
    }
  }
}

TEST(EngineKmers, TextPartnerWindowAndDistanceForEveryWidth) {
  // One word holds at most 32 letters, so each width is tried at both ends of its range, e.g. 32
  // and 33 either side of the one-to-two-word step.
  for (int k : {1, 2, 31, 32}) checkshape<1>(k);
  for (int k : {33, 40, 63, 64}) checkshape<2>(k);
  for (int k : {65, 96, 127, 128}) checkshape<4>(k);
  for (int k : {129, 200, 256}) checkshape<8>(k);
}

TEST(EngineKmers, LettersOtherThanAcgtBreakTheWindow) {
  kmershape<1> shape(3);
  kmerwindow<1> win(shape, strandrule{});
  // N empties the window after AC, GTA then fills it, and x empties it again, so GTA is the only
  // k-mer reported.
  std::string t = "ACNGTAx";
  std::string got;
  for (std::size_t j = 0; j < t.size(); ++j)
    if (win.push(t[j])) got += shape.text(win.fwd) + " ";
  EXPECT_EQ(got, "GTA ");
  kmer<1> x;
  EXPECT_FALSE(shape.fromtext("ANA", x));
  EXPECT_TRUE(shape.fromtext("acg", x));
  EXPECT_EQ(shape.text(x), "ACG");
}

TEST(EngineKmers, CanonicalStrandIsTheSmallerOneUnlessStranded) {
  kmershape<1> shape(4);
  kmerwindow<1> both(shape, strandrule{true, true});
  kmerwindow<1> one(shape, strandrule{true, false});
  for (char c : std::string("TTGC")) {
    both.push(c);
    one.push(c);
  }
  bool f1, f2;
  // TTGC reversed is CGTT, complemented GCAA; GCAA sorts first, so the two-strand window reports
  // it flipped while the one-strand window keeps TTGC.
  EXPECT_EQ(shape.text(both.canonical(f1)), "GCAA");
  EXPECT_TRUE(f1);
  EXPECT_EQ(shape.text(one.canonical(f2)), "TTGC");
  EXPECT_FALSE(f2);
}

// A packed text built in pieces reads back every stretch as the integer its
// letters spell, knows its unknown letters, and counts differing positions
// (an unknown letter differing from everything) across word boundaries.
TEST(EngineKmers, PackedTextSpellsStretchesAndCountsMismatches) {
  std::mt19937 rng(7);
  auto code = [](char c) { return c == 'A' ? 0 : c == 'C' ? 1 : c == 'G' ? 2 : c == 'T' ? 3 : 4; };
  for (int round = 0; round < 40; ++round) {
    std::string text;
    packedtext t;
    // One to four pieces of 0 to 89 letters each, so the joins between appends fall at varied
    // positions within words.
    const int pieces = 1 + static_cast<int>(rng() % 4);
    for (int q = 0; q < pieces; ++q) {
      std::string piece = randomtext(rng, static_cast<int>(rng() % 90));
      // Every third round turns about one letter in nine into an unknown character.
      if (round % 3 == 0)
        for (char& c : piece)
          if (rng() % 9 == 0) c = "Nx-"[rng() % 3];
      t.append(piece);
      text += piece;
    }
    ASSERT_EQ(t.size(), text.size());
    EXPECT_EQ(t.hasunknown(), text.find_first_not_of("ACGT") != std::string::npos);
    for (std::size_t from = 0; from < text.size(); ++from) {
      EXPECT_EQ(t.code(from), code(text[from]));
      for (int n = 1; n <= 32 && from + n <= text.size(); ++n) {
        std::uint64_t want = 0, unknown = 0;
        for (int j = 0; j < n; ++j) {
          const int c = code(text[from + j]);
          // Earlier letters land in higher bits; an unknown letter adds 00 to the value and 11 to
          // the mask, so NC spells value 0b0001 with mask 0b1100.
          want = (want << 2) | (c < 4 ? c : 0);
          unknown = (unknown << 2) | (c < 4 ? 0 : 3);
        }
        ASSERT_EQ(t.spell(from, n), want) << "from " << from << " n " << n;
        ASSERT_EQ(t.unknownspell(from, n), unknown) << "from " << from << " n " << n;
      }
    }
    // Against a second text, every offset pair and a few lengths and limits.
    packedtext u;
    std::string other = randomtext(rng, 70);
    other[5] = 'N';
    u.append(other);
    for (int trial = 0; trial < 200 && !text.empty(); ++trial) {
      const std::size_t ia = rng() % text.size(), ib = rng() % other.size();
      // n runs from zero to the shorter remaining length inclusive, so empty comparisons are tried
      // too.
      const std::size_t n = rng() % (std::min(text.size() - ia, other.size() - ib) + 1);
      std::int64_t want = 0;
      for (std::size_t j = 0; j < n; ++j) {
        const int a = code(text[ia + j]), b = code(other[ib + j]);
        // An unknown letter on either side counts as a mismatch, even against another unknown.
        want += a == 4 || b == 4 || a != b;
      }
      const std::int64_t limit = static_cast<std::int64_t>(rng() % 8);
      const std::int64_t got = packedtext::mismatches(t, ia, u, ib, n, limit);
      // mismatches may stop once its count passes limit, so past limit only reaching limit + 1 is
      // checked; at or under limit the count must be exact.
      ASSERT_EQ(std::min(got, limit + 1), std::min(want, limit + 1)) << "n " << n;
      if (want <= limit) {
        ASSERT_EQ(got, want);
      }
    }
  }
}

}  // namespace
}  // namespace dozerur::engine
