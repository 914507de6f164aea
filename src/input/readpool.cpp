/*
 * Keeps read texts in letter blocks addressed by 64-bit starts: the high 24 bits give the block
 * index and the low 40 bits the offset within that block. An item ends where the next item in the
 * same block starts, or else at its block's used mark. appendslot is where items and blocks are
 * added, and push_back, the copies and append(const&) go through it. The moving append and
 * splitoff hand whole blocks from one pool to another and rebase the block index of each start
 * they carry.
 */
#include "input/readpool.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "control/errors.h"

namespace lumoro {

ReadPool::ReadPool(std::initializer_list<std::string_view> reads) {
  starts_.reserve(reads.size());
  for (std::string_view r : reads) push_back(r);
}

ReadPool::ReadPool(const std::vector<std::string>& reads) {
  starts_.reserve(reads.size());
  for (const std::string& r : reads) push_back(r);
}

// A copy copies the letters item by item into new blocks, so the copy holds no unused tails from
// the source.
ReadPool::ReadPool(const ReadPool& other) { append(other); }

ReadPool& ReadPool::operator=(const ReadPool& other) {
  if (this != &other) {
    // Copying first and then moving leaves *this unchanged if the copy throws.
    ReadPool copy(other);
    *this = std::move(copy);
  }
  return *this;
}

std::string_view ReadPool::at(std::size_t i) const {
  if (i >= size()) {
    throw std::out_of_range("read pool: item " + std::to_string(i) + " of " +
                            std::to_string(size()));
  }
  return (*this)[i];
}

void ReadPool::overwrite(std::size_t i, std::string_view text) {
  if (i >= size()) {
    throw Error("read pool: item " + std::to_string(i) + " of " + std::to_string(size()) + " to overwrite");
  }
  const std::string_view old = (*this)[i];
  if (old.size() != text.size()) {
    throw Error("read pool: item " + std::to_string(i) + " has " + std::to_string(old.size()) +
                " letters, not " + std::to_string(text.size()));
  }
  // The item's letters live in a block this pool owns.
  char* at = const_cast<char*>(old.data());
  std::copy(text.begin(), text.end(), at);
}

char* ReadPool::appendslot(std::size_t length) {
  if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < length) {
    // Blocks grow with the pool, so a small pool stays small and a large one
    // wastes at most the unused tail of its last block.
    std::size_t cap = chunks_.empty() ? kFirstChunk
                                      : std::min(chunks_.back().capacity * 2, kMaxChunk);
    cap = std::max(cap, length);
    // A block larger than the 40-bit offset field could not be addressed by a start.
    if (cap > kOffsetMask) throw std::length_error("read pool: read too long");
    // An empty last block (left by pop_back) is replaced, not kept as waste.
    if (!chunks_.empty() && chunks_.back().used == 0 &&
        (starts_.empty() || (starts_.back() >> kChunkShift) != chunks_.size() - 1)) {
      chunks_.pop_back();
    }
    Chunk c;
    c.data = std::make_unique_for_overwrite<char[]>(cap);
    c.capacity = cap;
    chunks_.push_back(std::move(c));
  }
  Chunk& c = chunks_.back();
  // Example: block index 2 with 100 bytes used gives the start 2 << 40 | 100.
  const std::uint64_t start = (static_cast<std::uint64_t>(chunks_.size() - 1) << kChunkShift) |
                              static_cast<std::uint64_t>(c.used);
  starts_.push_back(start);
  char* slot = c.data.get() + c.used;
  c.used += length;
  return slot;
}

void ReadPool::push_back(std::string_view read) {
  char* slot = appendslot(read.size());
  if (!read.empty()) std::memcpy(slot, read.data(), read.size());
}

void ReadPool::pop_back() {
  const std::uint64_t s = starts_.back();
  starts_.pop_back();
  // Moving the block's used mark back to the item's offset frees its letters for the next append.
  chunks_[s >> kChunkShift].used = s & kOffsetMask;
}

void ReadPool::append(const ReadPool& other) {
  // Appending a pool to itself goes through a copy, so the loop reads a pool that does not grow
  // while it reads.
  if (&other == this) {
    ReadPool copy(other);
    append(copy);
    return;
  }
  starts_.reserve(starts_.size() + other.size());
  for (std::string_view r : other) push_back(r);
}

void ReadPool::append(ReadPool&& other) {
  if (&other == this) {
    append(static_cast<const ReadPool&>(other));
    return;
  }
  // Into an empty pool the other pool is taken whole, with blocks and index, and no start needs
  // rebasing.
  if (empty()) {
    ReadPool taken(std::move(other));
    *this = std::move(taken);
    other.clear();
    return;
  }
  // Each of other's starts is moved up by this pool's block count. For example, with 3 blocks
  // here, 1 << 40 | 5 becomes 4 << 40 | 5.
  const std::uint64_t base = chunks_.size();
  starts_.reserve(starts_.size() + other.size());
  for (Chunk& c : other.chunks_) chunks_.push_back(std::move(c));
  for (const std::uint64_t s : other.starts_)
    starts_.push_back((((s >> kChunkShift) + base) << kChunkShift) | (s & kOffsetMask));
  other.clear();
}

ReadPool ReadPool::splitoff(std::size_t first) {
  if (first > size()) {
    throw Error("read pool: split at item " + std::to_string(first) + " of " +
                std::to_string(size()));
  }
  ReadPool tail;
  if (first == size()) return tail;
  tail.starts_.reserve(size() - first);
  const std::size_t c0 = starts_[first] >> kChunkShift;
  const std::uint64_t off0 = starts_[first] & kOffsetMask;
  // The block of item `first` stays when earlier items live in it too; the
  // items of it that leave are copied.
  const bool shared = first > 0 && (starts_[first - 1] >> kChunkShift) == c0;
  std::size_t i = first;
  if (shared)
    for (; i < size() && (starts_[i] >> kChunkShift) == c0; ++i) tail.push_back((*this)[i]);
  // Example: item first and item first - 1 both lie in block 2. The items of block 2 from first
  // onward are copied into the tail's own first block, blocks 3 and later move, and block 2 stays
  // here. When the two items lie in different blocks, block 2 moves too.
  const std::size_t moved = shared ? c0 + 1 : c0;
  const std::size_t base = tail.chunks_.size();
  for (std::size_t c = moved; c < chunks_.size(); ++c) tail.chunks_.push_back(std::move(chunks_[c]));
  for (; i < size(); ++i) {
    const std::uint64_t s = starts_[i];
    // base is the number of blocks the copied items filled in the tail, so moved blocks follow
    // them in order.
    const std::uint64_t c = (s >> kChunkShift) - moved + base;
    tail.starts_.push_back((c << kChunkShift) | (s & kOffsetMask));
  }
  chunks_.resize(moved);
  // A shared block keeps only the letters before item first.
  if (shared) chunks_[c0].used = off0;
  starts_.resize(first);
  starts_.shrink_to_fit();
  return tail;
}

void ReadPool::clear() {
  chunks_.clear();
  starts_.clear();
}

std::size_t ReadPool::letters() const {
  std::size_t n = 0;
  // Adding the used marks gives the item lengths, since pop_back and splitoff lower a block's used
  // mark when they drop items.
  for (const Chunk& c : chunks_) n += c.used;
  return n;
}

std::size_t ReadPool::footprint() const {
  // Capacities are counted, not sizes, for both vectors and for every block.
  std::size_t n = chunks_.capacity() * sizeof(Chunk) + starts_.capacity() * sizeof(std::uint64_t);
  for (const Chunk& c : chunks_) n += c.capacity;
  return n;
}

std::vector<std::string> ReadPool::tostrings() const {
  std::vector<std::string> v;
  v.reserve(size());
  for (std::string_view r : *this) v.emplace_back(r);
  return v;
}

// Pools compare equal by their item texts alone, however their blocks are laid out.
bool operator==(const ReadPool& a, const ReadPool& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace lumoro
