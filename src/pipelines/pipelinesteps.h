#pragma once
// The steps of other subsystems that the default pipeline runs, gathered in
// one table so that the driver's order, guards and bookkeeping can be checked
// with recording stand-ins. defaultsteps() binds every entry to the real
// step; a run always uses it.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "input/readpool.h"
#include "pipelines/readsandcontigs.h"
#include "records/contig.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

struct pipelinesteps {
  // Reads, slots and contigs of the companion library (exchange files).
  initialcontigstep preprocessingcontigpc;
  // Places every slot of the pool's node lists (contig and index); returns
  // the same pool.
  std::function<contigpool_t(contigpool_t)> ssetnodeinfo;
  // The five contig sets of the assembly block; the reference contigs are
  // read only when the run has them.
  std::function<contigpool_t(contigpool_t, nodepool_t&, const std::vector<contig*>&)>
      assemblecontig1;
  // Read-bridge linking and joining.
  std::function<contigpool_t(contigpool_t, nodepool_t&, const ReadPool&)> materead;
  std::function<contigpool_t(contigpool_t)> removerepeat;
  // Every link dropped, the pool relinked at overlap k_mer - 1 and merged
  // along the links that leave no choice (cleancontig, then extendcontig).
  std::function<contigpool_t(contigpool_t)> relink;
  // The final contig pass; writes outname + "_contig.fasta".
  std::function<contigpool_t(contigpool_t)> postprocessingcontig;
  // The estimate of one library, none when no pair is usable (then nothing
  // is reoriented); reorients the reads and entries of the lists it gets.
  std::function<std::optional<std::int64_t>(const contigpool_t&, nodepool_t&, ReadPool&)>
      estimateinsertsize;
  // The two mate-pair scaffolders: pool, pairs, reads, insert size, deviation.
  using scaffolder = std::function<contigpool_t(contigpool_t, nodepool_t&, const ReadPool&,
                                                std::int64_t, double)>;
  scaffolder matepair;
  scaffolder matepair_p;
  // Reference mapping of a scaffolding pass (only when references are set).
  std::function<void(const contigpool_t&, const std::vector<contig*>&)> mapref;
};

// The real steps.
pipelinesteps defaultsteps();

}  // namespace lumoro
