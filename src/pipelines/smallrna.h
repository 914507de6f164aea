#pragma once
// The small-RNA pipeline (p_number 6) and its duplex pairing.
//
// findsmrna reads one weighted FASTA file, keeps the reads whose weight
// reaches i_number (0 means 5), assembles them on the forward strand (k-mer
// table, strand-specific graph and chain builder, or one contig per k-mer
// when p_mer is 0, then same-strand extension), cleans the pool with the
// length bounds 19, 20 and 21 and the weight bound i_number, keeps the
// contigs of 21 to 24 bases and hands them to mapsmrna. After the <= 24
// window no prune follows: a kept contig may still name a longer neighbour
// that left the list, and the contig file shows it under that neighbour's
// id (-1 when unnumbered).
//
// mapsmrna looks for pairs of contigs whose starts are reverse complements
// over a seed of m = 19..22 bases (both contigs at least m + 2 long),
// through the strand-specific map and align searches with tolerances 0 to
// t_number; a contig whose query found hits is not searched again. It
// writes every contig to outname + " contig.fa" (ascending weight, ids
// 1..n, CR LF) and each pair once, from its lower place, to outname +
// " smrna result.mfa" (">idC,idT,lenC,lenT,weightC,weightT", then both
// sequences, LF), and logs the counters multipair, multiweight, simplepair,
// simpleweight, contigpair and contigweight. It leaves k_mer 22, p_mer
// t_number and i_mer 22 / (t_number + 1).
//
// Settled here:
// - With no kept read (the default i_number, 10^15, keeps none) the run
//   shows "no read reaches the count threshold" on the console and stops
//   (exit 1); kept reads that hold no k-mer (all shorter than k_mer) show
//   the short-read message and stop. No estimate ever divides by zero.
// - With p_mer 0 every one-k-mer node takes its k-mer's consensus before
//   its contig is made, so the contigs carry letters.
// - A query never searched (its contig shorter than 21 letters) has no
//   hits in the pair pass.
// - A list of file names is refused with an Error: the pipeline reads one
//   file.
//
// Cost: the k-mer table is linear in the kept reads' letters; mapsmrna
// makes 8 (t_number + 1) library searches, each linear in the files it
// writes, and its pair pass is linear in the hits.
#include <vector>

#include "control/value.h"
#include "mapping/mappingexchange.h"
#include "records/contig.h"

namespace lumoro {

void findsmrna(const Value& infile1, const Value& infile2);

// `map` and `align`: the library's strand-specific searches (tests may fake
// them). Sorts `contigpool` in place (stable, ascending weight) and changes
// its records as described above. Error when a contig has no node to serve
// as its query.
void mapsmrna(std::vector<contig*>& contigpool,
              const transoperation& map = &dozerur::mapdozerurtransc,
              const transoperation& align = &dozerur::aligndozerurtransc);

}  // namespace lumoro
