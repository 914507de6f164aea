#pragma once
// The self-map pipeline (p_number 3): which sequences of one FASTA file lie
// wholly inside sequences of a second one, and where. Every sequence of the
// first file is a query (ids 1, 2, … in file order), every sequence of the
// second a target (ids of their own); the records and listings are those of
// containmentrecords.h. Results: outname + "_map.rtf" (records in the order
// found) and outname + "_sort.rtf" (sorted by target id, then start,
// stably).
//
// Before anything is written, both files must be single names; otherwise
// Error. m_mer is read only when a candidate pair needs its tolerance: a
// first file without records, or hits that give no candidate, end normally
// with two empty listings whatever m_mer holds. The progress log gets "file
// a", the first file's statistics, "file b", the second's, the mapping's
// lines, then "map result" and "sorted result", each followed by its
// listing and one more line end.
//
// Cost: one mapping call for every end k-mer, one or two alignments per
// candidate pair, a sort of the records.
#include "control/value.h"
#include "mapping/containment.h"

namespace lumoro {

void selfmap(const Value& infile1, const Value& infile2,
             const pairmapper<contig>& mapper = mapendpairs<contig>,
             const aligner& align = companionaligner());

}  // namespace lumoro
