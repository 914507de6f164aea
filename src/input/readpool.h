#pragma once
// The reads of a run or of one library: an ordered list of read texts, mates
// adjacent for paired libraries (items 2k and 2k+1 are the mates of pair k).
//
// Millions of short reads held as one std::string each would cost more in
// object headers and heap blocks than in letters, so the pool keeps all
// letters in a few large blocks and one 8-byte start per read. Items are read
// as std::string_view; a view stays valid until the pool is changed by
// pop_back, clear, assignment or destruction (push_back and append never move
// letters already stored).
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumoro {

class ReadPool {
 public:
  class const_iterator;
  using value_type = std::string_view;
  using size_type = std::size_t;
  using iterator = const_iterator;

  ReadPool() = default;
  ReadPool(std::initializer_list<std::string_view> reads);
  explicit ReadPool(const std::vector<std::string>& reads);
  ReadPool(const ReadPool& other);
  ReadPool& operator=(const ReadPool& other);
  ReadPool(ReadPool&& other) noexcept = default;
  ReadPool& operator=(ReadPool&& other) noexcept = default;
  ~ReadPool() = default;

  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }

  // Item i (i < size()); no bounds check.
  std::string_view operator[](std::size_t i) const {
    const std::uint64_t s = starts_[i];
    const std::size_t c = s >> kChunkShift;
    const std::size_t off = s & kOffsetMask;
    std::size_t end;
    if (i + 1 < starts_.size() && (starts_[i + 1] >> kChunkShift) == c) {
      end = starts_[i + 1] & kOffsetMask;
    } else {
      end = chunks_[c].used;
    }
    return std::string_view(chunks_[c].data.get() + off, end - off);
  }
  // Item i with a bounds check (throws std::out_of_range).
  std::string_view at(std::size_t i) const;
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }

  const_iterator begin() const;
  const_iterator end() const;

  // Appends a copy of the text as the last item.
  void push_back(std::string_view read);
  // Room for a new last item of `length` letters, to be filled by the caller
  // before the pool is read again (the readers copy and check letters in one
  // pass through it).
  char* appendslot(std::size_t length);
  // Replaces the letters of item i (i < size()) by `text` of the same length,
  // in place (turning a read into its reverse complement). Throws Error for
  // an index past the end or a text of another length.
  void overwrite(std::size_t i, std::string_view text);
  // Drops the last item.
  void pop_back();
  // Appends every item of `other`, in order.
  void append(const ReadPool& other);
  // Appends every item of `other`, in order, taking its letter blocks over
  // instead of copying them; `other` is left empty.
  void append(ReadPool&& other);
  // Moves items [first, size()) into a new pool, in order, and drops them
  // from this one; views of the moved items stay valid only for those whose
  // block moves. Whole letter blocks change owner without a copy: only the
  // items sharing a block with item first - 1 are copied, so the letters are
  // never held twice. Throws Error for `first` past the end.
  ReadPool splitoff(std::size_t first);
  void clear();
  // Room in the index for `reads` items in all.
  void reserve(std::size_t reads) { starts_.reserve(reads); }
  // Gives back index room beyond the items held.
  void shrink_to_fit() { starts_.shrink_to_fit(); }

  // Sum of the item lengths.
  std::size_t letters() const;
  // Bytes the pool holds on the heap: letter blocks and index.
  std::size_t footprint() const;

  std::vector<std::string> tostrings() const;

  friend bool operator==(const ReadPool& a, const ReadPool& b);

 private:
  static constexpr unsigned kChunkShift = 40;
  static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kChunkShift) - 1;
  static constexpr std::size_t kFirstChunk = std::size_t{1} << 16;
  static constexpr std::size_t kMaxChunk = std::size_t{1} << 24;

  struct Chunk {
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };

  std::vector<Chunk> chunks_;
  std::vector<std::uint64_t> starts_;  // chunk index << kChunkShift | offset
};

class ReadPool::const_iterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using iterator_concept = std::random_access_iterator_tag;
  using value_type = std::string_view;
  using difference_type = std::ptrdiff_t;
  using reference = std::string_view;
  using pointer = void;

  const_iterator() = default;
  const_iterator(const ReadPool* pool, std::size_t i) : pool_(pool), i_(i) {}

  std::string_view operator*() const { return (*pool_)[i_]; }
  std::string_view operator[](difference_type n) const { return (*pool_)[i_ + n]; }
  const_iterator& operator++() { ++i_; return *this; }
  const_iterator operator++(int) { auto t = *this; ++i_; return t; }
  const_iterator& operator--() { --i_; return *this; }
  const_iterator operator--(int) { auto t = *this; --i_; return t; }
  const_iterator& operator+=(difference_type n) { i_ += n; return *this; }
  const_iterator& operator-=(difference_type n) { i_ -= n; return *this; }
  friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
  friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
  friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
  friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
    return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
  }
  friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
  friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

 private:
  const ReadPool* pool_ = nullptr;
  std::size_t i_ = 0;
};

inline ReadPool::const_iterator ReadPool::begin() const { return const_iterator(this, 0); }
inline ReadPool::const_iterator ReadPool::end() const { return const_iterator(this, size()); }

static_assert(std::random_access_iterator<ReadPool::const_iterator>);

}  // namespace lumoro
