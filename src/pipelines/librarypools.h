#pragma once
// Library pools and insert sizes: the read-to-node list cut into one slice
// per library, the node slots placed, each paired library's insert size
// estimated (or taken from -is) with its reads reoriented, and the fragment
// pseudo-pairs of the fragment libraries.
#include <cstdint>
#include <utility>
#include <vector>

#include "control/value.h"
#include "input/readpool.h"
#include "input/readtally.h"
#include "pipelines/pipelinesteps.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

struct librarypools {
  // List input: slice i holds the read-to-node entries of library i's reads
  // (two per read), new lists of the shared slots.
  std::vector<nodepool_t> nodepoollist;
  // frag > 0: the fragment sets of the fragment libraries, filled in a paired
  // run only.
  std::vector<nodepool_t> fragmentpoollist;
  std::vector<ReadPool> fragmentreadlist;
  // List input of a paired run: whether the estimation turned library i's
  // first reads and whether it turned its second reads.
  std::vector<std::pair<bool, bool>> turned;
  // List input: library i's own reads as the estimation left them, made by
  // libraryreadlists() once the combined pool has served its last step.
  std::vector<ReadPool> readpoollist;
};

// The value of a per-library setting (-is, -ss) for library i: the number
// itself, or item i of a list. Throws Error naming `what` when a list has no
// item i or the value is not a number.
Value libraryvalue(const Value& v, std::size_t i, const char* what);

// The slices of a list input (paired or not), `librarysizes` reads each:
// one pass over the list, one reference per entry.
std::vector<nodepool_t> libraryslices(const nodepool_t& nodepool,
                                      const std::vector<std::size_t>& librarysizes);

// A new pool of `count` reads of `readpool` from read `first` on.
ReadPool librarystretch(const ReadPool& readpool, std::size_t first, std::size_t count);

// List input: each library's own list cut from the combined pool, its first
// or second reads turned as the estimation turned them (pools.turned; none
// in a single-end run); then the combined pool is emptied. One pass over the
// reads; each list takes its letter blocks over from the combined pool, so
// the letters are not held twice (only a block shared by two libraries is
// copied).
void libraryreadlists(librarypools& pools, ReadPool& readpool,
                      const std::vector<std::size_t>& librarysizes);

// The library block. A single-end run only slices (list input) and opens the
// fragment lists (frag > 0). A paired run also places the slots, settles each
// library's insert size (console "Estimate insertsizes." and "insertsize…:"
// lines, or log "Given insertsize=" lines) and rewrites the parameters
// insertsize and insertstd: one value each per library for list input, one
// number each for one library (a list given to one library serves with its
// first item). A library without any usable pair keeps its given size; with
// none given the run stops with an Error naming the library and its first
// file and asking for -is; when `readings` (what reading each library kept,
// in order) shows that the library's reading stopped early or kept under a
// tenth of its reads, the Error says so, with where reading stopped and
// what the content looks like, before it names -is. One library: the
// estimation reorients `nodepool` and `readpool` themselves. List input: it reorients library i's slice and
// library i's reads, taken out of `readpool` (without a copy) for the
// estimation and its fragment pairs, records what it turned in pools.turned
// and puts the reads back as read, so that `readpool` ends as it was read.
// Relies on the estimation turning all first (second) reads or none.
librarypools libraryblock(const Value& infile1, const Value& infile2, contigpool_t& contigpool,
                          nodepool_t& nodepool, ReadPool& readpool,
                          const std::vector<std::size_t>& librarysizes, const pipelinesteps& steps,
                          const std::vector<readtally>& readings = {});

}  // namespace lumoro
