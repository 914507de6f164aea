#pragma once
// The containment records of the self-map tool and their listings: which
// sequences of one set (the queries) lie wholly inside sequences of another
// (the targets), and where. The containment test (containment.h: span rule
// on, self exclusion off, tolerance lrs / m_mer) gives a record for every
// hit pair that the alignment confirms, so a query found at several places
// is recorded once for each. A listing holds six TAB-separated integers per
// record, each followed by a TAB, the line ended by a line feed.
//
// m_mer is read only when a candidate pair reaches the alignment: pairs
// without a candidate need no tolerance, so an unset m_mer stops nothing
// then (Error as soon as a candidate needs it).
//
// Cost: one or two alignments per candidate pair, a sort of the records.
#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace lumoro
