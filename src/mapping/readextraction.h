#pragma once
// Cutting of a long sequence into pieces of `elength` bases for end mapping
// (the self-mate tool's stages).
//
// Phase i (i = 0 .. cov - 1) starts at i * (elength div cov) and tiles the
// sequence from there in pieces of elength bases (the last piece of a phase
// may be shorter); the result is phase 0's pieces by start, then phase 1's,
// and so on, then one last piece of the sequence's final elength bases. A
// sequence shorter than elength gives no piece at all.
//
// When cov exceeds elength the spacing is 0 and every phase would repeat
// phase 0's pieces: one phase is cut then. The self-mate tool starts cov at
// i_number (10^15) and doubles it at every stage, so this is its normal
// case, and its cov can pass the 64-bit range: `phasecount` keeps it exact.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/arena.h"
#include "records/read.h"

namespace lumoro {

// A phase count, exact from 1 up to 2^127 - 1 (a count doubled once per
// stage from 10^15 stays far below that for any sequence length the
// stages can reach).
class phasecount {
 public:
  phasecount(std::int64_t n) : value_(static_cast<__int128>(n)) {}  // NOLINT: implicit
  // Twice the count; throws Error when that leaves the exact range.
  phasecount doubled() const;
  bool operator==(const phasecount&) const = default;
  // Whether the count exceeds n.
  bool above(std::int64_t n) const { return value_ > static_cast<__int128>(n); }
  // The count, which must fit in 64 bits (callers test above() first).
  std::int64_t small() const { return static_cast<std::int64_t>(value_); }
  // Decimal digits, with a minus sign when negative.
  std::string text() const;

 private:
  __int128 value_;
};

// The count as the progress lines print it.
inline std::string totext(const phasecount& c) { return c.text(); }

// The pieces of `sequence`, new sreads of `reads` (their kl with the
// current k_mer). Throws Error when elength or cov is below 1. Cost: the
// number of pieces times elength.
std::vector<sread*> extractread(std::string_view sequence, std::int64_t elength, phasecount cov,
                                arena<sread>& reads);
// The same for any record with a `sequence` text.
template <class Record>
  requires requires(const Record* r) { std::string_view(r->sequence); }
std::vector<sread*> extractread(const Record* readtemp, std::int64_t elength, phasecount cov,
                                arena<sread>& reads) {
  return extractread(std::string_view(readtemp->sequence), elength, cov, reads);
}

}  // namespace lumoro
