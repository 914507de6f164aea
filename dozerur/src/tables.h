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

// Open addressing with linear probing. A cell is the key's words followed by
// its value; when the keys leave the top 32 bits of their last word unused
// (keybits, the bits a key may use, at most 64 * W - 32), the value takes
// their place, and a cell is no larger than a key. Keys must have every bit
// above keybits clear. Cells are kept as 32-bit words so that the value is an
// object of its own; key words are copied in and out.
template <int W>
class kmermap {
 public:
  static constexpr std::uint32_t none = 0xffffffffu;

  explicit kmermap(std::size_t expected = 1024, int keybits = 64 * W)
      : packed_(64 * W - keybits >= 32), stride_(packed_ ? 2 * W : 2 * W + 1) {
    rebuild(capacityfor(expected));
  }

  std::size_t size() const { return count_; }
  std::size_t memory() const { return cells_.size() * sizeof(std::uint32_t); }

  // The value cell of key, inserted with `fresh` when missing.
  std::uint32_t& upsert(const kmer<W>& key, std::uint64_t h, std::uint32_t fresh, bool& inserted) {
    if ((count_ + 1) * 10 > capacity_ * 7) rebuild(capacity_ * 2);
    std::size_t i = h & mask_;
    while (true) {
      std::uint32_t* c = cell(i);
      std::uint32_t& v = c[stride_ - 1];
      if (v == none) {
        store(c, key);
        v = fresh;
        ++count_;
        inserted = true;
        return v;
      }
      if (same(c, key)) {
        inserted = false;
        return v;
      }
      i = (i + 1) & mask_;
    }
  }
  std::uint32_t find(const kmer<W>& key, std::uint64_t h) const {
    std::size_t i = h & mask_;
    while (true) {
      const std::uint32_t* c = cell(i);
      std::uint32_t v = c[stride_ - 1];
      if (v == none) return none;
      if (same(c, key)) return v;
      i = (i + 1) & mask_;
    }
  }
  // The value cell of key, or null when missing.
  std::uint32_t* findvalue(const kmer<W>& key, std::uint64_t h) {
    std::size_t i = h & mask_;
    while (true) {
      std::uint32_t* c = cell(i);
      std::uint32_t& v = c[stride_ - 1];
      if (v == none) return nullptr;
      if (same(c, key)) return &v;
      i = (i + 1) & mask_;
    }
  }
  void prefetch(std::uint64_t h) const { __builtin_prefetch(cell(h & mask_)); }
  // Also the next cache line, where the probes of a missing key mostly end.
  void prefetchrun(std::uint64_t h) const {
    const char* c = reinterpret_cast<const char*>(cell(h & mask_));
    __builtin_prefetch(c);
    __builtin_prefetch(c + 64);
  }

  // Visits every (key, value) in cell order.
  template <class F>
  void each(F&& f) const {
    for (std::size_t i = 0; i < capacity_; ++i) {
      const std::uint32_t* c = cell(i);
      if (c[stride_ - 1] != none) f(load(c), c[stride_ - 1]);
    }
  }
  // Rewrites every value in place.
  template <class F>
  void remap(F&& f) {
    for (std::size_t i = 0; i < capacity_; ++i) {
      std::uint32_t& v = cell(i)[stride_ - 1];
      if (v != none) v = f(v);
    }
  }
  void clear() {
    cells_.release();
    count_ = 0;
    mask_ = 0;
    capacity_ = 0;
  }

 private:
  std::uint32_t* cell(std::size_t i) { return cells_.begin() + i * stride_; }
  const std::uint32_t* cell(std::size_t i) const { return cells_.begin() + i * stride_; }
  std::size_t keybytes() const { return packed_ ? 8 * W - 4 : 8 * W; }
  void store(std::uint32_t* c, const kmer<W>& key) const { std::memcpy(c, key.w, keybytes()); }
  kmer<W> load(const std::uint32_t* c) const {
    kmer<W> k;
    std::memcpy(k.w, c, keybytes());
    return k;
  }
  bool same(const std::uint32_t* c, const kmer<W>& key) const {
    for (int i = 0; i + 1 < W; ++i) {
      std::uint64_t x;
      std::memcpy(&x, c + 2 * i, 8);
      if (x != key.w[i]) return false;
    }
    if (packed_) return c[2 * W - 2] == static_cast<std::uint32_t>(key.w[W - 1]);
    std::uint64_t x;
    std::memcpy(&x, c + 2 * W - 2, 8);
    return x == key.w[W - 1];
  }
  static std::size_t capacityfor(std::size_t n) {
    std::size_t c = 16;
    while (c * 7 < n * 10 + 10) c *= 2;
    return c;
  }
  void rebuild(std::size_t capacity) {
    bigarray<std::uint32_t> old;
    old.swap(cells_);
    const std::size_t oldcapacity = capacity_;
    cells_.assign(capacity * stride_, none);
    capacity_ = capacity;
    mask_ = capacity - 1;
    count_ = 0;
    for (std::size_t j = 0; j < oldcapacity; ++j) {
      const std::uint32_t* c = old.begin() + j * stride_;
      if (c[stride_ - 1] == none) continue;
      kmer<W> key = load(c);
      std::size_t i = kmershape<W>::hash(key) & mask_;
      while (cell(i)[stride_ - 1] != none) i = (i + 1) & mask_;
      std::memcpy(cell(i), c, stride_ * sizeof(std::uint32_t));
      ++count_;
    }
  }

  bool packed_;
  std::size_t stride_;  // 32-bit words per cell
  bigarray<std::uint32_t> cells_;
  std::size_t capacity_ = 0;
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
