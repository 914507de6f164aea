#pragma once
// The plain contig filters: fixed bounds from the caller, a keep rule per
// filter, repeated until a pass no longer lowers the number of contigs.
//
// One pass keeps the contigs that satisfy the rule, in pool order, and hands
// them to prunecontig, which cuts the links to the dropped contigs (they are
// not fresh: every pool a filter receives has just come out of a merge) and
// merges along the links left unambiguous. A merge lowers the count as a drop
// does, so a contig that passed one pass can fail the next. After the loop
// one line goes to the progress log: the filter's word ("round" or "round:")
// and the number of passes that lowered the count.
//
// Every test compares numerically and includes equality; length is the
// number of letters of `sequence`. The result is always a new list; the
// records are shared and changed in place by the prune and merge.
//
// Cost: each pass is linear in the pool and its links (the prune and merge
// included); a pool of n contigs takes at most n + 1 passes, in practice a
// handful.
#include <vector>

#include "records/contig.h"
#include "records/contigkinds.h"
#include "records/scontig.h"

namespace lumoro {

// The keep rules of removetips and removeerroneousconnections, shared with
// the cleaners that derive their bounds from the pool (adaptivefilters.h).
template <class C>
bool tipstays(const C* c, double lengthbound) {
  return static_cast<double>(c->sequence.size()) >= lengthbound || c->pre.size() + c->next.size() > 1;
}
template <class C>
bool connectionstays(const C* c, double lengthbound, double weightbound) {
  return static_cast<double>(c->sequence.size()) >= lengthbound || c->pre.size() > 1 || c->next.size() > 1 ||
         contigweight(c) >= weightbound;
}

// Keeps length >= contiglengthconstrain AND weight >= contigweightconstrain.
// Log word "round:".
std::vector<scontig*> removecontigs(const std::vector<scontig*>& contigpool, double contiglengthconstrain,
                                    double contigweightconstrain);
std::vector<contig*> removecontigs(const std::vector<contig*>& contigpool, double contiglengthconstrain,
                                   double contigweightconstrain);

// Keeps length >= bound OR weight >= bound (links ignored). Log word "round:".
std::vector<scontig*> oldremoveerroneousconnections(const std::vector<scontig*>& contigpool,
                                                    double contiglengthconstrain,
                                                    double contigweightconstrain);
std::vector<contig*> oldremoveerroneousconnections(const std::vector<contig*>& contigpool,
                                                   double contiglengthconstrain, double contigweightconstrain);

// Keeps length >= bound OR (pre not empty AND next not empty). Log word
// "round".
std::vector<scontig*> oldremovetips(const std::vector<scontig*>& contigpool, double contiglengthconstrain);
std::vector<contig*> oldremovetips(const std::vector<contig*>& contigpool, double contiglengthconstrain);

// Keeps length >= bound OR pre has more than one link OR next has more than
// one link OR weight >= bound. Log word "round:".
std::vector<scontig*> removeerroneousconnections(const std::vector<scontig*>& contigpool,
                                                 double contiglengthconstrain, double contigweightconstrain);
std::vector<contig*> removeerroneousconnections(const std::vector<contig*>& contigpool,
                                                double contiglengthconstrain, double contigweightconstrain);

// Keeps length >= bound OR links of pre and next together more than one.
// Log word "round".
std::vector<scontig*> removetips(const std::vector<scontig*>& contigpool, double contiglengthconstrain);
std::vector<contig*> removetips(const std::vector<contig*>& contigpool, double contiglengthconstrain);

}  // namespace lumoro
