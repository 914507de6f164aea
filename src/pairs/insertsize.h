#pragma once
// Insert sizes of paired libraries.
//
// estimateinsertsize takes one size sample and two orientation votes from
// every read pair whose four end k-mers lie on one contig of the pool, each
// read straight along it (its two slots differ in position by its length
// minus k_mer). reportlist turns the samples into the estimate: the median
// of the samples within 0.8 to 1.2 times the median of all. The votes decide
// whether every first read, and whether every second read, of the library is
// reverse-complemented, its two read-to-node entries exchanged with it.
//
// A library with no usable pair gives no estimate: reportlist writes
// "total: 0" and returns none; estimateinsertsize then turns no read and
// returns none, and its caller decides (a given -is goes on; otherwise the
// run stops naming the library).
//
// Everything printed goes to the current output target (the progress log
// during a run).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/readpool.h"
#include "records/contig.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

// Prints "total:", "max:", "min:", "average:" (floored), "average count:",
// "medium:", "medium count:", "frequent:", "frequent count:", "insert size:"
// and "count:", and returns the estimate, always one of the samples. Leaves
// `a` sorted ascending. An empty list prints "total: 0" and returns none.
// O(n log n).
std::optional<std::int64_t> reportlist(std::vector<std::int64_t>& a);

// `nodepool`: four read-to-node entries per pair (the library's stretch of
// the list, or all of it); pair m's reads stand at readpool[readoffset + 2m]
// and readpool[readoffset + 2m + 1]. Node positions must have been recorded
// on the pool (ssetnodeinfo). Prints "estimate insertsize:", the report,
// "Front end reverse count:", "Rear end reverse count:" and "Estimated
// insertsize="; turns the reads and exchanges the entries as the votes say.
// With no usable pair: the first line and "total: 0", nothing turned, none
// returned. Throws Error when the read pool holds fewer reads than the pairs
// need. Linear in the pairs (pool membership by a hash set built once).
std::optional<std::int64_t> estimateinsertsize(const std::vector<scontig*>& contigpool,
                                               std::span<nodeslot*> nodepool, ReadPool& readpool,
                                               std::size_t readoffset = 0);

// Earlier pair-length estimate on mapped query pairs: nodepool holds two
// nodes (or snode queries) per pair whose contiginfo is one mapping hit; a pair on one pool
// contig in one orientation gives |offset difference| + 1. Returns the upper
// median of the samples; throws Error when there is none or when a
// contiginfo is not a single hit. Linear plus the sort.
std::int64_t estimatepairlength(const std::vector<contig*>& contigpool, const std::vector<node*>& nodepool);
std::int64_t estimatepairlength(const std::vector<scontig*>& contigpool, const std::vector<node*>& nodepool);
std::int64_t estimatepairlength(const std::vector<contig*>& contigpool, const std::vector<snode*>& nodepool);

// The overlap between the end of s1 and the start of s2 nearest above
// `overlap`: lengths overlap + overlap/20 down to overlap - overlap/20 are
// tried in that order; a length beyond a text's size takes the whole text.
// Returns the first that matches, or -1. Throws Error for overlap below 1.
std::int64_t inoverlap(std::string_view s1, std::string_view s2, std::int64_t overlap);

}  // namespace lumoro
