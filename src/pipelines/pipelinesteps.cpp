/*
 * Builds the table of real steps that the pipeline driver calls: each entry is a stateless lambda
 * that forwards to the subsystem function for that role and adapts its signature where it differs.
 * The driver gets the table from defaultsteps() and chooses the call order itself. Because no
 * entry holds state, one table can serve a whole run and be copied freely.
 */
#include "pipelines/pipelinesteps.h"

#include <string>

#include "contigs/contigsets.h"
#include "contigs/linkingpasses.h"
#include "contigs/poolupkeep.h"
#include "contigs/repeats.h"
#include "control/errors.h"
#include "mapping/reference.h"
#include "pairs/insertsize.h"
#include "pairs/readbridge.h"
#include "pairs/scaffolding.h"
#include "records/nodepositions.h"

namespace lumoro {

pipelinesteps defaultsteps() {
  pipelinesteps s;
  s.preprocessingcontigpc = [](ReadPool& readpool, arena<nodeslot>& slots,
                               arena<scontig>& contigs) {
    return preprocessingcontigpc(readpool, slots, contigs);
  };
  // ssetnodeinfo changes the pool where it stands and returns nothing, so the lambda hands back
  // its own pool handle to fit the table's pool-in, pool-out shape.
  s.ssetnodeinfo = [](contigpool_t pool) {
    ssetnodeinfo(pool);
    return pool;
  };
  s.assemblecontig1 = [](contigpool_t pool, nodepool_t& nodes, const std::vector<contig*>& refs) {
    return assemblecontig1(pool, nodes, refs);
  };
  s.materead = [](contigpool_t pool, nodepool_t& nodes, const ReadPool& reads) {
    return materead(std::move(pool), nodes, reads);
  };
  s.removerepeat = [](contigpool_t pool) { return removerepeat(pool); };
  // extendcontig works on the pool that cleancontig returns, so the links are dropped and rebuilt
  // before any merge along them.
  s.relink = [](contigpool_t pool) { return extendcontig(cleancontig(pool)); };
  s.postprocessingcontig = [](contigpool_t pool) { return postprocessingcontig(pool); };
  s.estimateinsertsize = [](const contigpool_t& pool, nodepool_t& pairs, ReadPool& reads) {
    // The vector is viewed through std::span, so the estimator reorients the caller's node list
    // itself rather than a copy.
    return estimateinsertsize(pool, std::span<nodeslot*>(pairs), reads);
  };
  s.matepair = [](contigpool_t pool, nodepool_t& pairs, const ReadPool& reads,
                  std::int64_t insertsize, double insertstd) {
    // The scaffolders take Value arguments, so the plain size and deviation are wrapped here and
    // callers of the table deal only in numbers.
    return matepair(pool, pairs, reads, Value(insertsize), Value(insertstd));
  };
  s.matepair_p = [](contigpool_t pool, nodepool_t& pairs, const ReadPool& reads,
                    std::int64_t insertsize, double insertstd) {
    return matepair_p(pool, pairs, reads, Value(insertsize), Value(insertstd));
  };
  s.mapref = [](const contigpool_t& pool, const std::vector<contig*>& refs) { mapref(pool, refs); };
  return s;
}

}  // namespace lumoro
