#pragma once
// Scaffolding rounds: each paired library orders the contig pool into
// scaffolds with its read pairs, the greedy scaffolder first and then the
// progressive one, the overlap links rebuilt after each.
#include <cstdint>
#include <string>
#include <vector>

#include "input/readpool.h"
#include "pipelines/librarypools.h"
#include "pipelines/pipelinesteps.h"
#include "records/contig.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

// What a call site shows on the console after the pass: its heading line and
// its set line ("Scaffold set:" with or without the library's number).
struct roundtexts {
  std::string heading;
  std::string setline;
};

// One pass on one library's pairs: the log lines "scaffold set:" and
// "prograsive scaffold set:" with their time stamps, statistics and
// listings, and the console's heading, set line and statistics. The
// reference mapping runs only when `references` is not empty. Returns the
// new pool. Cost: that of the scaffolders and the relinking.
contigpool_t scaffoldround(contigpool_t contigpool, nodepool_t& nodepool, const ReadPool& readpool,
                           std::int64_t insertsize, double insertstd, const roundtexts& texts,
                           const std::vector<contig*>& references, const pipelinesteps& steps);

// The fragment loop (paired run with frag set): one pass for each library
// i < frag on its fragment set, with library i's insert size and deviation
// and s_number item i while it runs (restored afterwards).
contigpool_t fragmentscaffolding(contigpool_t contigpool, librarypools& pools,
                                 const std::vector<contig*>& references,
                                 const pipelinesteps& steps);

// Library scaffolding after the final contig pass: for list input one pass
// for each library from frag on, on its slice and its own reads, with its
// s_number item; for one library one pass on the whole pools, with s_number
// unchanged (a list serves with its first item for that pass only).
contigpool_t libraryscaffolding(const Value& infile1, contigpool_t contigpool, librarypools& pools,
                                nodepool_t& nodepool, const ReadPool& readpool,
                                const std::vector<ReadPool>& readpoollist,
                                const std::vector<contig*>& references,
                                const pipelinesteps& steps);

}  // namespace lumoro
