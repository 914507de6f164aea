#pragma once
// Read-only tests over contig ends, shared by read-bridge link selection, the
// two joiners and the scaffolders' link distances.
//
// End check: one side of a contig holds exactly one link, the partner's
// facing list (the list that holds the link back) holds exactly one entry,
// and the partner is another record. Only then can a joiner absorb the
// partner without a choice. Facing list of a link:
//   end side, flag true  -> partner's pre     end side, flag false  -> partner's next
//   start side, true     -> partner's next    start side, false     -> partner's pre
//
// Overlap test: the last L letters of the left end against the first L
// letters of the right end (the partner taken reverse-complemented when its
// flag is false), within a mismatch tolerance:
//   overlapnext(c1, c2, dir): left = c1.sequence, right = dir ? c2.sequence : c2.reverse
//   overlappre(c1, c2, dir):  left = dir ? c2.sequence : c2.reverse, right = c1.sequence
// Asked without a depth, L = k_mer - 1 and the tolerance is p_mer. Asked with
// depth `dis`, the search tries i = 1 .. dis with L = k_mer - i and tolerance
// floor((p_mer + 1) * L / k_mer), and answers the first i that passes (the
// link distance of the longest overlap that holds), 0 when none does or when
// dis < 1.
//
// Cost: an end check is O(1); one overlap comparison stops at the first
// mismatch beyond its tolerance, so a search costs at most dis * (k_mer - 1)
// letter comparisons. Nothing is changed and nothing is printed.
//
// Both contig kinds (scontig, contig) are served. Every contig must hold at
// least k_mer letters; the searches throw Error naming the lengths otherwise,
// and for k_mer < 2 or a depth of k_mer or more (no overlap letter left).
#include <cstdint>
#include <string_view>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

bool checkcontignext(const scontig* contigtemp);
bool checkcontigpre(const scontig* contigtemp);
bool checkcontignext(const contig* contigtemp);
bool checkcontigpre(const contig* contigtemp);

// Depth 1: whether the (k_mer - 1)-letter overlap holds within p_mer.
bool overlapnext(const scontig* c1, const scontig* c2, bool dir);
bool overlappre(const scontig* c1, const scontig* c2, bool dir);
bool overlapnext(const contig* c1, const contig* c2, bool dir);
bool overlappre(const contig* c1, const contig* c2, bool dir);

// With a depth: depth 1 answers 1 or 0 (the truth value of the test above);
// any other depth answers the search result from 0 to dis.
std::int64_t overlapnext(const scontig* c1, const scontig* c2, bool dir, std::int64_t dis);
std::int64_t overlappre(const scontig* c1, const scontig* c2, bool dir, std::int64_t dis);
std::int64_t overlapnext(const contig* c1, const contig* c2, bool dir, std::int64_t dis);
std::int64_t overlappre(const contig* c1, const contig* c2, bool dir, std::int64_t dis);

// The search itself on two texts: `left` ends where `right` begins. Depth 1
// answers 1 or 0.
std::int64_t overlapsearch(std::string_view left, std::string_view right, std::int64_t dis);

}  // namespace lumoro
