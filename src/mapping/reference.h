#pragma once
// Mapping of a contig pool onto a reference sequence set: a report of how
// much of the references the contigs cover. The two end k-mers of every
// contig are mapped onto the references in one call; a contig whose two
// hits lie on one reference in one orientation and whose span the alignment
// confirms (tolerance int(lrs * (1.0 - bubbleidentity)), lrs the hit span
// plus k_mer) is contained: it is marked not fresh, the line
// "<reference length> <start> <start + lrs>" is printed and the window's
// letters are marked covered. Then "mapped contig:" with the statistics of
// the contained contigs (each once) and
// "coverage: <covered> / <letters> = <fraction>" are printed; references
// without any letter give "coverage: 0 / 0 = 0.0".
//
// Afterwards every contig of the pool is fresh except the contained ones,
// whatever the flags were before; the pool list, sequences and links are
// untouched, and so is every reference. The marks of one call are returned
// (one 0/1 entry per reference letter, a new set at every call); the callers
// ignore them.
//
// Only a run whose `reference` parameter held a reference file reaches it,
// and no option or configuration key sets that parameter.
//
// Cost: one mapping call, one alignment per candidate pair, one mark write
// per letter of each containment window.
#include <cstdint>
#include <vector>

#include "mapping/containment.h"
#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

using coveragemarks = std::vector<std::vector<std::uint8_t>>;

// `refpool`: the reference contigs, one per record of the reference file.
coveragemarks mapref(const std::vector<scontig*>& contigpool, const std::vector<contig*>& refpool,
                     const pairmapper<scontig>& mapper = mapendpairs<scontig>,
                     const aligner& align = companionaligner());
coveragemarks mapref(const std::vector<contig*>& contigpool, const std::vector<contig*>& refpool,
                     const pairmapper<contig>& mapper = mapendpairs<contig>,
                     const aligner& align = companionaligner());

}  // namespace lumoro
