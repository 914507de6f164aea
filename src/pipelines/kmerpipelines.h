#pragma once
// The k-mer object pipelines (p_number 0 and 1): the reads become read,
// k-mer and node records inside the program, the initial contigs come from
// an in-program chain builder, and the node contigs go through linking, the
// contig-set passes, read-bridge linking and the final pass, which writes
// outname + "_contig.fasta".
//
// Log (progress log), in order: "initial phase:" T; "phase1:" T; "rl",
// "readlength" (the first read's length), "kmer pool number" (k-mer
// positions), "nl" (distinct k-mers), "idealnumber" (positions per distinct
// k-mer, rounded up); with p_mer other than 0 then "phase2:" T, "kmer pool
// number" (distinct k-mers), "nl" (nodes), "idealnumber" (positions per
// node, rounded up), "phase3:" T; the builder's own lines; "number contig:"
// joined to the count; "phase4 readsetkmer:" T; "phase5 extendcontig:" T;
// "phase6 assemblecontig:" T; "sixth contig set: materead" (no time); the
// pool statistics; the final pass.
//
// Settled here:
// - i_mer and m_mer are derived first when unset (derivemerlengths).
// - With p_mer 0 every node holds one k-mer and is given that k-mer's
//   consensus (sequence, weight, back-link) before the contigs are made,
//   so that the contigs carry letters and every read end finds its node.
// - The steps that take node slots (the contig-set passes and read-bridge
//   linking) get the read-end node list; the nodes are read through the
//   slot view (contigkinds.h) and their contig and position are recorded
//   over the pool immediately before each of those steps, since the merges
//   in between make older positions stale.
// - After read-bridge linking only the links whose ends overlap by
//   k_mer - 1 letters stay (keepoverlaplinks): the final pass merges along
//   every link as along such an overlap, and a read-gap link taken for one
//   would lose letters.
// - A read shorter than k_mer, or no read at all, shows the short-read
//   console message and stops (exit 1); a table without k-mer or node
//   stops with an Error naming it, never dividing by zero.
//
// Cost: linear in the reads' letters for the k-mer table, plus the called
// steps; every record lives in arenas owned by the call.
#include <cstdint>
#include <vector>

#include "control/value.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/kmer.h"
#include "records/node.h"

namespace lumoro {

// The builder that `selector` names: 0 fpreprocessingcontig, 1
// spreprocessingcontig, 2 preprocessingcontig, 3 tpreprocessingcontig, 4
// cpreprocessingcontig, 5 npreprocessingcontig. Error for another value.
std::vector<contig*> buildinitialcontigs(std::int64_t selector, std::vector<node*>& nodepool,
                                         arena<node>& nodes, arena<contig>& contigs);

// One node per k-mer, in order, each carrying its k-mer's consensus (its
// letters in the node's orientation, its weight, the k-mer's back-link) as
// node splitting gives a one-k-mer node: the nodes of the p_mer 0 paths.
std::vector<node*> onekmernodes(const std::vector<kmer*>& kmerpool, arena<node>& nodes);

// p_number 0: k-mers counted on both strands, builder 3 (p_mer 0) or 5.
void denovoassembly(const Value& infile1, const Value& infile2);

// p_number 1: k-mers on the reads' forward strand only; one contig per
// k-mer (p_mer 0) or the strand-specific chain builder, then the
// strand-specific linking and contig-set passes.
void denovoassemblytrans(const Value& infile1, const Value& infile2);

}  // namespace lumoro
