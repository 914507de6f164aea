#pragma once
// The distinct k-mers of a list of read records (the older pipelines): one
// kmer record per distinct k-mer, at its first occurrence, every read's
// k-mer slots pointing at the records; and the read-end node list.
#include <vector>

#include "records/arena.h"
#include "records/kmer.h"
#include "records/node.h"
#include "records/read.h"

namespace lumoro {

// One record for a k-mer and its reverse complement. Records are made in
// `kmers`; the result lists them in order of first occurrence.
std::vector<kmer*> sbuilddozerur(const std::vector<read*>& readpool, arena<kmer>& kmers);
// Strand-specific: a k-mer and its reverse complement are two records.
std::vector<kmer*> sbuilddozerurtrans(const std::vector<read*>& readpool, arena<kmer>& kmers);
// Second form of sbuilddozerur; same result and effects.
std::vector<kmer*> sbuilddozerur2(const std::vector<read*>& readpool, arena<kmer>& kmers);

// For read r, entries 2r and 2r + 1: the nodes of its first and last k-mer
// (nullptr while a k-mer is in no node). A read without k-mer slots, or with
// an unfilled one, ends the run with an error naming the read.
std::vector<node*> readsetkmer(const std::vector<read*>& readpool);
// Second form of readsetkmer; same result.
std::vector<node*> readsetkmer2(const std::vector<read*>& readpool);

// Ends the k-mer records' part in a run, once the contigs are built from the
// nodes and the read ends are known: every node of `nodes` is left with one
// shared empty k-mer list, every read of `readpool` with no k-mer slots, and
// the records of `kmers` are freed. Nodes keep their letters and weights.
// Nothing may add a k-mer to a node afterwards.
void releasekmers(arena<node>& nodes, const std::vector<read*>& readpool, arena<kmer>& kmers);

}  // namespace lumoro
