/*
 * Implements the self-map pipeline. Both FASTA files are read into one-node contigs numbered from
 * 1 and their length statistics are shown. The queries' end pairs are mapped onto the targets, and
 * each confirmed containment becomes a record. The records are listed twice, once in the order
 * found and once sorted by target and start, and each listing is printed to the log and written to
 * its own result file.
 */
#include "mapping/selfmap.h"

#include <algorithm>
#include <utility>

#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "mapping/toolinputs.h"
#include "output/resultfile.h"
#include "output/statistics.h"

namespace lumoro {

namespace {

constexpr const char* who = "the self-map pipeline";

// The length report of a file's records, from their lengths alone: copying
// the letters (a whole reference) only to count them is not needed.
void showlengths(const std::vector<contig*>& records) {
  std::vector<std::int64_t> lengths;
  lengths.reserve(records.size());
  for (const contig* c : records) lengths.push_back(static_cast<std::int64_t>(c->sequence.size()));
  stanumber(lengths);
}

}  // namespace

std::vector<maprecord> selfmaprecords(const std::vector<contig*>& targets,
                                      const std::vector<hitpair<contig>>& pairs,
                                      const aligner& align) {
  // Span rule and query window are on and ordered gates are off. Contained targets are not
  // skipped, and the tolerance is derived from m_mer by mmertolerance under this pipeline's name.
  const containmentsettings settings{.spanrule = true, .selfexclusion = false, .querywindow = true,
                                     .orderedgates = false, .skipcontainedtargets = false,
                                     .tolerance = mmertolerance(who)};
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
                    // Converts the 0-based window start and its span into 1-based inclusive ends,
                    // swapped for a reverse hit. Example: start 10 and lrs 50 give 11..60 forward
                    // and 60..11 reverse.
                    r.start = forward ? start + 1 : start + lrs;
                    r.end = forward ? start + lrs : start + 1;
                    records.push_back(r);
                  });
  return records;
}

std::string listingtext(const std::vector<maprecord>& records) {
  std::string text;
  for (const maprecord& r : records) {
    for (std::int64_t v : {r.queryid, r.querylength, r.targetid, r.targetlength, r.start, r.end}) {
      text += std::to_string(v);
      text += '\t';
    }
    text += '\n';
  }
  return text;
}

std::vector<maprecord> sortedrecords(std::vector<maprecord> records) {
  // stable_sort keeps records with equal target and start in the order found, so the sorted file
  // does not depend on the sort's choices.
  std::stable_sort(records.begin(), records.end(), [](const maprecord& a, const maprecord& b) {
    if (a.targetid != b.targetid) return a.targetid < b.targetid;
    return a.start < b.start;
  });
  return records;
}

void selfmap(const Value& infile1, const Value& infile2, const pairmapper<contig>& mapper,
             const aligner& align) {
  const std::string file1 = onefile(infile1, "-i1", who);
  const std::string file2 = onefile(infile2, "-i2", who);
  positivewhole(params().m_mer, "m_mer (-m)", who);
  Output& o = out();

  arena<snode> nodes;
  arena<contig> records;
  o.print("file a", file1);
  const std::vector<contig*> queries = fastacontigs(file1, nodes, records);
  // Ids count from 1 in each file separately, so a query and a target can carry the same id.
  for (std::size_t i = 0; i < queries.size(); ++i) queries[i]->id = static_cast<std::int64_t>(i) + 1;
  showlengths(queries);
  o.print("file b", file2);
  const std::vector<contig*> targets = fastacontigs(file2, nodes, records);
  for (std::size_t i = 0; i < targets.size(); ++i) targets[i]->id = static_cast<std::int64_t>(i) + 1;
  showlengths(targets);

  // The mapper receives the targets first and the queries second. Its pairs go straight to the
  // containment test.
  const std::vector<maprecord> found = selfmaprecords(targets, mapper(targets, queries), align);
  const std::string maptext = listingtext(found);
  o.print("map result");
  // The listing already ends every line, and the added line feed gives the extra line end in the
  // log only. The result file gets the bare listing.
  o.write(maptext + "\n");
  writeresultfile(params().outname + "_map.rtf", maptext);
  const std::string sorttext = listingtext(sortedrecords(found));
  o.print("sorted result");
  o.write(sorttext + "\n");
  writeresultfile(params().outname + "_sort.rtf", sorttext);
}

}  // namespace lumoro
