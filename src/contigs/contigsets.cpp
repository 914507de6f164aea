/*
 * Implements the default pipeline's contig-set passes once, as templates over the contig kind,
 * with thin overloads for scontig and contig. assemblecontig1of opens through opencontigsetsof
 * (parameter checks and logging), then alternates filters, bubble removal, relinking and
 * weight-bounded removal, printing statistics after each set and mapping onto the reference set
 * when one is given. postprocessingcontigof removes tips and weak connections, applies the final
 * length filter, prunes, orders the pool by component and writes the contig file. All steps read
 * the global parameters, and opencontigsetsof also writes homogeneousparameter, so it has to run
 * before contigsetweightbound is used.
 */
#include "contigs/contigsets.h"

#include <algorithm>
#include <string>

#include "contigs/adaptivefilters.h"
#include "contigs/bubbles.h"
#include "contigs/componentorder.h"
#include "contigs/linkingpasses.h"
#include "contigs/plainfilters.h"
#include "contigs/poolupkeep.h"
#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "mapping/reference.h"
#include "output/fastawriter.h"
#include "output/listings.h"
#include "output/statistics.h"

namespace lumoro {

namespace {

template <class C>
void showpaths(const char* line, const std::vector<C*>& pool) {
  // The two switchoutput calls bracket the line and stapath's statistics, so that they go to the
  // other output and the prints that follow return to the progress log.
  out().switchoutput();
  out().print(line);
  stapath(pool);
  out().switchoutput();
}

}  // namespace

// Example: idealnumber 40, w 30, factors 0.6 and 0.5 give min(24, 15) = 15, and a
// homogeneousparameter of 1.0 keeps 15; a negative homogeneousparameter turns the bound negative.
double contigsetweightbound(double idealfactor, double wfactor, const Value& w) {
  const Parameters& p = params();
  return std::min(p.idealnumber.asreal() * idealfactor, w.asreal() * wfactor) *
         p.homogeneousparameter.asreal();
}

std::int64_t integerparameter(const Value& v, const char* name, const char* who) {
  if (!v.isint()) throw Error(std::string(who) + " need " + name + " set to an integer, not " + totext(v));
  return v.asint();
}

namespace {

template <class C>
contigsetopening opencontigsetsof(const std::vector<C*>& contigpool, const char* who,
                                double homogeneousdefault) {
  Parameters& p = params();
  contigsetopening o;
  o.mmer = integerparameter(p.m_mer, "m_mer", who);
  o.imer = integerparameter(p.i_mer, "i_mer", who);
  // Every check runs before the first print, so a bad parameter fails without leaving a partial
  // log.
  if (!p.homogeneousparameter.isnumber() || !p.idealnumber.isnumber())
    throw Error(std::string(who) + " need homogeneousparameter and idealnumber as numbers");

  // The replacement is written back into the global parameters, so every later weight bound in the
  // run uses it.
  if (p.homogeneousparameter.asreal() == -1.0) p.homogeneousparameter = Value(homogeneousdefault);
  out().print("homogeneous parameter:", p.homogeneousparameter);
  out().print("rlparameter", p.rlparameter);
  out().print("rwparameter", p.rwparameter);
  out().print("initial contig set:");
  stacontig(contigpool);
  return o;
}

template <class C>
std::vector<C*> isolatedfilterof(const std::vector<C*>& contigpool, std::int64_t bound) {
  std::vector<C*> kept;
  kept.reserve(contigpool.size());
  for (C* c : contigpool) {
    // A contig is kept when it is long enough or linked on either side; links stay as they are, so
    // no prune is needed after this filter.
    if (static_cast<std::int64_t>(c->sequence.size()) >= bound || !c->pre.empty() || !c->next.empty())
      kept.push_back(c);
  }
  return kept;
}

template <class C>
std::vector<C*> finallengthfilterof(const std::vector<C*>& contigpool, std::int64_t bound) {
  // The prune that follows cuts the links to every contig that is not
  // fresh: mark the whole pool so, whatever the steps before left behind.
  for (C* c : contigpool) c->fresh = false;
  std::vector<C*> kept;
  kept.reserve(contigpool.size());
  for (C* c : contigpool) {
    if (static_cast<std::int64_t>(c->sequence.size()) >= bound) kept.push_back(c);
  }
  return kept;
}

template <class C>
std::vector<C*> assemblecontig1of(const std::vector<C*>& contigpool, readendlist<C>& nodepool,
                                  const std::vector<contig*>& refpool) {
  const auto [mmer, imer] = opencontigsetsof(contigpool, "the contig-set passes", 1.0);
  const Parameters& p = params();
  // An empty reference set makes every mapping step do nothing.
  auto mapped = [&](const std::vector<C*>& pool) {
    if (!refpool.empty()) mapref(pool, refpool);
  };

  out().print("first contig set:contig length constrain =100");
  std::vector<C*> pool = isolatedfilterof(contigpool, 100);
  // This average coverage, taken after the first filter, sets the weight bound of the second set.
  Value w = stacontig(pool).averageweight;
  showpaths("Trim low-frequency edges.", pool);
  mapped(pool);

  // Only the contig list of the returned pair is kept; nodepool is handed over by reference.
  pool = fourceremovebubbles(pool, nodepool).contigpool;
  stacontig(pool);
  out().print("second contig set: contig weight constrain");
  pool = removecontigs(pool, static_cast<double>(p.k_mer - 1), contigsetweightbound(0.6, 0.5, w));
  stacontig(pool);
  mapped(pool);

  if (p.tips.truth()) {
    out().print("third contig set: remove tips, bubbles, and erroneous connections");
    pool = fourceremove(pool, nodepool, p.rlparameter, p.rwparameter).contigpool;
    // The isolated filter runs again after the cleaning, before the statistics of the third set.
    pool = isolatedfilterof(pool, 100);
    stacontig(pool);
  }
  mapped(pool);
  showpaths("Prune tips, bubbles, and erroneous connections.", pool);

  // Example: k_mer 31 and m_mer 21 give relinking depth 10.
  out().print("fourth contig set: link multidistance", p.k_mer - mmer, "at least", mmer);
  pool = multidistancecontig(pool, p.k_mer - mmer);
  pool = fourceremovebubbles(pool, nodepool).contigpool;
  // w is taken again here, so the bound of the fifth set follows the relinked and debubbled pool.
  w = stacontig(pool).averageweight;
  mapped(pool);

  out().print("fifth contig set: imerconstrain");
  // Example: k_mer 31 and i_mer 5 give a length bound of 35.
  pool = removecontigs(pool, static_cast<double>(p.k_mer + imer - 1), contigsetweightbound(0.8, 0.6, w));
  stacontig(pool);
  mapped(pool);
  return pool;
}

template <class C>
std::vector<C*> postprocessingcontigof(const std::vector<C*>& contigpool) {
  const Parameters& p = params();
  // minlen serves as the tip length, the weak-connection length and the final length bound.
  const std::int64_t bound = p.minlen;
  if (!p.idealnumber.isnumber()) throw Error("the final contig pass needs idealnumber as a number");
  std::vector<C*> pool = oldremovetips(contigpool, static_cast<double>(bound));
  stacontig(pool);
  pool = oldremoveerroneousconnections(pool, static_cast<double>(bound), p.idealnumber.asreal() * 0.6);
  stacontig(pool);

  out().print("final contig set:");
  // finallengthfilter marks the whole pool not fresh before it drops the short contigs, so the
  // prune cuts the links that lead to them.
  pool = prunecontig(finallengthfilterof(pool, bound));
  stacontig(pool);
  // The component order is the order in which the pool is listed, reported and written below.
  pool = arrangecontig(pool);

  out().print("finalcontig set:");
  showcontigstructure(pool);
  // This block goes to the other output, between the two switchoutput calls.
  out().switchoutput();
  out().print("Finish clean graph.");
  out().print("Contig set:");
  stacontig(pool);
  out().switchoutput();
  writecfafile(p.outname + "_contig.fasta", pool);
  return pool;
}

}  // namespace

contigsetopening opencontigsets(const std::vector<scontig*>& contigpool, const char* who,
                                double homogeneousdefault) {
  return opencontigsetsof(contigpool, who, homogeneousdefault);
}
contigsetopening opencontigsets(const std::vector<contig*>& contigpool, const char* who,
                                double homogeneousdefault) {
  return opencontigsetsof(contigpool, who, homogeneousdefault);
}

std::vector<scontig*> isolatedfilter(const std::vector<scontig*>& contigpool, std::int64_t bound) {
  return isolatedfilterof(contigpool, bound);
}
std::vector<contig*> isolatedfilter(const std::vector<contig*>& contigpool, std::int64_t bound) {
  return isolatedfilterof(contigpool, bound);
}

std::vector<scontig*> finallengthfilter(const std::vector<scontig*>& contigpool, std::int64_t bound) {
  return finallengthfilterof(contigpool, bound);
}
std::vector<contig*> finallengthfilter(const std::vector<contig*>& contigpool, std::int64_t bound) {
  return finallengthfilterof(contigpool, bound);
}

std::vector<scontig*> assemblecontig1(const std::vector<scontig*>& contigpool, nodepool_t& nodepool,
                                      const std::vector<contig*>& refpool) {
  return assemblecontig1of(contigpool, nodepool, refpool);
}
std::vector<contig*> assemblecontig1(const std::vector<contig*>& contigpool, std::vector<node*>& nodepool,
                                     const std::vector<contig*>& refpool) {
  return assemblecontig1of(contigpool, nodepool, refpool);
}

std::vector<scontig*> postprocessingcontig(const std::vector<scontig*>& contigpool) {
  return postprocessingcontigof(contigpool);
}
std::vector<contig*> postprocessingcontig(const std::vector<contig*>& contigpool) {
  return postprocessingcontigof(contigpool);
}

}  // namespace lumoro
