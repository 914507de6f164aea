/*
 * Implements the exact 128-bit phase count and the cutting of a sequence into phased pieces of
 * fixed length. extractread checks its inputs, derives the phase spacing elength div cov, tiles
 * the sequence once per phase and appends one final piece of the last elength bases.
 */
#include "mapping/readextraction.h"

#include <algorithm>

#include "control/errors.h"

namespace lumoro {

namespace {
// The largest signed 128-bit value, 2^127 - 1: the unsigned all-ones value shifted right by one.
constexpr __int128 largest = static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1);
}  // namespace

phasecount phasecount::doubled() const {
  // Bounds on both signs, so that value_ * 2 cannot overflow.
  if (value_ > largest / 2 || value_ < -(largest / 2))
    throw Error("phase count " + text() + " cannot be doubled exactly");
  phasecount c(0);
  c.value_ = value_ * 2;
  return c;
}

std::string phasecount::text() const {
  const bool negative = value_ < 0;
  // Negating as -(value_ + 1) + 1 in unsigned arithmetic keeps the most negative value from
  // overflowing.
  unsigned __int128 v = negative ? static_cast<unsigned __int128>(-(value_ + 1)) + 1
                                 : static_cast<unsigned __int128>(value_);
  std::string digits;
  do {
    digits += static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  if (negative) digits += '-';
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::vector<sread*> extractread(std::string_view sequence, std::int64_t elength, phasecount cov,
                                arena<sread>& reads) {
  if (elength < 1)
    throw Error("read extraction: the piece length " + std::to_string(elength) +
                " is below 1");
  if (!cov.above(0)) throw Error("read extraction: the phase count " + cov.text() + " is below 1");
  const auto lr = static_cast<std::int64_t>(sequence.size());
  std::vector<sread*> pool;
  if (lr < elength) return pool;
  // Example: elength 100 and cov 3 give temp 33 and phases starting at 0, 33 and 66. With cov 200,
  // which exceeds 100, temp is 0.
  const std::int64_t temp = cov.above(elength) ? 0 : elength / cov.small();
  // With no spacing every further phase repeats the first one.
  const std::int64_t phases = temp == 0 ? 1 : cov.small();
  for (std::int64_t i = 0; i < phases; ++i)
    for (std::int64_t j = i * temp; j < lr; j += elength)
      pool.push_back(reads.make(std::string(sequence.substr(
          static_cast<std::size_t>(j), static_cast<std::size_t>(std::min(elength, lr - j))))));
  pool.push_back(reads.make(std::string(sequence.substr(static_cast<std::size_t>(lr - elength)))));
  return pool;
}

}  // namespace lumoro
