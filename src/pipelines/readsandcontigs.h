#pragma once
// The first two phases of the default pipeline: the read libraries into one
// read pool (and one pool per library for list input), the length check, and
// the initial contigs from the companion library with the coverage estimate.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control/value.h"
#include "graph/initialcontigs.h"
#include "input/readpool.h"
#include "input/readtally.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"
#include "records/read.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

// readpool: every read of the run, libraries in -i1 order, mates adjacent.
// librarysizes: list input only, the number of reads of each library, so
// that library i's reads are the stretch of readpool after those of the
// libraries before it. A library's own list is made from its stretch only
// where a step needs it apart (librarypools.h): the reads are the largest
// thing a run holds, and are held once.
// tally: what reading every library kept and dropped; libraries: the same
// for each library, in -i1 order.
struct libraryreads {
  ReadPool readpool;
  std::vector<std::size_t> librarysizes;
  readtally tally;
  std::vector<readtally> libraries;
};

// Reads every library through inputreadlist with the current i_number and
// t_number; a list infile1 is read library by library with entry i of a
// list infile2 (none when infile2 is none). Reader stops propagate.
libraryreads readlibraries(const Value& infile1, const Value& infile2);

// The length figures of the log: rl reads, readlength the length of the last
// read, lkl the k-mer positions of all reads.
struct readfigures {
  std::int64_t rl = 0;
  std::int64_t readlength = 0;
  std::int64_t lkl = 0;
};

// One pass over the pool. A read shorter than k_mer, or a pool without a
// read at all, shows "The -k is larger than the length of read, so retry
// with a smaller number." on the console and throws RunStop; for an empty
// pool with `tally` given, the RunStop carries why no read was kept
// (whyempty), which the run's error line shows.
readfigures checkreadlengths(const ReadPool& readpool, const readtally* tally = nullptr);

// How the initial contigs are made (tests put a fake in place of the
// companion library's step). The step may let go of the pool's letters for
// a while, but hands it back holding the same reads.
using initialcontigstep =
    std::function<contigset(ReadPool&, arena<nodeslot>&, arena<scontig>&)>;

// Phase 4: the log lines from "phase1 preprocessingcontigpc:" to "phase6
// assemblecontig:", the console's "nodes:" and "paths:", and idealnumber =
// lkl / nl rounded up. The returned set's nodepool is left empty: from here
// on the read-to-node list (matepool) stands for it. No node slot at all
// shows "No k-mer node was built." on the console and throws RunStop.
contigset initialcontigs(ReadPool& readpool, const readfigures& figures,
                         const initialcontigstep& step, arena<nodeslot>& slots,
                         arena<scontig>& contigs);

// The clock's seconds as progress lines show them (12 significant digits).
std::string timestamp();

// The seed and linking lengths every pipeline derives before its graph
// step when nothing set them: i_mer = k_mer / (p_mer + 1), m_mer =
// k_mer / 2 + 1, both floored; k_mer itself unchanged. A p_mer of -1 with
// i_mer unset throws Error (it leaves no k-mer part).
void derivemerlengths();

// numerator / denominator in floating point, rounded up to a whole number:
// the coverage estimates (idealnumber). The caller guards the denominator.
std::int64_t roundedupquotient(std::int64_t numerator, std::int64_t denominator);

// The coverage estimate of a driver whose nl nodes come straight from the
// reads: idealnumber = figures.lkl / nl rounded up, then the log lines "rl",
// "readlength" (the length given, which drivers take from different reads),
// "kmer pool number" (figures.lkl), "nl" and "idealnumber". The caller
// guards nl against 0.
void estimatecoverage(const readfigures& figures, std::int64_t readlength, std::int64_t nl);

// Shows the message on the console (between two switchoutput() calls) and
// throws RunStop with it, or with `why` when the console line alone does
// not say what went wrong.
[[noreturn]] void consolestop(const std::string& message);
[[noreturn]] void consolestop(const std::string& message, const std::string& why);

// consolestop with the short-read message: a read shorter than k_mer, or no
// read at all.
[[noreturn]] void shortreadstop();

// The same length check over read records (the k-mer object pipelines);
// `readlength` is the length of the last read, as above.
readfigures checkreadlengths(const std::vector<read*>& readpool);

// Removes every link (with its entry on the neighbour) whose two ends do not
// overlap by k_mer - 1 letters (the overlap test of endchecks.h). The links
// that read-bridge joining leaves unjoined are read gaps, and the final pass
// merges along every link as along such an overlap: a gap taken for one
// would drop or repeat letters. The links that do overlap stay for it.
// Returns the pool. Every contig holds at least k_mer letters. Cost: one
// (k_mer - 1)-letter comparison per link end.
std::vector<scontig*>& keepoverlaplinks(std::vector<scontig*>& contigpool);
std::vector<contig*>& keepoverlaplinks(std::vector<contig*>& contigpool);

}  // namespace lumoro
