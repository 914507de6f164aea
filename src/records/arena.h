#pragma once
// Owner of records of one kind. Records are made in place and never move or
// die before the arena does, so a pointer to one is its identity for the
// whole run: a dropped contig that a slot or a link still names is never
// reused for a new record.
//
// Storage is a list of blocks, each twice the size of the one before up to
// a cap, filled in order. A run holds millions of small records: blocks
// much larger than a record keep the allocator's per-block cost and the
// room left at each block's end negligible, while an arena that holds one
// or two records (the gap nodes of one contig) stays small.
#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace lumoro {

template <class T>
class arena {
 public:
  arena() = default;
  arena(const arena&) = delete;
  arena& operator=(const arena&) = delete;
  arena(arena&& o) noexcept { swap(o); }
  arena& operator=(arena&& o) noexcept {
    if (this != &o) {
      arena gone(std::move(*this));
      swap(o);
    }
    return *this;
  }
  ~arena() { release(); }

  // A new record built from the arguments; its address stays valid as long
  // as the arena lives.
  template <class... Args>
  T* make(Args&&... args) {
    if (blocks_.empty() || used_ == blocks_.back().capacity) grow();
    block& b = blocks_.back();
    T* at = b.items + used_;
    ::new (static_cast<void*>(at)) T(std::forward<Args>(args)...);
    ++used_;
    ++size_;
    return at;
  }
  std::size_t size() const { return size_; }
  // Calls f on every record, in the order they were made.
  template <class F>
  void each(F&& f) {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      const block& b = blocks_[i];
      const std::size_t n = i + 1 == blocks_.size() ? used_ : b.capacity;
      for (std::size_t j = 0; j < n; ++j) f(b.items[j]);
    }
  }

 private:
  struct block {
    T* items;
    std::size_t capacity;
  };
  // About 64 KB per block once grown; a record larger than that gets a
  // block of its own.
  static constexpr std::size_t firstcapacity() { return 4; }
  static constexpr std::size_t maxcapacity() { return std::max<std::size_t>(firstcapacity(), 65536 / sizeof(T)); }

  void grow() {
    const std::size_t capacity =
        blocks_.empty() ? firstcapacity() : std::min(maxcapacity(), 2 * blocks_.back().capacity);
    blocks_.reserve(blocks_.size() + 1);
    T* items = static_cast<T*>(::operator new(capacity * sizeof(T), std::align_val_t(alignof(T))));
    blocks_.push_back(block{items, capacity});
    used_ = 0;
  }
  void release() noexcept {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      const block& b = blocks_[i];
      const std::size_t n = i + 1 == blocks_.size() ? used_ : b.capacity;
      for (std::size_t j = 0; j < n; ++j) b.items[j].~T();
      ::operator delete(static_cast<void*>(b.items), std::align_val_t(alignof(T)));
    }
    blocks_.clear();
    used_ = 0;
    size_ = 0;
  }
  void swap(arena& o) noexcept {
    blocks_.swap(o.blocks_);
    std::swap(used_, o.used_);
    std::swap(size_, o.size_);
  }

  std::vector<block> blocks_;
  std::size_t used_ = 0;  // records made in the last block
  std::size_t size_ = 0;
};

}  // namespace lumoro
