#pragma once
// The assembly block of the default pipeline: the initial contigs cleaned,
// joined through reads that span two contigs, and relinked by overlaps.
#include "input/readpool.h"
#include "pipelines/pipelinesteps.h"
#include <vector>

#include "records/contig.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

// With premate: slots placed, a first read-bridge pass, statistics, relink.
// Then the contig sets, the repeat step (prerep and repeatparameter > 0),
// the read-bridge pass, the console report "Iteratively relink graph with
// shorter k-mer." with "nodes:" and "paths:", and the relinking. nodepool is
// the whole read-to-node list and readpool every read; neither is rebound.
// Returns the new pool. Cost: that of the steps it runs.
contigpool_t assemblyblock(contigpool_t contigpool, nodepool_t& nodepool, const ReadPool& readpool,
                           const std::vector<contig*>& references, const pipelinesteps& steps);

// The repeat step as every place of the default pipeline runs it: the line
// "remove repeat:", the step, the pool statistics.
contigpool_t repeatstep(contigpool_t contigpool, const pipelinesteps& steps);

}  // namespace lumoro
