#pragma once
// Flat tables keyed by packed k-mers: an open-addressing map to one 32-bit
// value, and a blocked Bloom filter that lets k-mers seen once stay out of the
// map.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

#include "kmers.h"

namespace dozerur::engine {

// A fixed-size array of trivially copyable items, filled with one value,
// backed by huge pages where the system allows them: the tables below are
// probed at random, and small pages would make most probes a TLB miss.
template <class T>
class bigarray {
 public:
  bigarray() = default;
  bigarray(std::size_t n, const T& fill) { assign(n, fill); }
  ~bigarray() { release(); }
  bigarray(const bigarray&) = delete;
  bigarray& operator=(const bigarray&) = delete;
  bigarray(bigarray&& o) noexcept { swap(o); }
  bigarray& operator=(bigarray&& o) noexcept {
    swap(o);
    return *this;
  }
  void swap(bigarray& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(size_, o.size_);
    std::swap(bytes_, o.bytes_);
  }
  void assign(std::size_t n, const T& fill) {
    release();
    constexpr std::size_t huge = std::size_t(1) << 21;
    bytes_ = (n * sizeof(T) + huge - 1) / huge * huge;
    if (bytes_ == 0) bytes_ = huge;
    void* p = std::aligned_alloc(huge, bytes_);
    if (!p) throw std::bad_alloc();
    ::madvise(p, bytes_, MADV_HUGEPAGE);
    data_ = static_cast<T*>(p);
    size_ = n;
    for (std::size_t i = 0; i < n; ++i) data_[i] = fill;
  }
  void release() {
    std::free(data_);
    data_ = nullptr;
    size_ = bytes_ = 0;
  }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0, bytes_ = 0;
};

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
  // The value cell of key, or null when missing.
  std::uint32_t* findvalue(const kmer<W>& key, std::uint64_t h) {
    std::size_t i = h & mask_;
    while (true) {
      cell& c = cells_[i];
      if (c.value == none) return nullptr;
      if (c.key == key) return &c.value;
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
  // Rewrites every value in place.
  template <class F>
  void remap(F&& f) {
    for (cell& c : cells_)
      if (c.value != none) c.value = f(c.value);
  }
  void clear() {
    cells_.release();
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
    bigarray<cell> old;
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

  bigarray<cell> cells_;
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
  bigarray<std::uint64_t> words_;
  std::size_t blockmask_ = 0;
};

}  // namespace dozerur::engine
