#include "pipelines/strandpipeline.h"

#include "contigs/contigsets.h"
#include "contigs/linkingpasses.h"
#include "records/nodepositions.h"
#include "contigs/strandsets.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "output/statistics.h"
#include "pairs/readbridge.h"
#include "pipelines/readsandcontigs.h"

namespace lumoro {

void fdenovoassemblytrans(const Value& infile1, const Value& infile2, const contigexchange& with) {
  Output& o = out();
  derivemerlengths();
  o.print("initial phase:", timestamp());
  libraryreads reads = readlibraries(infile1, infile2);
  const ReadPool& readpool = reads.readpool;
  const readfigures f = checkreadlengths(readpool);
  const auto readlength = static_cast<std::int64_t>(readpool.front().size());

  o.print("phase1 preprocessingcontigpc:", timestamp());
  arena<nodeslot> slots;
  arena<scontig> contigs;
  contigset set = preprocessingcontigtranspc(readpool, slots, contigs, with);
  // The library gives a strand-specific contig no slot for its last k-mer.
  // A weightless slot stands in for it, so that slot positions stay k-mer
  // positions through every merge: read-bridge linking measures its gaps
  // in slots, and one slot short per joined piece would put letters into
  // the joined contigs that no read holds.
  for (scontig* c : set.contigpool) c->nodelist->push_back(c->makegap());
  const auto nl = static_cast<std::int64_t>(set.nodepool.size());
  if (nl == 0) consolestop("No k-mer node was built.");
  estimatecoverage(f, readlength, nl);
  o.print("number contig:" + totext(set.contigpool.size()));

  o.print("phase5 extendcontig:", timestamp());
  contigpool_t contigpool = extendcontigtrans(set.contigpool);
  o.print("phase6 assemblecontig:", timestamp());
  contigpool = assemblecontigtrans(contigpool);
  o.print("sixth contig set: materead");
  ssetnodeinfo(contigpool);
  contigpool = materead(std::move(contigpool), set.matepool, readpool);
  keepoverlaplinks(contigpool);
  stacontig(contigpool);
  postprocessingcontig(contigpool);
}

}  // namespace lumoro
