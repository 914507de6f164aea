/*
 * Runs the five contig-set passes of the strand-specific pipelines on a pool of either contig
 * kind, announcing each set. In order it applies a length filter, then a length and weight filter
 * whose weight bound comes from the average weight, then the adaptive tip and connection cleaner
 * followed by the length filter again, then a linking pass at distance k_mer - mmer, and finally a
 * stricter length and weight filter.
 */
#include "contigs/strandsets.h"

#include "contigs/adaptivefilters.h"
#include "contigs/contigsets.h"
#include "contigs/linkingpasses.h"
#include "contigs/plainfilters.h"
#include "control/output.h"
#include "control/parameters.h"
#include "output/statistics.h"
#include "records/contigkinds.h"

namespace lumoro {

namespace {

template <class C>
std::vector<C*> assemblecontigtransof(const std::vector<C*>& contigpool) {
  const auto [mmer, imer] = opencontigsets(contigpool, "the strand-specific contig sets", 0.4);
  const Parameters& p = params();

  out().print("first contig set:contig length constrain =100");
  std::vector<C*> pool = isolatedfilter(contigpool, 100);
  // This average weight, taken after the first filter, sets the second set's weight bound.
  Value w = stacontig(pool).averageweight;

  out().print("second contig set: contig weight constrain");
  // For example, a k_mer of 25 gives a length bound of 24.
  pool = removecontigs(pool, static_cast<double>(p.k_mer - 1), contigsetweightbound(0.6, 0.5, w));
  stacontig(pool);

  out().print("third contig set: remove tips and erroneous connections");
  // The adaptive cleaner hands a node list back without reading it; these
  // pipelines have none to give it.
  readendlist<C> nonodes;
  // Only the pool half of the returned pair is used.
  pool = fourceremove(pool, nonodes, p.rlparameter, p.rwparameter).contigpool;
  pool = isolatedfilter(pool, 100);
  stacontig(pool);

  out().print("fourth contig set: link multidistance", p.k_mer - mmer, "at least", mmer);
  pool = multidistancecontig(pool, p.k_mer - mmer);
  // The average is taken again after linking, so the fifth bound follows the linked pool.
  w = stacontig(pool).averageweight;

  out().print("fifth contig set: imerconstrain");
  // For example, k_mer 25 and imer 3 give a length bound of 27.
  pool = removecontigs(pool, static_cast<double>(p.k_mer + imer - 1), contigsetweightbound(0.8, 0.6, w));
  stacontig(pool);
  return pool;
}

}  // namespace

std::vector<scontig*> assemblecontigtrans(const std::vector<scontig*>& contigpool) {
  return assemblecontigtransof(contigpool);
}

std::vector<contig*> assemblecontigtrans(const std::vector<contig*>& contigpool) {
  return assemblecontigtransof(contigpool);
}

}  // namespace lumoro
