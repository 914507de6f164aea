/*
 * Turns containments into listing records. selfmaprecords runs the containment test without self
 * exclusion or passover and records each containment with 1-based positions, written from high to
 * low for the reverse strand. listingtext writes the records as tab-separated rows. sortedrecords
 * orders them by target and start.
 */
#include "mapping/containmentrecords.h"

#include <algorithm>

namespace lumoro {

std::vector<maprecord> selfmaprecords(const std::vector<contig*>& targets,
                                      const std::vector<hitpair<contig>>& pairs,
                                      const aligner& align) {
  // Without self exclusion, a query that is also in `targets` yields a record on itself.
  const containmentsettings settings{.spanrule = true, .selfexclusion = false, .querywindow = true,
                                     .orderedgates = false, .passover = {},
                                     .tolerance = mmertolerance("the self-map pipeline")};
  std::vector<maprecord> records;
  containmenttest(pairs, targetset(targets.begin(), targets.end()), settings, align,
                  [&](std::int64_t i, contig* target, std::int64_t start, std::int64_t lrs,
                      bool forward) {
                    const contig* q = pairs[static_cast<std::size_t>(i)].query;
                    maprecord r;
                    r.queryid = q->id;
                    r.querylength = static_cast<std::int64_t>(q->sequence.size());
                    r.targetid = target->id;
                    r.targetlength = static_cast<std::int64_t>(target->sequence.size());
                    // For example, start 10 with lrs 100 gives 11 to 110 forward, and 110 to 11
                    // reverse.
                    r.start = forward ? start + 1 : start + lrs;
                    r.end = forward ? start + lrs : start + 1;
                    records.push_back(r);
                  });
  return records;
}

std::string listingtext(const std::vector<maprecord>& records) {
  std::string text;
  for (const maprecord& r : records) {
    // Every value, the last one too, is followed by a tab before the line end.
    for (std::int64_t v : {r.queryid, r.querylength, r.targetid, r.targetlength, r.start, r.end}) {
      text += std::to_string(v);
      text += '\t';
    }
    text += '\n';
  }
  return text;
}

std::vector<maprecord> sortedrecords(std::vector<maprecord> records) {
  // The sort is stable, so records with the same target and start keep the order of the test. A
  // reverse record sorts by its larger position.
  std::stable_sort(records.begin(), records.end(), [](const maprecord& a, const maprecord& b) {
    if (a.targetid != b.targetid) return a.targetid < b.targetid;
    return a.start < b.start;
  });
  return records;
}

}  // namespace lumoro
