#pragma once
// The self-map pipeline (p_number 3): which sequences of one FASTA file lie
// wholly inside sequences of a second one, and where. Every sequence of the
// first file is a query, every sequence of the second a target; the
// containment test (containment.h: span rule on, self exclusion off,
// tolerance lrs / m_mer) reports a query once for every hit pair that the
// alignment confirms. Results: outname + "_map.rtf" (records in the order
// found) and outname + "_sort.rtf" (sorted by target id, then start,
// stably); six TAB-separated integers per line, each followed by a TAB, the
// line ended by a line feed.
//
// Before anything is written, both files must be single names and m_mer a
// whole number of at least 1; otherwise Error. The progress log gets "file
// a", the first file's statistics, "file b", the second's, the mapping's
// lines, then "map result" and "sorted result", each followed by its
// listing and one more line end.
//
// Cost: one mapping call for every end k-mer, one or two alignments per
// candidate pair, a sort of the records.
#include <cstdint>
#include <string>
#include <vector>

#include "control/value.h"
#include "mapping/containment.h"

namespace lumoro {

// One containment: query id and length, target id and length, then start
// and end on the target's forward strand (1-based, both included; start >
// end for a reverse containment).
struct maprecord {
  std::int64_t queryid = 0;
  std::int64_t querylength = 0;
  std::int64_t targetid = 0;
  std::int64_t targetlength = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  friend bool operator==(const maprecord&, const maprecord&) = default;
};

// The containment records of the hit pairs, in pair order. Queries and
// targets carry their ids.
std::vector<maprecord> selfmaprecords(const std::vector<contig*>& targets,
                                      const std::vector<hitpair<contig>>& pairs,
                                      const aligner& align);

// The listing text of the records (empty for none).
std::string listingtext(const std::vector<maprecord>& records);

// Ascending target id, then start; equal records keep their order.
std::vector<maprecord> sortedrecords(std::vector<maprecord> records);

void selfmap(const Value& infile1, const Value& infile2,
             const pairmapper<contig>& mapper = mapendpairs<contig>,
             const aligner& align = companionaligner());

}  // namespace lumoro
