#pragma once
// Flat tables keyed by packed k-mers: an open-addressing map to one 32-bit
// value, and a blocked Bloom filter that lets k-mers seen once stay out of the
// map.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kmers.h"

namespace dozerur::engine {

template <int W>
class kmermap {
 public:
  static constexpr std::uint32_t none = 0xffffffffu;
  struct cell {
    kmer<W> key;
    std::uint32_t value;
  };

  explicit kmermap(std::size_t expected = 1024) { rebuild(capacityfor(expected)); }

  std::size_t size() const { return count_; }
  std::size_t memory() const { return cells_.size() * sizeof(cell); }

  // The value cell of key, inserted with `fresh` when missing.
  std::uint32_t& upsert(const kmer<W>& key, std::uint64_t h, std::uint32_t fresh, bool& inserted) {
    if ((count_ + 1) * 10 > cells_.size() * 7) rebuild(cells_.size() * 2);
    std::size_t i = h & mask_;
    while (true) {
      cell& c = cells_[i];
      if (c.value == none) {
        c.key = key;
        c.value = fresh;
        ++count_;
        inserted = true;
        return c.value;
      }
      if (c.key == key) {
        inserted = false;
        return c.value;
      }
      i = (i + 1) & mask_;
    }
  }
  std::uint32_t find(const kmer<W>& key, std::uint64_t h) const {
    std::size_t i = h & mask_;
    while (true) {
      const cell& c = cells_[i];
      if (c.value == none) return none;
      if (c.key == key) return c.value;
      i = (i + 1) & mask_;
    }
  }
  void prefetch(std::uint64_t h) const { __builtin_prefetch(&cells_[h & mask_]); }

  // Visits every (key, value) in cell order.
  template <class F>
  void each(F&& f) const {
    for (const cell& c : cells_)
      if (c.value != none) f(c.key, c.value);
  }
  void clear() {
    std::vector<cell>().swap(cells_);
    count_ = 0;
    mask_ = 0;
  }

 private:
  static std::size_t capacityfor(std::size_t n) {
    std::size_t c = 16;
    while (c * 7 < n * 10 + 10) c *= 2;
    return c;
  }
  void rebuild(std::size_t capacity) {
    std::vector<cell> old;
    old.swap(cells_);
    cells_.assign(capacity, cell{kmer<W>{}, none});
    mask_ = capacity - 1;
    count_ = 0;
    for (const cell& c : old) {
      if (c.value == none) continue;
      std::size_t i = kmershape<W>::hash(c.key) & mask_;
      while (cells_[i].value != none) i = (i + 1) & mask_;
      cells_[i] = c;
      ++count_;
    }
  }

  std::vector<cell> cells_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// Bloom filter of 512-bit blocks: one cache line per lookup.
class bloomfilter {
 public:
  explicit bloomfilter(std::size_t bits) {
    std::size_t blocks = 1;
    while (blocks * 512 < bits) blocks *= 2;
    words_.assign(blocks * 8, 0);
    blockmask_ = blocks - 1;
  }
  std::size_t memory() const { return words_.size() * 8; }
  // Sets the bits of h; returns whether all of them were set already.
  bool testandset(std::uint64_t h) {
    std::uint64_t* block = &words_[(h & blockmask_) * 8];
    std::uint64_t g = (h >> 32) | (h << 32);
    bool present = true;
    for (int i = 0; i < 4; ++i) {
      unsigned bit = g & 511;
      g = (g >> 9) | (g << 55);
      std::uint64_t m = 1ULL << (bit & 63);
      if (!(block[bit >> 6] & m)) {
        present = false;
        block[bit >> 6] |= m;
      }
    }
    return present;
  }
  void prefetch(std::uint64_t h) const { __builtin_prefetch(&words_[(h & blockmask_) * 8]); }

 private:
  std::vector<std::uint64_t> words_;
  std::size_t blockmask_ = 0;
};

}  // namespace dozerur::engine
