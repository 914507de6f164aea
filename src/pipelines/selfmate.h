#pragma once
// Pseudo-mate joining of a file pair (matefile) and the self-mate pipeline
// (p_number 2) that runs it in rounds at falling k-mer lengths.
//
// matefile(inf1, inf2, inf3): the sequences of inf1 become one-node
// contigs; contigs under 2000 letters lying inside others are removed
// (killselfmap); then, in passes whose piece length starts at t_number (or
// 100) and doubles while it stays below the longest sequence of inf2, the
// sequences of inf2 are cut into pieces, the two end k-mers of every piece
// mapped onto the contigs, and the contigs linked and fused along the
// pieces (matepseudo); contained contigs are removed again and the pool is
// written to inf3 in the result FASTA layout. Every contig is turned, so a
// letter of inf1 without a complement is refused naming the file; the
// sequences of inf2 are only cut and mapped, and one of their letters
// without a complement fails the pass only where a link takes a piece's
// letters reversed (Error naming both files). An inf2 without records has
// no longest sequence: no pass runs. The pass coverage starts at i_number
// and doubles with the piece length, an exact integer however long the
// passes go on. inf3 is written only at the end, so a failure leaves no new
// file.
//
// selfmate(infile1, infile2): round count (k_mer - m_mer) / i_mer, rounded
// down; each round sets p_mer to k_mer / m_mer, joins inf1 through inf2
// into inf1 + "p" and inf2 through inf1 into inf2 + "p", logs the statistics
// of every file it uses ("file a", "file b", "file c"), moves on to the two
// new files and lowers k_mer by i_mer. Neither k_mer nor p_mer is restored.
// Before anything is written it refuses (Error) anything but one -i1 and
// one -i2 file, m_mer or i_mer that is not a whole number >= 1, and names
// where a round would write over an input or over a file that it still
// reads: one name the other's + "p" repeated up to the round count (links
// and "./" resolved). One file named twice runs: both joins of a round then
// write the same result.
//
// Cost: per round two matefile calls; per pass one mapping call for every
// piece end and the fusing of the pool.
#include <functional>
#include <string>

#include "control/value.h"

namespace lumoro {

void matefile(const std::string& inf1, const std::string& inf2, const std::string& inf3);

// The joining step of a round: (file joined, file of pieces, result).
using filejoiner =
    std::function<void(const std::string& inf1, const std::string& inf2, const std::string& inf3)>;

void selfmate(const Value& infile1, const Value& infile2, const filejoiner& join = matefile);

}  // namespace lumoro
