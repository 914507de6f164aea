#pragma once
// Bubbles: contigs of one length that run side by side between the same
// neighbours with nearly the same letters. The weaker copy's coverage is
// folded into the stronger one, slot by slot, and the weaker copy leaves the
// pool (not fresh, so the next prune cuts the links to it).
//
// removebubbles: one pass. The pool is sorted by (length, sum); each run of
// two or more contigs of one length goes to fastmergebubble with the mismatch
// bound of that length; the contigs still fresh (and those set aside by
// length) go to prunecontig. fourceremovebubbles repeats the pass until it
// no longer lowers the number of contigs and writes "round" and its counter
// to the progress log.
//
// Determinism: contigs are ordered in link sets and group keys by their
// creation serial, and groups merge in the order of their first member in
// the run, so two runs make the same merges.
//
// removebubbles and fourceremovebubbles are written once for both contig
// kinds (contigkinds.h): node contigs fold the weights of their nodes as the
// default pipeline folds slot weights, and place their nodes first.
//
// Cost: a pass is O(n log n) for the sort plus linear work over the pool,
// its links and the read-to-node list; the pairwise bubble test runs only
// within a group of contigs with the same neighbours (g (g - 1) / 2 tests at
// most for a group of g), each test linear in the length and the links.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "contigs/poolpair.h"
#include "control/value.h"
#include "records/nodeslot.h"
#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// The link set of one side: the distinct (neighbour, flag) pairs, the flag
// inverted when d is false, ordered by (serial, flag). Only equality of two
// link sets means anything. Flags beyond the neighbour list are not read.
std::vector<std::pair<const scontig*, bool>> checkset(const std::vector<scontig*>& p, const flaglist& pd,
                                                      bool d = true);

// true: cb is a copy of ca in the same orientation (letters within
// `constrain` mismatches, equal link sets at both ends); false: cb's reverse
// complement is a copy of ca with mirrored links (each side's set equals the
// opposite side's set with every flag inverted); none: not a bubble pair.
// The same-orientation test comes first. Reads only. Throws Error when the
// texts differ in length and constrain is not 0.
std::optional<bool> contigindistance(const scontig* ca, const scontig* cb, std::int64_t constrain);

// Within one group, in order: each contig i is folded into the first later
// contig j that passes the bubble test with it: sum and weight added, slot
// weights moved (straight, or mirrored for a mirror copy) and i's slots set
// to 0, i marked not fresh. A target position the receiving contig's node
// list lacks takes nothing (the contig's sum still carries the whole weight);
// every absorbed slot is zeroed all the same.
void mergebubble(const std::vector<scontig*>& pool, std::int64_t constrain);

// Groups one run of equal-length contigs by their neighbours (the sorted
// neighbour lists of both ends, as an unordered pair; flags take no part)
// and hands each group of two or more to mergebubble, in the order of the
// groups' first members. A contig without a neighbour at one end is in no
// group. Linear in the run and its links, plus the tests within groups.
void fastmergebubble(const std::vector<scontig*>& pool, std::int64_t constrain);

// Earlier grouping: contigs linked at both ends, those linked at one end,
// those not linked, each group handed to mergebubble. No pipeline calls it.
void fastmergebubble_o(const std::vector<scontig*>& pool, std::int64_t constrain);

// Returns pool unchanged; kept for callers of the earliest bubble pass.
const std::vector<scontig*>& mergebubble0(const std::vector<scontig*>& pool, std::int64_t constrain);

// The mismatch bound of a run of length `length`: (1.0 - bubbleidentity) *
// length in double precision, truncated toward zero.
std::int64_t bubblebound(std::int64_t length);

// Every entry of weight 0 that names a contig and a position inside that
// contig's node list is replaced by the slot standing there (normally itself).
// An entry no placement ever reached (no contig) is left as it is. Returns the
// list passed in. One pass.
nodepool_t& resetreadnode(nodepool_t& nodepool);
// The same over a read-end node list: a node of weight 0 placed on a node
// contig is replaced by the node standing at its place (an snode or gap
// slot there leaves the entry as it is).
std::vector<node*>& resetreadnode(std::vector<node*>& nodepool);

// One pass. `constrain` none or 0: every contig takes part; otherwise the
// contigs at least that long are set aside and appended after the others.
poolpair removebubbles(const std::vector<scontig*>& contigpool, nodepool_t& nodepool,
                       const Value& constrain = Value());
nodepoolpair removebubbles(const std::vector<contig*>& contigpool, std::vector<node*>& nodepool,
                           const Value& constrain = Value());

// Repeats removebubbles while a pass lowers the count. `fraction` none or 0:
// nothing is set aside; otherwise each pass sets aside the contigs at least
// total length * fraction / count long (a whole-number fraction floors).
poolpair fourceremovebubbles(const std::vector<scontig*>& contigpool, nodepool_t& nodepool,
                             const Value& fraction = Value());
nodepoolpair fourceremovebubbles(const std::vector<contig*>& contigpool, std::vector<node*>& nodepool,
                                 const Value& fraction = Value());

}  // namespace lumoro
