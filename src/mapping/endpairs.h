#pragma once
// End mapping of a list of sequences: their first and last k-mers become
// mapping queries (`endnodepool`), and after the mapping (multimap.h) each
// sequence's end hits are reduced to end pairs with their owning sequence.
//
// The callers (self-mate, self-map, reference mapping) all run:
//   auto queries = makeendnodepool(sequences, nodes);
//   queries = multimap(targets, queries);
//   auto [hitpairpool, hitpairowners] = preprocessingmatepseudo(queries, sequences, nodes);
// and then walk hitpairpool two entries at a time: entry 2k is the head
// query of pair k and entry 2k + 1 its tail query, each holding exactly one
// hit (singlehit(), maphits.h), and hitpairowners[k] is the sequence they
// come from (the very record the caller passed).
//
// Reduction rules, per sequence r (entries 2r and 2r + 1): no pair when
// either end has no hit; when each end has one hit, the pair is made of the
// two end queries themselves, their `contiginfo` overwritten with the single
// hit; otherwise one pair of new snodes (same texts) per combination of a
// head hit (outer) and a tail hit (inner), the end queries keeping their
// tuples. There is no cap: ends with h and t hits give h * t pairs.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "records/arena.h"
#include "records/node.h"

namespace lumoro {

// A new snode of the first k_mer letters of `sequence` (i false) or of its
// last k_mer letters (i true); a sequence shorter than k_mer gives the whole
// sequence either way. k_mer is read at every call. O(k_mer).
snode* extractnode(std::string_view sequence, bool i, arena<snode>& nodes);
// The same for any record with a `sequence` text (contig, scontig, sread).
template <class Record>
  requires requires(const Record* r) { std::string_view(r->sequence); }
snode* extractnode(const Record* readtemp, bool i, arena<snode>& nodes) {
  return extractnode(std::string_view(readtemp->sequence), i, nodes);
}

// The endnodepool of a sequence list: entry 2r is the head query of
// sequence r, entry 2r + 1 its tail query, all new snodes.
template <class Record>
std::vector<snode*> makeendnodepool(const std::vector<Record*>& sequences, arena<snode>& nodes) {
  std::vector<snode*> pool;
  pool.reserve(2 * sequences.size());
  for (std::size_t i = 0; i < 2 * sequences.size(); ++i)
    pool.push_back(extractnode(sequences[i / 2], i % 2 != 0, nodes));
  return pool;
}

template <class Owner>
struct hitpairs {
  std::vector<snode*> hitpairpool;
  std::vector<Owner*> hitpairowners;
};

namespace detail {
// The reduction over a mapped endnodepool. With `owners`, appends the index
// of each pair's sequence, needs at least `ownercount` * 2 >= the query
// count, and prints "multi number <m>" (m: 2 for every pair of new records).
// Throws Error for an odd query count, too few owners, or a query that
// holds no hit tuple; nothing is changed then.
std::vector<snode*> reducehitpairs(const std::vector<snode*>& nodepool, arena<snode>& nodes,
                                   std::vector<std::size_t>* owners, std::size_t ownercount);
}  // namespace detail

// The reduction with owners. `readpool` is the list the endnodepool was
// made from. Cost: linear in the queries plus the pairs made.
template <class Owner>
hitpairs<Owner> preprocessingmatepseudo(const std::vector<snode*>& nodepool,
                                        const std::vector<Owner*>& readpool, arena<snode>& nodes) {
  std::vector<std::size_t> owners;
  hitpairs<Owner> result;
  result.hitpairpool = detail::reducehitpairs(nodepool, nodes, &owners, readpool.size());
  result.hitpairowners.reserve(owners.size());
  for (std::size_t r : owners) result.hitpairowners.push_back(readpool[r]);
  return result;
}

// The same reduction without owners, counter or log line.
std::vector<snode*> preprocessingmatepair(const std::vector<snode*>& nodepool, arena<snode>& nodes);

}  // namespace lumoro
