/*
 * Drives mate-pair scaffolding rounds: rounds() calls one step on the pool, placing node records
 * first each time, and repeats while the step lowers the contig count. A greedy step links ends
 * from the read pairs, sets distances from the insert size, passes each contig through the named
 * transitive filter and joins through insertcontig. A progressive step swaps the distance and
 * filter stages for prograsivelink. The slim greedy pass does one such round itself and rewrites
 * the shared `insertsize` parameter before setting distances, so code that reads that parameter
 * later sees the rewritten value.
 */
#include "pairs/scaffolding.h"

#include <cstdint>
#include <string>
#include <unordered_set>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "pairs/joining.h"
#include "pairs/linkfilters.h"
#include "pairs/mateestimates.h"
#include "pairs/matelinks.h"
#include "pairs/progressiveselection.h"
#include "records/nodepositions.h"

namespace lumoro {

namespace {

using roundstep = std::vector<scontig*> (*)(const std::vector<scontig*>&, const nodepool_t&,
                                            const ReadPool&, const Value&, const Value&);

// Rounds while a round lowers the contig count; returns the last round's
// pool. Node records are placed before every round, as the joins of the
// round before moved them.
std::vector<scontig*> rounds(const std::vector<scontig*>& contigpool, const nodepool_t& nodepool,
                             const ReadPool& readpool, const Value& insertsize,
                             const Value& insertstd, roundstep step) {
  // A copy, so the caller's vector stays as it was.
  std::vector<scontig*> pool(contigpool);
  // Counts only rounds after the first. Example: a first step taking 10 contigs to 8 and a second
  // leaving 8 prints "round: 1" and returns the 8.
  std::int64_t round = 0;
  ssetnodeinfo(pool);
  std::size_t pl = pool.size();
  pool = step(pool, nodepool, readpool, insertsize, insertstd);
  std::size_t l = pool.size();
  // Sizes only ever fall while the loop runs, so it ends at the first round that absorbs nothing.
  while (l < pl) {
    ++round;
    pl = l;
    ssetnodeinfo(pool);
    pool = step(pool, nodepool, readpool, insertsize, insertstd);
    l = pool.size();
  }
  out().print("round:", round);
  return pool;
}

std::vector<scontig*> filtered(const std::vector<scontig*>& contigpool, linkfilter filter) {
  // One entry per input contig, in pool order: whatever the filter returns for it.
  std::vector<scontig*> result;
  result.reserve(contigpool.size());
  for (scontig* c : contigpool) result.push_back(filter(c));
  return result;
}

}  // namespace

std::vector<scontig*> greedymatepair(const std::vector<scontig*>& contigpool,
                                     const nodepool_t& nodepool, const ReadPool& readpool,
                                     const Value& insertsize, const Value& insertstd) {
  std::vector<scontig*> pool(contigpool);
  // The order is needed: links first, then distances from the insert size, then the filter, and
  // joining last on what survives.
  linkmatepair(pool, nodepool, readpool, insertsize);
  setinsertlink(pool, insertsize, insertstd);
  pool = filtered(pool, linkfilternamed(params().removetransitivemethod));
  return insertcontig(pool);
}

std::vector<scontig*> matepair(const std::vector<scontig*>& contigpool, const nodepool_t& nodepool,
                               const ReadPool& readpool, const Value& insertsize,
                               const Value& insertstd) {
  out().print("s_number", params().s_number);
  // The parameter keeps the filter's name for the whole run, so every call
  // shows the same readable line; an unknown name stops here, before any
  // round has changed the pool.
  out().print("remove transitive method:", params().removetransitivemethod);
  linkfilternamed(params().removetransitivemethod);
  return rounds(contigpool, nodepool, readpool, insertsize, insertstd, &greedymatepair);
}

std::vector<scontig*> prograsivematepair(const std::vector<scontig*>& contigpool,
                                         const nodepool_t& nodepool, const ReadPool& readpool,
                                         const Value& insertsize, const Value& insertstd) {
  std::vector<scontig*> pool(contigpool);
  // Same link collection as the greedy round; only link selection differs.
  linkmatepair(pool, nodepool, readpool, insertsize);
  prograsivelink(pool, insertsize, insertstd);
  return insertcontig(pool);
}

std::vector<scontig*> matepair_p(const std::vector<scontig*>& contigpool,
                                 const nodepool_t& nodepool, const ReadPool& readpool,
                                 const Value& insertsize, const Value& insertstd) {
  out().print("s_number", params().s_number);
  return rounds(contigpool, nodepool, readpool, insertsize, insertstd, &prograsivematepair);
}

std::vector<scontig*> greedymatepair_s(const std::vector<scontig*>& contigpool,
                                       const nodepool_t& nodepool, const ReadPool& readpool) {
  // Copied before the parameter is overwritten below, so checks and estimates use the value the
  // call started with.
  const Value insertsize = params().insertsize;
  if (!insertsize.isnumber())
    throw Error("slim greedy scaffolding needs one insert size, not " + totext(insertsize));
  // The filter name and the pool's pair shape are both checked before resetlinks, so a bad
  // parameter or pool throws while the contigs still hold their earlier links.
  const linkfilter filter = linkfilternamed(params().removetransitivemethod);
  detail::checkpairshape(nodepool, readpool, "slim greedy scaffolding");

  std::vector<scontig*> pool(contigpool);
  // Membership lookups for placepair, built once for the whole pass.
  const std::unordered_set<const scontig*> contigset(pool.begin(), pool.end());
  detail::resetlinks(pool);
  detail::linkbook book;
  // Four node records per pair; the bound skips a trailing incomplete group (size 10 reads records
  // 0 to 7 only).
  for (std::size_t i = 0; i + 3 < nodepool.size(); i += 4) {
    const std::int64_t k = params().k_mer;
    const detail::pairplace p = detail::placepair(nodepool, readpool, i, contigset, k);
    // Unplaced pairs, and pairs lying on one contig, give no link.
    if (!p.placed() || p.read2.contig == p.read1.contig) continue;
    const detail::readplace& r1 = p.read1;
    const detail::readplace& r2 = p.read2;
    // Measured between the reads' inner ends: read 1's last k-mer, read 2's
    // first.
    const detail::matelink link = detail::linkbetween(r1.contig, r1.last, r1.forward(), r2.contig,
                                                      r2.first, r2.forward(), k);
    book.add(r1.contig, link.c1next, r2.contig, link.c3next, link.flag,
             detail::estimatevalue(insertsize, 1 - link.span));
  }

  // With adjust 0 the new insert size equals the old one; the branch keeps an integer parameter
  // integer and a real one real.
  const Value adjust = 0;
  out().print("adjust:", adjust);
  out().print("insertsize:", params().insertsize);
  params().insertsize = insertsize.isint() ? Value(static_cast<long long>(insertsize.asint() - adjust.asint()))
                                           : Value(insertsize.asreal() - adjust.asreal());
  out().print("new insertsize:", params().insertsize);
  // Distances are set with the same adjustment that was subtracted from the parameter.
  setinsertlink_s(pool, adjust);
  pool = filtered(pool, filter);
  return insertcontig(pool);
}

}  // namespace lumoro
