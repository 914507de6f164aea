/*
 * Builds read records with their reverse complement and k-mer slot count, and cuts k-mers from
 * either strand using the current k_mer.
 */
#include "records/read.h"

#include <utility>

#include "control/errors.h"
#include "control/parameters.h"
#include "records/reverse.h"

namespace lumoro {

namespace {
// The k_mer letters of t starting at b, or an Error naming the position.
std::string cut(const std::string& t, std::int64_t b, const char* what) {
  const std::int64_t k = params().k_mer;
  if (b < 0 || k < 0 || b + k > static_cast<std::int64_t>(t.size()))
    throw Error(std::string(what) + ": k-mer position " + std::to_string(b) + " outside a read of " +
                std::to_string(t.size()) + " letters");
  return t.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(k));
}
}  // namespace

read::read(std::string s, std::int64_t w) : sequence(std::move(s)) {
  // The reverse is computed once, under the rdna table in force at construction.
  reverse = getreverse();
  // For example, 10 letters with k_mer 4 give kl = 7, for positions 0..6.
  kl = static_cast<std::int64_t>(sequence.size()) + 1 - params().k_mer;
  weight = w;
  // A read shorter than k_mer has kl of zero or less and gets no slots.
  kmerlist.assign(kl > 0 ? static_cast<std::size_t>(kl) : 0, nullptr);
}

std::string read::kmersequence(std::int64_t i) const { return cut(sequence, i, "kmersequence"); }

// Forward position i maps to reverse position kl - 1 - i. For example, with kl = 7, i = 0 maps to
// 6, the last k letters of the reverse, which are the complement of the first k-mer.
std::string read::kmerreverse(std::int64_t i) const { return cut(reverse, kl - 1 - i, "kmerreverse"); }

std::string read::getreverse() const { return lumoro::getreverse(sequence); }

sread::sread(std::string s) : sequence(std::move(s)) {
  kl = static_cast<std::int64_t>(sequence.size()) + 1 - params().k_mer;
}

}  // namespace lumoro
