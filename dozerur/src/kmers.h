#pragma once
// 2-bit packed k-mers of any length up to 32 * W letters.
//
// Letter j of a k-mer (0-based from its start) sits at bit offset
// 2 * (k - 1 - j) of the W-word integer whose word 0 holds the lowest bits, so
// comparing two k-mers as integers compares them as texts (A < C < G < T).
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dozerur::engine {

// A = 0, C = 1, G = 2, T = 3; anything else is 4 (breaks a k-mer).
inline constexpr std::array<std::uint8_t, 256> lettercodes = [] {
  std::array<std::uint8_t, 256> t{};
  for (auto& c : t) c = 4;
  t['A'] = 0; t['C'] = 1; t['G'] = 2; t['T'] = 3;
  t['a'] = 0; t['c'] = 1; t['g'] = 2; t['t'] = 3;
  return t;
}();
inline constexpr char codeletters[4] = {'A', 'C', 'G', 'T'};

// The letter codes of a text, one byte each, into `codes` (its room reused).
inline void codesof(std::string_view s, std::vector<std::uint8_t>& codes) {
  codes.resize(s.size());
  for (std::size_t j = 0; j < s.size(); ++j) codes[j] = lettercodes[static_cast<unsigned char>(s[j])];
}

// A 64-bit finaliser that spreads every input bit over the whole word.
inline std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// How the partner strand is taken: base space complements, colour space only
// reverses; a stranded run has no partner strand at all.
struct strandrule {
  bool complement = true;   // base space
  bool bothstrands = true;  // false: strand-specific
  std::uint64_t partner(std::uint64_t code) const { return complement ? 3 - code : code; }
};

template <int W>
struct kmer {
  std::uint64_t w[W] = {};

  friend bool operator==(const kmer& a, const kmer& b) {
    for (int i = 0; i < W; ++i)
      if (a.w[i] != b.w[i]) return false;
    return true;
  }
  friend bool operator<(const kmer& a, const kmer& b) {
    for (int i = W - 1; i >= 0; --i)
      if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
    return false;
  }
};

// Everything that depends on k: masks, shifting letters in at either end,
// reverse complements, letter access, distances.
template <int W>
struct kmershape {
  int k = 0;
  int topword = 0;         // word holding letter 0
  int topshift = 0;        // bit offset of letter 0 inside that word
  std::uint64_t topmask = 0;  // valid bits of the top word
  // Per word: its valid bits, and all ones for the top word only. Rolling
  // letters in masks every word alike, so that a k-mer being rolled can stay
  // in registers instead of being indexed by the top word's number.
  std::uint64_t wordmask[W] = {};
  std::uint64_t topselect[W] = {};

  explicit kmershape(int kk) : k(kk) {
    int bits = 2 * k;
    topword = (bits - 1) / 64;
    topshift = (bits - 2) % 64;
    int topbits = bits - 64 * topword;
    topmask = topbits == 64 ? ~0ULL : ((1ULL << topbits) - 1);
    for (int i = 0; i < W; ++i) {
      wordmask[i] = i < topword ? ~0ULL : i == topword ? topmask : 0;
      topselect[i] = i == topword ? ~0ULL : 0;
    }
  }

  // Drops letter 0 and appends a letter at the end.
  void pushback(kmer<W>& x, std::uint64_t code) const {
    for (int i = W - 1; i > 0; --i) x.w[i] = (x.w[i] << 2) | (x.w[i - 1] >> 62);
    x.w[0] = (x.w[0] << 2) | code;
    for (int i = 0; i < W; ++i) x.w[i] &= wordmask[i];
  }
  // Drops the last letter and puts a letter in front.
  void pushfront(kmer<W>& x, std::uint64_t code) const {
    for (int i = 0; i < W - 1; ++i) x.w[i] = (x.w[i] >> 2) | (x.w[i + 1] << 62);
    x.w[W - 1] >>= 2;
    const std::uint64_t top = code << topshift;
    for (int i = 0; i < W; ++i) x.w[i] |= top & topselect[i];
  }
  std::uint64_t at(const kmer<W>& x, int j) const {
    int off = 2 * (k - 1 - j);
    return (x.w[off / 64] >> (off % 64)) & 3;
  }
  void set(kmer<W>& x, int j, std::uint64_t code) const {
    int off = 2 * (k - 1 - j);
    x.w[off / 64] = (x.w[off / 64] & ~(3ULL << (off % 64))) | (code << (off % 64));
  }
  // The partner strand: letters in reverse order, complemented in base space.
  kmer<W> partner(const kmer<W>& x, const strandrule& rule) const {
    kmer<W> r;
    for (int i = 0; i < W; ++i) r.w[W - 1 - i] = reversepairs(x.w[i]);
    // The letters now fill the top 2k bits of the W words: move them down.
    const int shift = 64 * W - 2 * k;
    const int words = shift / 64, bits = shift % 64;
    for (int i = 0; i < W; ++i) {
      std::uint64_t lo = i + words < W ? r.w[i + words] : 0;
      std::uint64_t hi = i + words + 1 < W ? r.w[i + words + 1] : 0;
      r.w[i] = bits ? (lo >> bits) | (hi << (64 - bits)) : lo;
    }
    if (rule.complement) {
      for (int i = 0; i < topword; ++i) r.w[i] = ~r.w[i];
      r.w[topword] ^= topmask;
    }
    return r;
  }
  // Number of positions in which two k-mers differ.
  int distance(const kmer<W>& a, const kmer<W>& b) const {
    int d = 0;
    for (int i = 0; i < W; ++i) {
      std::uint64_t t = a.w[i] ^ b.w[i];
      d += bitcount((t | (t >> 1)) & 0x5555555555555555ULL);
    }
    return d;
  }
  // Population count without relying on a popcount instruction.
  static int bitcount(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
  }
  // Reverses the order of the 32 two-bit groups of a word.
  static std::uint64_t reversepairs(std::uint64_t x) {
    x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
    x = ((x >> 4) & 0x0f0f0f0f0f0f0f0fULL) | ((x & 0x0f0f0f0f0f0f0f0fULL) << 4);
    return __builtin_bswap64(x);
  }
  bool fromtext(std::string_view s, kmer<W>& x) const {
    x = kmer<W>{};
    for (int j = 0; j < k; ++j) {
      std::uint64_t c = lettercodes[static_cast<unsigned char>(s[j])];
      if (c > 3) return false;
      pushback(x, c);
    }
    return true;
  }
  std::string text(const kmer<W>& x) const {
    std::string s(k, 'A');
    for (int j = 0; j < k; ++j) s[j] = codeletters[at(x, j)];
    return s;
  }
  // Letters [from, to) as an integer key mixed with the block number.
  // Letters are taken 32 at a time, each group as the integer its letters
  // spell; the last, shorter group is marked by its length.
  std::uint64_t blockhash(const kmer<W>& x, int from, int to, std::uint64_t salt) const {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL * (salt + 1);
    int j = from;
    for (; to - j >= 32; j += 32) h = mix(h ^ letters(x, j, 32));
    const int n = to - j;
    const std::uint64_t acc = n > 0 ? letters(x, j, n) : 0;
    return mix(h ^ acc ^ (static_cast<std::uint64_t>(n) << 58));
  }
  // Letters [from, from + n) (n at most 32) as the integer they spell.
  std::uint64_t letters(const kmer<W>& x, int from, int n) const {
    const int lo = 2 * (k - from - n), len = 2 * n;
    const int wi = lo / 64, sh = lo % 64;
    std::uint64_t v = x.w[wi] >> sh;
    if (sh != 0 && wi + 1 < W) v |= x.w[wi + 1] << (64 - sh);
    return len == 64 ? v : v & ((1ULL << len) - 1);
  }
  static std::uint64_t hash(const kmer<W>& x) {
    std::uint64_t h = 0x2545f4914f6cdd1dULL;
    for (int i = 0; i < W; ++i) h = mix(h ^ x.w[i]) + i;
    return h;
  }
};

// A text of any length packed 2 bits per letter in the letter order of kmer:
// word w spells letters [32w, 32w + 32) as an integer, letter 32w in its top
// bits, so that any stretch of up to 32 letters is read out with two word
// loads. A letter other than A, C, G, T (either case) is unknown: it is kept
// as 0 and marked 3 in a second packed array, made only once the text holds
// one. Cost: a quarter of a byte per letter (half with unknown letters).
class packedtext {
 public:
  packedtext() : words_(1, 0) {}
  std::size_t size() const { return size_; }
  bool hasunknown() const { return !unknown_.empty(); }

  // Appends a letter code: 0 to 3, or anything above 3 for unknown.
  void push(std::uint64_t code) {
    const std::size_t w = size_ / 32;
    const int shift = 2 * (31 - static_cast<int>(size_ % 32));
    if (w + 2 > words_.size()) {  // always a spare word for spell
      words_.resize(w + 2, 0);
      if (!unknown_.empty()) unknown_.resize(words_.size(), 0);
    }
    if (code > 3) {
      if (unknown_.empty()) unknown_.assign(words_.size(), 0);
      unknown_[w] |= 3ULL << shift;
    } else {
      words_[w] |= code << shift;
    }
    ++size_;
  }
  void append(std::string_view s) {
    for (char ch : s) push(lettercodes[static_cast<unsigned char>(ch)]);
  }
  // Letters [from, from + n), n from 1 to 32, as the integer they spell; the
  // letters must lie inside the text.
  std::uint64_t spell(std::size_t from, int n) const { return spellof(words_, from, n); }
  // The same stretch with 3 at every unknown letter and 0 elsewhere.
  std::uint64_t unknownspell(std::size_t from, int n) const {
    return unknown_.empty() ? 0 : spellof(unknown_, from, n);
  }
  // Letter code at a position, 4 for unknown.
  std::uint8_t code(std::size_t at) const {
    if (unknownspell(at, 1)) return 4;
    return static_cast<std::uint8_t>(spell(at, 1));
  }
  // Positions among n letters from ia in a and ib in b that differ, an
  // unknown letter differing from every letter; counting stops once it
  // passes limit. 32 letters per step.
  static std::int64_t mismatches(const packedtext& a, std::size_t ia, const packedtext& b,
                                 std::size_t ib, std::size_t n, std::int64_t limit) {
    std::int64_t d = 0;
    for (std::size_t c = 0; c < n && d <= limit; c += 32) {
      const int m = static_cast<int>(std::min<std::size_t>(32, n - c));
      std::uint64_t x = a.spell(ia + c, m) ^ b.spell(ib + c, m);
      x |= a.unknownspell(ia + c, m) | b.unknownspell(ib + c, m);
      d += kmershape<1>::bitcount((x | (x >> 1)) & 0x5555555555555555ULL);
    }
    return d;
  }

 private:
  static std::uint64_t spellof(const std::vector<std::uint64_t>& v, std::size_t from, int n) {
    const std::size_t w = from / 32;
    const int r = static_cast<int>(from % 32);
    std::uint64_t x = v[w];
    if (r) x = (x << (2 * r)) | (v[w + 1] >> (64 - 2 * r));
    return n == 32 ? x : x >> (64 - 2 * n);
  }
  std::vector<std::uint64_t> words_, unknown_;
  std::size_t size_ = 0;
};

// Rolls a window over a text and keeps both strands of the current k-mer.
template <int W>
struct kmerwindow {
  const kmershape<W>& shape;
  strandrule rule;
  kmer<W> fwd, rev;
  int valid = 0;  // letters since the last break

  kmerwindow(const kmershape<W>& s, strandrule r) : shape(s), rule(r) {}
  void reset() { valid = 0; fwd = kmer<W>{}; rev = kmer<W>{}; }
  // Returns true when a full k-mer ends at this letter.
  bool push(char ch) {
    std::uint64_t c = lettercodes[static_cast<unsigned char>(ch)];
    if (c > 3) {
      reset();
      return false;
    }
    shape.pushback(fwd, c);
    shape.pushfront(rev, rule.partner(c));
    if (valid < shape.k) ++valid;
    return valid == shape.k;
  }
  // The strand kept in tables; flipped is true when that is the partner.
  const kmer<W>& canonical(bool& flipped) const {
    flipped = rule.bothstrands && rev < fwd;
    return flipped ? rev : fwd;
  }
};

}  // namespace dozerur::engine
