#pragma once
// Mate-pair scaffolding of one paired library: rounds that link contig ends
// from the library's read pairs, select links and join the contigs along the
// links left unique at both ends into scaffolds (gaps filled with "N").
// Rounds repeat while a round lowers the number of contigs; the pool made by
// the last round is returned.
//
// `nodepool` holds the library's node records, four per read pair (first
// and last k-mer of read 1, then of read 2), `readpool` its reads, two per
// pair in the same order. Node records are placed (contig and position)
// before every round. `insertsize` and `insertstd` are numbers.
//
// Cost: one round is linear in the read pairs plus the links of the pool
// (pool membership through one hash set per round); a call runs at most one
// round more than the contigs it absorbs.
#include <string>
#include <vector>

#include "control/value.h"
#include "input/readpool.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

// Greedy scaffolding: prints "s_number <value>" and "remove transitive
// method: <filter name>", resolves the filter named by
// `removetransitivemethod` through linkfilternamed (linkfilters.h; an
// unknown name stops the call before any round),
// runs greedy rounds and prints "round: <rounds after the first>".
std::vector<scontig*> matepair(const std::vector<scontig*>& contigpool, const nodepool_t& nodepool,
                               const ReadPool& readpool, const Value& insertsize,
                               const Value& insertstd);

// One greedy round on a pool whose node records are placed: linkmatepair,
// setinsertlink, the named filter on every contig in pool order,
// insertcontig. Returns the survivors in pool order.
std::vector<scontig*> greedymatepair(const std::vector<scontig*>& contigpool,
                                     const nodepool_t& nodepool, const ReadPool& readpool,
                                     const Value& insertsize, const Value& insertstd);

// Progressive scaffolding: prints "s_number <value>", runs progressive
// rounds and prints "round: <rounds after the first>".
std::vector<scontig*> matepair_p(const std::vector<scontig*>& contigpool,
                                 const nodepool_t& nodepool, const ReadPool& readpool,
                                 const Value& insertsize, const Value& insertstd);

// One progressive round: linkmatepair, prograsivelink, insertcontig.
std::vector<scontig*> prograsivematepair(const std::vector<scontig*>& contigpool,
                                         const nodepool_t& nodepool, const ReadPool& readpool,
                                         const Value& insertsize, const Value& insertstd);

// The slim greedy pass, one round in one procedure: links from pairs whose
// reads lie on two different contigs, measured between the reads' inner
// ends (estimate 1 + insertsize - span), prints "adjust: 0",
// "insertsize: <value>" and "new insertsize: <value>", distances through
// setinsertlink_s with adjustment 0, the named filter on every contig, then
// insertcontig. Reads the parameter `insertsize`, which must hold one
// number, and resolves `removetransitivemethod` itself; throws Error naming
// the value otherwise.
std::vector<scontig*> greedymatepair_s(const std::vector<scontig*>& contigpool,
                                       const nodepool_t& nodepool, const ReadPool& readpool);

}  // namespace lumoro
