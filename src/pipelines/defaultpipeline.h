#pragma once
// The default pipeline: every normal run, from the read libraries to the
// contig file outname + "_contig.fasta" and, for paired libraries, the
// scaffold file outname + "_scaffold.fasta".
#include "control/value.h"
#include "pipelines/pipelinesteps.h"

namespace lumoro {

// The phases in their fixed order: k_mer 1 made 2, i_mer and m_mer derived
// when absent; "initial phase:"; the libraries read and checked; the initial
// contigs; the assembly block early (lateestimate) or after the library
// block; single-end repeat removal; fragment scaffolding (paired, -f); the
// final contig pass (single reads: a warning when a scaffold file of the
// run's name exists, which this run did not write); then, paired only,
// library scaffolding, repeat removal
// with its console report, the scaffold file and "end:". Stops throw
// (RunStop after a console message, Error otherwise); nothing is caught.
// Every record lives in arenas owned by this call. p_mer -1 is refused with
// an Error before any work (it would divide by zero).
void fdenovoassembly(const Value& infile1, const Value& infile2,
                     const pipelinesteps& steps = defaultsteps());

}  // namespace lumoro
