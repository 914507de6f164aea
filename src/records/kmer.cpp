/*
 * Cuts the letters, reverse complement, seed blocks and weight entries of a k-mer record out of
 * its read's sequence and the run parameters. Each call uses the k_mer in force at the time of the
 * call. sequence() is the base: reverse() complements it, and getsequence() and getreverse()
 * choose between the two by the direction flag. Positions that reach outside the read raise Error.
 */
#include "records/kmer.h"

#include <algorithm>
#include <limits>

#include "control/errors.h"
#include "control/parameters.h"
#include "records/read.h"
#include "records/reverse.h"

namespace lumoro {

namespace {
// Any k-mer that does not fit wholly inside the text is refused. For example, b = 8 and k = 4 on a
// text of 10 letters gives 12 > 10, which throws.
std::string cutfrom(const std::string& t, std::int64_t b, std::int64_t k) {
  if (b < 0 || k < 0 || b + k > static_cast<std::int64_t>(t.size()))
    throw Error("k-mer at position " + std::to_string(b) + " lies outside its read of " +
                std::to_string(t.size()) + " letters");
  return t.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(k));
}
}  // namespace

// The weight is copied from the read once, here, and is 0 when no read is given.
kmer::kmer(struct read* r, std::int64_t i) : read(r), weight(r ? r->weight : 0) {
  // The index field is 32 bits wide, so a wider position would be truncated silently if it were
  // not refused here.
  if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
    throw Error("k-mer position " + std::to_string(i) + " lies beyond the longest read a k-mer can name");
  index = static_cast<std::int32_t>(i);
}

// Clamping keeps zero at zero and any other value non-zero. For example, 300 becomes 127 and -300
// becomes -128, so the truth of f survives.
std::int8_t kmer::flag(std::int64_t f) {
  return static_cast<std::int8_t>(std::clamp<std::int64_t>(f, std::numeric_limits<std::int8_t>::min(),
                                                           std::numeric_limits<std::int8_t>::max()));
}

std::string kmer::sequence() const { return cutfrom(read->sequence, index, params().k_mer); }

std::string kmer::reverse() const { return lumoro::getreverse(sequence()); }

std::string kmer::getsequence() const { return direction != 0 ? sequence() : reverse(); }

std::string kmer::getreverse() const { return direction != 0 ? reverse() : sequence(); }

std::vector<std::string> kmer::getseedsequencelist(bool dir) const {
  const Parameters& p = params();
  if (!p.i_mer.isint()) throw Error("seed blocks need i_mer to be an integer");
  const std::int64_t im = p.i_mer.asint();
  const std::string s = dir ? sequence() : reverse();
  const std::int64_t n = static_cast<std::int64_t>(s.size());
  std::vector<std::string> blocks;
  // The bound is inclusive, which yields p_mer + 1 blocks.
  for (std::int64_t i = 0; i <= p.p_mer; ++i) {
    // Letters i*im .. i*im+im-1 that exist, as a slice clamps them.
    std::int64_t a = std::clamp<std::int64_t>(i * im, 0, n);
    // For example, with im = 3 and a text of 5 letters, block 1 spans letters 3..4 and block 2 is
    // empty, leaving only its digit "2".
    std::int64_t b = std::clamp<std::int64_t>(i * im + im, 0, n);
    std::string block = b > a ? s.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)) : "";
    // The digit suffix keeps equal letters at different block numbers distinct.
    block += std::to_string(i);
    blocks.push_back(std::move(block));
  }
  return blocks;
}

std::vector<std::int64_t> kmer::getweight() const {
  const auto& l = params().kmerweightlist;
  const std::int64_t n = static_cast<std::int64_t>(l.size());
  // Both ends are clamped, so an index past the list end gives an empty result rather than an
  // error.
  const std::int64_t a = std::clamp<std::int64_t>(index, 0, n);
  const std::int64_t b = std::clamp<std::int64_t>(index + params().k_mer, 0, n);
  if (b <= a) return {};
  return std::vector<std::int64_t>(l.begin() + a, l.begin() + b);
}

}  // namespace lumoro
