/*
 * Runs one assembly block on a contig pool: an optional early read-bridge pass on freshly placed
 * node slots followed by relinking, then contig assembly, an optional repeat removal, and a second
 * read-bridge pass and relink, printing contig statistics after each pass.
 */
#include "pipelines/assemblyblock.h"

#include "control/output.h"
#include "control/parameters.h"
#include "output/statistics.h"

namespace lumoro {

contigpool_t repeatstep(contigpool_t contigpool, const pipelinesteps& steps) {
  out().print("remove repeat:");
  contigpool = steps.removerepeat(std::move(contigpool));
  stacontig(contigpool);
  return contigpool;
}

contigpool_t assemblyblock(contigpool_t contigpool, nodepool_t& nodepool, const ReadPool& readpool,
                           const std::vector<contig*>& references, const pipelinesteps& steps) {
  Output& o = out();
  const Parameters& p = params();
  // The early pass runs only when `premate` is set.
  if (p.premate.truth()) {
    o.print("sixth contig set: materead", timestamp());
    // Without a placing here the pass would find every slot unplaced in a
    // single-end run and at the early position, and join nothing.
    contigpool = steps.ssetnodeinfo(std::move(contigpool));
    contigpool = steps.materead(std::move(contigpool), nodepool, readpool);
    stacontig(contigpool);
    contigpool = steps.relink(std::move(contigpool));
  }
  contigpool = steps.assemblecontig1(std::move(contigpool), nodepool, references);
  // Repeat removal needs both a positive repeat parameter and `prerep`.
  if (params().repeatparameter.asreal() > 0 && params().prerep.truth())
    contigpool = repeatstep(std::move(contigpool), steps);
  o.print("sixth contig set: materead", timestamp());
  // Runs whether or not the early pass ran; the pool is not placed again here before it.
  contigpool = steps.materead(std::move(contigpool), nodepool, readpool);
  stacontig(contigpool);
  o.switchoutput();
  o.print("Iteratively relink graph with shorter k-mer.");
  // The path statistics are printed between the two output switches.
  stapath(contigpool);
  o.switchoutput();
  contigpool = steps.relink(std::move(contigpool));
  return contigpool;
}

}  // namespace lumoro
