#pragma once
// Owner of records of one kind. Records are made in place and never move or
// die before the arena does, so a pointer to one is its identity for the
// whole run: a dropped contig that a slot or a link still names is never
// reused for a new record.
#include <cstddef>
#include <deque>
#include <utility>

namespace lumoro {

template <class T>
class arena {
 public:
  arena() = default;
  arena(const arena&) = delete;
  arena& operator=(const arena&) = delete;
  arena(arena&&) = default;
  arena& operator=(arena&&) = default;

  // A new record built from the arguments; its address stays valid as long
  // as the arena lives.
  template <class... Args>
  T* make(Args&&... args) {
    items_.emplace_back(std::forward<Args>(args)...);
    return &items_.back();
  }
  std::size_t size() const { return items_.size(); }

 private:
  std::deque<T> items_;
};

}  // namespace lumoro
