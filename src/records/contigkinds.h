#pragma once
// What differs between the two contig kinds, so that a step can be written
// once over both: the default pipeline's `scontig`, whose node list holds
// node slots, and the node contig `contig` of the k-mer object pipelines,
// whose node list holds node records (or snodes, or a read-bridge gap slot).
//
// The slot view: a step that takes node slots reads three things of an
// entry, its weight, its owning contig and its position in that contig's
// node list. A slot holds them itself; a node holds its weight and keeps the
// pair (contig, position) in `contiginfo` once node positions are recorded
// (nodepositions.h). The view reads both alike. A node whose `contiginfo`
// holds no place (never placed, or mapping hits) lies on no contig.
//
// Cost: every accessor is constant time and allocates nothing.
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "control/value.h"
#include "records/contig.h"
#include "records/nodeslot.h"
#include "records/numbers.h"
#include "records/read.h"
#include "records/scontig.h"

namespace lumoro {

template <class C>
struct contigkind;

// The default pipeline's contigs: node lists of slots, read ends as slots.
template <>
struct contigkind<scontig> {
  using element = nodeslot*;
  using readend = nodeslot*;
};

// Node contigs: node lists of node references, read ends as nodes (the
// read-end node list of readsetkmer).
template <>
struct contigkind<contig> {
  using element = noderef;
  using readend = node*;
};

// The list of read ends that the steps taking node slots are given: the
// read-to-node list (two entries per read) of either kind.
template <class C>
using readendlist = std::vector<typename contigkind<C>::readend>;

// Mean coverage as a number, and its replacement.
inline double contigweight(const scontig* c) { return c->weight; }
inline double contigweight(const contig* c) { return c->weight.asreal(); }
inline void setcontigweight(scontig& c, double w) { c.weight = w; }
inline void setcontigweight(contig& c, double w) { c.weight = Value(w); }
// Adds another contig's coverage (integers stay integers for node contigs).
inline void addcontigweight(scontig& into, const scontig& from) { into.weight += from.weight; }
inline void addcontigweight(contig& into, const contig& from) {
  into.weight = addnumbers(into.weight, from.weight);
}

// The weight of a node-list element or read end, writable.
inline std::int64_t& slotweight(nodeslot* s) { return s->weight; }
inline std::int64_t& slotweight(node* n) { return n->weight; }
inline std::int64_t& slotweight(const noderef& r) {
  return std::visit([](auto* p) -> std::int64_t& { return p->weight; }, r);
}

// The recorded place of a read end: owning contig (nullptr when none) and
// position (none when never recorded).
inline scontig* slotcontig(const nodeslot* s) { return s ? s->contig : nullptr; }
inline std::optional<std::int64_t> slotindex(const nodeslot* s) {
  return s ? s->index : std::nullopt;
}
inline contig* slotcontig(const node* n) {
  if (!n) return nullptr;
  const auto* place = std::get_if<nodeplace>(&n->contiginfo);
  if (!place) return nullptr;
  const auto* c = std::get_if<contig*>(&place->contig);
  return c ? *c : nullptr;
}
inline std::optional<std::int64_t> slotindex(const node* n) {
  if (!n) return std::nullopt;
  const auto* place = std::get_if<nodeplace>(&n->contiginfo);
  return place ? place->index : std::nullopt;
}

// Element j of a node list taken as a read end: the slot itself, or the
// node standing there (nullptr for an snode or a gap slot in a node contig).
inline nodeslot* asreadend(nodeslot* s, nodeslot*) { return s; }
inline node* asreadend(const noderef& r, node*) {
  const auto* n = std::get_if<node*>(&r);
  return n ? *n : nullptr;
}

// The letters of read r of either kind of read list.
template <class Pool>
std::string_view readletters(const Pool& pool, std::size_t r) {
  return pool[r];
}
inline std::string_view readletters(const std::vector<read*>& pool, std::size_t r) {
  return pool[r]->sequence;
}

}  // namespace lumoro
