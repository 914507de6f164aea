#pragma once
// The strand-specific pipeline (p_number 5): strand-specific initial
// contigs from the companion library (exchange files under outname in the
// working directory), same-strand linking, the strand-specific contig-set
// passes, read-bridge linking and the final pass, which writes
// outname + "_contig.fasta". No insert sizes, scaffolds or repeats: the
// reads of a paired library are read with their mates adjacent and used as
// single reads.
//
// Log (progress log), in order: "initial phase:" T; "phase1
// preprocessingcontigpc:" T; "rl", "readlength" (the first read's length),
// "kmer pool number" (k-mer positions), "nl" (node slots), "idealnumber"
// (positions per slot, rounded up), "number contig:" joined to the count;
// "phase5 extendcontig:" T; "phase6 assemblecontig:" T; "sixth contig set:
// materead" (no time); the pool statistics; the final pass.
//
// Settled here: i_mer and m_mer are derived first when unset; a list of
// libraries is read library by library into one pool; a read shorter than
// k_mer (or no read) shows the short-read console message and stops; no
// node slot shows "No k-mer node was built." and stops; the node slots are
// placed on the pool (ssetnodeinfo) right before read-bridge linking.
// Read-bridge linking places them too, at its entry, so today the call only
// repeats that; it stays so that this pipeline's placement does not rest on
// what another step happens to do first, at the cost of one pass over the
// slots. Each initial contig gets a weightless
// slot for its last k-mer, which the library leaves without one, so that
// slot positions are k-mer positions through the merges and read-bridge
// joins put no letter into a contig that the reads do not hold; after
// read-bridge linking only the links whose ends overlap by k_mer - 1 letters
// stay (keepoverlaplinks), since the final pass merges along every link as
// along such an overlap and a read-gap link taken for one would lose
// letters.
#include "control/value.h"
#include "graph/initialcontigs.h"

namespace lumoro {

// `with`: the companion library's operations (tests may fake them).
void fdenovoassemblytrans(const Value& infile1, const Value& infile2, const contigexchange& with = {});

}  // namespace lumoro
