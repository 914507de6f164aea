#pragma once
// Node records of the pipelines that work on node objects: `node` (a cluster
// of k-mers with its consensus) and `snode` (a bare sequence, the mapping
// query and the wrapper of reference sequences).
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "records/arena.h"

namespace lumoro {

struct kmer;
struct node;
struct contig;
struct scontig;
struct nodeslot;

// A contig of either kind, or none.
using contigref = std::variant<std::monostate, scontig*, contig*>;

// One mapping hit: target contig, 0-based offset in its forward sequence,
// orientation flag. A strand-specific hit (target, integer) keeps its
// integer in `offset` and leaves `orientation` false.
struct maphit {
  contigref target;
  std::int64_t offset = 0;
  bool orientation = false;
};

// Where a node lies: the pair (contig, index), initially (none, none).
struct nodeplace {
  contigref contig;
  std::optional<std::int64_t> index;
};

// `contiginfo` holds one of: a place (construction: (none, none); after
// node positions are recorded: (contig, index)), a tuple of mapping hits,
// or one hit after the hits of a query pair were reduced.
using contiginfo_t = std::variant<nodeplace, std::vector<maphit>, maphit>;

using kmerlist_t = std::vector<kmer*>;

// The read neighbours [previous, next] a free node carries between the two
// read-chaining steps, or none. Every node of a run is parked once, so the
// pair is kept in place rather than as a list on the heap; it reads like the
// list it stands for (size 0 or 2). Parking anything but two nodes throws
// Error.
class parkednodes {
 public:
  parkednodes() = default;
  parkednodes(std::initializer_list<node*> l);
  parkednodes(const std::vector<node*>& l);

  bool empty() const { return previous_ == nullptr; }
  std::size_t size() const { return empty() ? 0 : 2; }
  node* operator[](std::size_t i) const { return i == 0 ? previous_ : next_; }
  void clear() { previous_ = next_ = nullptr; }

  friend bool operator==(const parkednodes& a, const parkednodes& b) {
    return a.previous_ == b.previous_ && a.next_ == b.next_;
  }
  friend bool operator==(const parkednodes& a, const std::vector<node*>& b) {
    return a.size() == b.size() && (a.empty() || (a.previous_ == b[0] && a.next_ == b[1]));
  }

 private:
  void park(node* const* first, std::size_t count);

  node* previous_ = nullptr;  // null exactly when nothing is parked
  node* next_ = nullptr;
};

struct node {
  // Shared: a non-empty list given to the constructor is adopted without a
  // copy, so additions through the node and through the giver are seen by
  // both. The builders that park two neighbouring node references at the
  // end of the list for a while keep them in `parked` instead.
  std::shared_ptr<kmerlist_t> kmerlist;
  std::int64_t weight = 0;
  std::string sequence;
  std::int64_t fresh = 1;  // 1 free, 0 taken, 2 demoted; false is 0
  contiginfo_t contiginfo;
  parkednodes parked;
  // Profile of findsequence1(): one count per letter A, C, G, T for each
  // k-mer position; absent (null) until the first successful call. Held
  // by pointer: most nodes never get one.
  std::unique_ptr<std::vector<std::array<std::int64_t, 4>>> list;

  node();
  explicit node(std::shared_ptr<kmerlist_t> kmerlist);

  std::string getreverse() const;
  // Sets the `node` field of every k-mer of the list to this node.
  void reducekmer();
  void addkmer(kmer* k);
  // Removes and returns element i (negative counts from the end). Throws
  // Error for an index outside the list.
  kmer* popkmer(std::int64_t i);
  bool findsequence1();
  std::pair<std::int64_t, char> finddifference1() const;
  // Sets weight and consensus and returns the first split point, or
  // (-1, 'N') when the node stays whole.
  std::pair<std::int64_t, char> findsplit();
  // Splits the node into nodes of one consensus each. New nodes are made in
  // `nodes`; the first element of the result is this node.
  std::vector<node*> splitnode(arena<node>& nodes);
};

// Runs hold one node per one or two k-mers.
static_assert(sizeof(node) <= 128, "node records are held by the million");

struct snode {
  std::optional<std::string> sequence;  // none when made without a text
  std::int64_t weight = 0;
  contiginfo_t contiginfo;

  snode() = default;
  explicit snode(std::string s) : sequence(std::move(s)) {}
};

// An element of a node contig's node list: a node, an snode, or a node slot
// (the gap slot that the read-bridge joiners put into either kind of contig).
using noderef = std::variant<node*, snode*, nodeslot*>;

// The weight of whatever the reference names.
std::int64_t noderefweight(const noderef& r);

}  // namespace lumoro
