#pragma once
// The seed index of split nodes, the first stage of the seed-chain and
// neighbour-count builders.
//
// A node's seed is its k-mer without its first and last letter (k_mer - 2
// letters). The node that follows a node with k-mer s has the seed s without
// its first two letters; the one that precedes it, s without its last two.
// The index files every piece of every split node under its seed, after
// turning pieces (replacing `sequence` by its reverse complement; k-mers and
// their direction flags untouched) so that all seeds of one class (a seed
// and its reverse complement) read as the class's single key: the first
// piece of a class is always turned, a later one when its seed reads as the
// reverse complement of the key. The turning stays on the nodes.
//
// Layout (a counting sort): `dg` maps each key to the offset o of its bucket
// in the flat list `dga`; a bucket of n pieces is the n + 1 entries from o:
// entry o is its cursor, o + 1 + n once filed, and entries o + 1 .. o + n
// are the pieces' positions in `pool`, in `pool` order. A bucket holds two
// or more pieces exactly when its cursor is above o + 2. Buckets follow one
// another in the order their keys were first met.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "records/arena.h"
#include "records/node.h"

namespace lumoro {

// A hash map from seed to an integer that iterates in the order the seeds
// were first entered (fdg lays the buckets out in iteration order, and that
// order reaches the result).
class seedmap {
 public:
  using entry = std::pair<std::string, std::int64_t>;

  // The lookup keys view the entries' own strings: a copy would view the
  // original's and dangle once it is gone. Moving keeps the entries where
  // they are.
  seedmap() = default;
  seedmap(const seedmap&) = delete;
  seedmap& operator=(const seedmap&) = delete;
  seedmap(seedmap&&) = default;
  seedmap& operator=(seedmap&&) = default;

  // The value of `seed`, or nullptr when it is not a key.
  std::int64_t* find(std::string_view seed);
  const std::int64_t* find(std::string_view seed) const;
  // Enters a new key (which must not be one yet) with its value.
  void add(std::string_view seed, std::int64_t value);
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::deque<entry>::iterator begin() { return entries_.begin(); }
  std::deque<entry>::iterator end() { return entries_.end(); }
  std::deque<entry>::const_iterator begin() const { return entries_.begin(); }
  std::deque<entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::deque<entry> entries_;  // never moves an entry: the lookup keys view them
  std::unordered_map<std::string_view, std::size_t> at_;
};

struct seedindex {
  std::vector<node*> pool;        // the pieces; the builders' node list from here on
  seedmap dg;                     // key -> bucket offset in dga
  std::vector<std::int64_t> dga;  // cursors and pool positions, len(dg) + len(pool) entries
  std::int64_t kmm = 0;           // k_mer - 1: position of a k-mer's last letter
  std::int64_t kmt = 0;           // k_mer - 2: seed length, position of its second-to-last letter

  // The bucket of `key`: offset o and cursor (o + 1 + its number of pieces),
  // or none (o = -1, no pieces) when the key is absent.
  struct bucket {
    std::int64_t offset = -1;
    std::int64_t cursor = -1;
    bool found() const { return offset >= 0; }
    std::size_t size() const { return found() ? static_cast<std::size_t>(cursor - offset - 1) : 0; }
  };
  bucket find(std::string_view key) const;
  // Piece j (from 0) of a found bucket.
  node* piece(const bucket& b, std::size_t j) const;

  // Where the pieces next to `end` are filed, forward (those that follow
  // it) or backward (those that precede it): the bucket for neighbours that
  // read as `end` does or, only when that key is absent, the bucket for
  // turned ones (`turned`; none when both are absent). A piece of the
  // bucket joins `end` when its letter at `at` is `endletter`.
  struct side {
    bucket b;
    std::size_t at = 0;
    char endletter = 0;
    bool turned = false;
  };
  side neighbours(const node* end, bool forward) const;
};

// The seed of a k-mer: its letters 1 .. k_mer - 2.
std::string_view seedof(std::string_view kmer);

// Writes "split node: <time>", splits every node of `nodepool` (its pieces
// in list order, each node's in splitnode's order), writes "initial contig:
// <time>", turns and files the pieces. New pieces are made in `nodes`; the
// list itself is not changed.
//
// Errors: k_mer below 2 (no seed letters to index), a node without k-mers,
// a piece whose `sequence` does not hold k_mer letters.
// Cost: the splitting, then two passes over the pieces with one or two hash
// lookups each and one reverse complement per turned piece.
seedindex buildseedindex(const std::vector<node*>& nodepool, arena<node>& nodes);

}  // namespace lumoro
