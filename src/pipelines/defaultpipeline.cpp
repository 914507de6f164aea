#include "pipelines/defaultpipeline.h"

#include <filesystem>
#include <string>
#include <vector>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "mapping/toolinputs.h"
#include "output/fastawriter.h"
#include "output/statistics.h"
#include "pipelines/assemblyblock.h"
#include "pipelines/librarypools.h"
#include "pipelines/readsandcontigs.h"
#include "pipelines/scaffoldingrounds.h"

namespace lumoro {

namespace {

// Single reads give no scaffolds. A scaffold file of the same name from an
// earlier run would sit beside the new contigs as if it were theirs: the
// user is told, and the file (theirs) is left as it is.
void warnolderscaffolds(const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) return;
  out().warn(shown(name) + " is not from this run: single reads give no scaffolds, and the file "
             "of that name from an earlier run was left as it was.");
}

void fixparameters() {
  Parameters& p = params();
  if (p.k_mer == 1) p.k_mer = 2;
  derivemerlengths();
}

}  // namespace

void fdenovoassembly(const Value& infile1, const Value& infile2, const pipelinesteps& steps) {
  Parameters& p = params();
  Output& o = out();
  fixparameters();
  o.print("initial phase:", timestamp());

  // Records of the whole run: every pool holds pointers into these.
  arena<nodeslot> slots;
  arena<scontig> contigs;
  arena<snode> referencenodes;
  arena<contig> referencepool;

  libraryreads reads = readlibraries(infile1, infile2);
  const readfigures figures = checkreadlengths(reads.readpool, &reads.tally);
  contigset initial =
      initialcontigs(reads.readpool, figures, steps.preprocessingcontigpc, slots, contigs);
  contigpool_t contigpool = std::move(initial.contigpool);
  nodepool_t& nodepool = initial.matepool;
  ReadPool& readpool = reads.readpool;
  std::vector<contig*> references;
  if (p.reference.truth()) {
    references = fastacontigs(totext(p.reference), referencenodes, referencepool);
  }

  const bool paired = infile2.truth();
  if (p.lateestimate.truth())
    contigpool = assemblyblock(std::move(contigpool), nodepool, readpool, references, steps);
  librarypools pools =
      libraryblock(infile1, infile2, contigpool, nodepool, readpool, reads.librarysizes, steps,
                   reads.libraries);
  if (!p.lateestimate.truth())
    contigpool = assemblyblock(std::move(contigpool), nodepool, readpool, references, steps);
  if (infile1.islist()) {
    // From here on each library is read through its own lists, and nothing
    // reads the combined ones again.
    if (paired)
      libraryreadlists(pools, readpool, reads.librarysizes);
    else
      readpool = ReadPool();
    nodepool = nodepool_t();
  }

  if (p.repeatparameter.asreal() > 0 && infile2.isnone())
    contigpool = repeatstep(std::move(contigpool), steps);
  if (paired && p.frag > 0)
    contigpool = fragmentscaffolding(std::move(contigpool), pools, references, steps);
  contigpool = steps.postprocessingcontig(std::move(contigpool));
  if (!paired) {
    warnolderscaffolds(p.outname + "_scaffold.fasta");
    return;
  }

  contigpool = libraryscaffolding(infile1, std::move(contigpool), pools, nodepool, readpool,
                                  pools.readpoollist, references, steps);
  if (p.repeatparameter.asreal() > 0) {
    contigpool = repeatstep(std::move(contigpool), steps);
    o.switchoutput();
    o.print("Final scaffold set:");
    stacontig(contigpool);
    o.switchoutput();
  }
  writecfafile(p.outname + "_scaffold.fasta", contigpool);
  o.print("end:", timestamp());
}

}  // namespace lumoro
