#pragma once
// Joining of contigs along links that are unambiguous from both ends: read
// bridges and scaffold links (whose distances matelinks.h sets).
//
// One joiner serves two kinds of link:
// - read-bridge links (matecontig): each distance entry is one readgap
//   [gap, bases] (readgap.h); a gap is filled with the read's bases;
// - scaffold links (insertcontig): each distance entry is one whole number;
//   a gap is filled with "N".
// The walk: each contig still fresh when reached becomes a root; it grows at
// its end and then at its start, absorbing one partner after another while
// the end check holds (endchecks.h). A step's distance comes from the entry
// held on the root's side of the junction (the root at the first step, the
// contig absorbed last afterwards, read from its far side and, for a partner
// that came in reversed, its read bases reverse-complemented). A step whose
// (k_mer - 1)-letter overlap test passes joins on that overlap (distance 1).
// A distance of k_mer + n with n > 0 puts the n fill letters and n gap slots
// at the growing end and joins the partner at distance k_mer; a distance
// from 2 to k_mer without a fill prints "insert " and the distance. The
// root's distance attribute of a side that grew holds the first step's
// distance (a number). Each root is closed not fresh with weight =
// sum / (length + 1 - k_mer); absorbed contigs are left out of the result.
//
// Cost: linear in the letters and node slots added along each chain (the
// records grow at both ends in amortised time proportional to what is
// added; gap slots go in as one block), plus the end checks and one
// (k_mer - 1)-letter overlap test per step.
//
// Throws Error naming the contig when a distance entry is missing or of the
// wrong shape (not one readgap / not one whole number), when read bases do
// not hold gap - k_mer letters, and when a root holds no k-mer position.
#include <cstdint>
#include <vector>

#include "control/value.h"
#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// How a gap between two joined ends is filled.
enum class gapfill {
  readbases,  // the bases of the link's readgap
  nletters,   // "N" on both strands
};

// The joiner itself; matecontig and insertcontig name its two uses.
std::vector<scontig*> joincontigs(const std::vector<scontig*>& contigpool, gapfill fill);
std::vector<contig*> joincontigs(const std::vector<contig*>& contigpool, gapfill fill);

// Joining along read-bridge links (the last step of read-bridge linking).
std::vector<scontig*> matecontig(const std::vector<scontig*>& contigpool);
std::vector<contig*> matecontig(const std::vector<contig*>& contigpool);

// Joining along scaffold links (the last step of every scaffolding round).
std::vector<scontig*> insertcontig(const std::vector<scontig*>& contigpool);
std::vector<contig*> insertcontig(const std::vector<contig*>& contigpool);

}  // namespace lumoro
