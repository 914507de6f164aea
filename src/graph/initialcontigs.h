#pragma once
// The initial contigs of the default and of the strand-specific pipeline,
// made by the companion library through exchange files beside the input and
// reused by a later run with the same run signature.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dozerur/dozerur.h"
#include "graph/exchangefiles.h"
#include "input/readpool.h"
#include "records/arena.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

// [contigpool, nodepool, matepool]. Every slot and contig lives in the
// arenas the caller hands in; the three lists hold pointers into them, so a
// slot is one record seen through all three.
struct contigset {
  contigpool_t contigpool;
  nodepool_t nodepool;
  nodepool_t matepool;
};

// The companion library's operations as the steps call them (tests put a
// fake in their place).
using preprocessinglibrary = std::function<void(
    std::int64_t k_mer, std::int64_t p_mer, dozerur::optint i_mer, double splitparameter,
    double idealerrorfraction, const std::string& file1, const std::string& file2,
    const std::string& file3, const std::string& file4, const std::string& file5,
    dozerur::complementmode mode)>;
using preprocessingtranslibrary = std::function<void(
    std::int64_t k_mer, std::int64_t p_mer, dozerur::optint i_mer, double splitparameter,
    double idealerrorfraction, const std::string& file1, const std::string& file2,
    const std::string& file3, const std::string& file4, dozerur::complementmode mode)>;

struct contigexchange {
  preprocessinglibrary library = &dozerur::preprocessingcontigc;
  preprocessingtranslibrary translibrary = &dozerur::preprocessingcontigtransc;
  exchangeclock clock = defaultclock();
};

// The six exchange files of the default pipeline: outdir + "systemfilec1" ..
// "systemfilec6" + run signature.
std::vector<std::string> contigexchangefiles();
// The five of the strand-specific pipeline: outname + "systemfilec1" ..
// "systemfilec5" + run signature.
std::vector<std::string> transexchangefiles();

// Default pipeline: contigs with (length + 1 - k_mer) slots each and the
// links of file 5. Cost: one pass over the reads to write file 1, then one
// pass over each of files 2 to 5.
contigset preprocessingcontigpc(const ReadPool& readpool, arena<nodeslot>& slots,
                                arena<scontig>& contigs, const contigexchange& with = {});
// The same for a pool the caller lets go of for a while: the reads are not
// held while the library runs, which is the run's largest need of memory,
// and are read back from file 1 once files 2 to 5 have been read. On return
// the pool holds the same reads in the same order (its letters in new
// blocks: views taken before the call are invalid). Costs one more pass
// over file 1. File 1 no longer holding the reads written into it is an
// Error naming it; after any Error the pool may be left empty. A pool whose
// reads hold a line feed, and the reuse path, keep the pool as it is.
contigset preprocessingcontigpc(ReadPool& readpool, arena<nodeslot>& slots,
                                arena<scontig>& contigs, const contigexchange& with = {});

// Strand-specific pipeline: contigs with (length - k_mer) slots each and no
// links.
contigset preprocessingcontigtranspc(const ReadPool& readpool, arena<nodeslot>& slots,
                                     arena<scontig>& contigs, const contigexchange& with = {});

}  // namespace lumoro
