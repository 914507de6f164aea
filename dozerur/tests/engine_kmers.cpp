// Packed k-mers: text round trips, partner strands, rolling windows and
// distances, for every word count the engine uses.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kmers.h"

namespace dozerur::engine {
namespace {

std::string randomtext(std::mt19937& rng, int n) {
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[rng() % 4];
  return s;
}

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
      kmerwindow<W> win(shape, rule);
      int seen = 0;
      for (std::size_t j = 0; j < t.size(); ++j) {
        if (!win.push(t[j])) continue;
        std::string sub = t.substr(j + 1 - k, k);
        EXPECT_EQ(shape.text(win.fwd), sub);
        EXPECT_EQ(shape.text(win.rev), revcomp(sub, complement));
        ++seen;
      }
      EXPECT_EQ(seen, 8);
      // Distance counts differing letters, whatever their codes.
      std::string u = s;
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
  for (int k : {1, 2, 31, 32}) checkshape<1>(k);
  for (int k : {33, 40, 63, 64}) checkshape<2>(k);
  for (int k : {65, 96, 127, 128}) checkshape<4>(k);
  for (int k : {129, 200, 256}) checkshape<8>(k);
}

TEST(EngineKmers, LettersOtherThanAcgtBreakTheWindow) {
  kmershape<1> shape(3);
  kmerwindow<1> win(shape, strandrule{});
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
  EXPECT_EQ(shape.text(both.canonical(f1)), "GCAA");
  EXPECT_TRUE(f1);
  EXPECT_EQ(shape.text(one.canonical(f2)), "TTGC");
  EXPECT_FALSE(f2);
}

}  // namespace
}  // namespace dozerur::engine
