/*
 * Loads two FASTA files into shared arenas, numbers each file's records from 1, and reports their
 * lengths. It then maps the queries into the targets and writes the containment records twice,
 * once in the order found and once sorted. The nodes and records arenas own every loaded record,
 * so the pointer vectors stay valid until selfmap returns.
 */
#include "pipelines/selfmap.h"

#include <string>
#include <vector>

#include "control/output.h"
#include "control/parameters.h"
#include "mapping/containmentrecords.h"
#include "mapping/toolinputs.h"
#include "output/resultfile.h"
#include "output/statistics.h"
#include "records/arena.h"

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

void selfmap(const Value& infile1, const Value& infile2, const pairmapper<contig>& mapper,
             const aligner& align) {
  // Both names are checked before anything is printed or read, so a list input fails with nothing
  // written.
  const std::string file1 = onefile(infile1, "-i1", who);
  const std::string file2 = onefile(infile2, "-i2", who);
  Output& o = out();

  arena<snode> nodes;
  arena<contig> records;
  o.print("file a", file1);
  const std::vector<contig*> queries = fastacontigs(file1, nodes, records);
  // Ids restart at 1 in each file, so a query and a target can share an id.
  for (std::size_t i = 0; i < queries.size(); ++i) queries[i]->id = static_cast<std::int64_t>(i) + 1;
  showlengths(queries);
  o.print("file b", file2);
  const std::vector<contig*> targets = fastacontigs(file2, nodes, records);
  for (std::size_t i = 0; i < targets.size(); ++i) targets[i]->id = static_cast<std::int64_t>(i) + 1;
  showlengths(targets);

  // The mapper gets the targets first and the queries second.
  const std::vector<maprecord> found = selfmaprecords(targets, mapper(targets, queries), align);
  const std::string maptext = listingtext(found);
  o.print("map result");
  o.write(maptext + "\n");
  // The same text goes to the log, followed by one extra line end, and to the result file.
  writeresultfile(params().outname + "_map.rtf", maptext);
  const std::string sorttext = listingtext(sortedrecords(found));
  o.print("sorted result");
  o.write(sorttext + "\n");
  // The sorted records are listed separately; found itself keeps the mapping order for the first
  // file.
  writeresultfile(params().outname + "_sort.rtf", sorttext);
}

}  // namespace lumoro
