/*
 * Runs the older contig-set pipeline over scontigs and prints pool statistics after each step. The
 * steps are fixed rounds of tip and erroneous-connection removal at growing lengths, read-bridge
 * linking, mean-length filtering, component ordering and a final removal. The weight bounds are
 * fixed from the pool as handed in, before any pass runs. The pool variable is then replaced by
 * each pass's result in turn.
 */
#include "contigs/oldcontigsets.h"

#include <chrono>

#include "contigs/componentorder.h"
#include "contigs/contigsets.h"
#include "contigs/plainfilters.h"
#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "output/fastawriter.h"
#include "output/listings.h"
#include "output/statistics.h"
#include "pairs/readbridge.h"

namespace lumoro {

namespace {

// Wall-clock seconds since the epoch as a real, printed at the start and end of the final listing.
double now() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// A line in pair form: ('label', value), a real in its shortest exact form.
void printpair(const char* label, double value) {
  out().print(std::string("('") + label + "', " + realrepr(value) + ")");
}

// Tips are removed first, so the connection pass sees the shortened pool. Both passes use the same
// length bound.
std::vector<scontig*> tipsanderrors(const std::vector<scontig*>& pool, double length, double weight) {
  return removeerroneousconnections(removetips(pool, length), length, weight);
}

// Keeps the contigs long enough, linked at either side, or weighty enough.
std::vector<scontig*> meanlengthfilter(const std::vector<scontig*>& pool, double length, double weight) {
  std::vector<scontig*> kept;
  for (scontig* c : pool) {
    // A contig stays on any one of the four grounds, so only short, unlinked and light contigs go.
    if (static_cast<double>(c->sequence.size()) >= length || !c->pre.empty() || !c->next.empty() ||
        c->weight >= weight)
      kept.push_back(c);
  }
  return kept;
}

}  // namespace

std::vector<scontig*> assemblecontig2(const std::vector<scontig*>& contigpool, const nodepool_t& matepool,
                                      const ReadPool& readpool, std::int64_t readlength) {
  const Parameters& p = params();
  if (contigpool.empty()) throw Error("the older contig-set pipeline needs a contig: the pool is empty");
  if (!p.idealnumber.isnumber()) throw Error("the older contig-set pipeline needs idealnumber as a number");
  const double idealnumber = p.idealnumber.asreal();

  // Seeded from the first contig so the loop needs no sentinel value; the empty check above makes
  // front() valid.
  double highest = contigpool.front()->weight;
  const scontig* largest = contigpool.front();
  for (const scontig* c : contigpool) {
    highest = std::max(highest, c->weight);
    // A tie in length goes to the heavier contig, and a full tie keeps the earlier one.
    if (c->sequence.size() > largest->sequence.size() ||
        (c->sequence.size() == largest->sequence.size() && c->weight > largest->weight))
      largest = c;
  }
  const double maxweight = 10 + highest;
  const double largeweight = largest->weight;
  const double contigweightconstrain = largeweight * p.idealfraction1;
  const std::int64_t k = p.k_mer;
  // For k_mer 31 the pass lengths are 31 + 10 = 41, 31 + 20 = 51 and 62.
  const double lengths[] = {static_cast<double>(k + floordiv(k, 3)), static_cast<double>(k + floordiv(2 * k, 3)),
                            static_cast<double>(2 * k)};

  out().print("initial contig:");
  stacontig(contigpool);
  std::vector<scontig*> pool = contigpool;
  for (double L : lengths) {
    out().print("second contig:tips");
    pool = removetips(pool, L);
    stacontig(pool);
    out().print("fourth contig-erroneous connections:");
    pool = removeerroneousconnections(pool, L, contigweightconstrain);
    stacontig(pool);
  }

  out().print("first contig:contig length constrain =100");
  pool = isolatedfilter(pool, 100);
  stacontig(pool);

  // The second round's bound scales the highest weight plus 10, not the largest contig's weight.
  double idealcontig = maxweight * p.idealfraction1;
  printpair("fourth contig-contig constrain :", idealcontig);
  for (double L : lengths) pool = tipsanderrors(pool, L, idealcontig);
  stacontig(pool);

  out().print("tips erroneousconnection", readlength);
  pool = tipsanderrors(pool, static_cast<double>(readlength), idealnumber);
  stacontig(pool);
  out().print("tips erroneousconnection", 100);
  pool = tipsanderrors(pool, 100, idealcontig);
  stacontig(pool);
  idealcontig = maxweight;
  out().print("tips erroneousconnection", 100);
  pool = tipsanderrors(pool, 100, maxweight);
  stacontig(pool);

  out().print("sixth contig set: materead");
  pool = materead(pool, matepool, readpool);
  stacontig(pool);

  if (pool.empty())
    throw Error("the older contig-set pipeline: read-bridge linking left no contig to take a mean length of");
  std::int64_t total = 0;
  for (const scontig* c : pool) total += static_cast<std::int64_t>(c->sequence.size());
  // Floor of the mean: lengths 100, 150 and 205 give 455 / 3 = 151.
  const std::int64_t meanlength = floordiv(total, static_cast<std::int64_t>(pool.size()));
  // Back to the largest contig's bound, equal to contigweightconstrain, for the second mean-length
  // pass and the final removal.
  idealcontig = largeweight * p.idealfraction1;
  const double contiglengthconstrain = static_cast<double>(meanlength) * p.idealfraction2;
  out().print("contiglength constrain contigweight constrain", contiglengthconstrain, p.idealnumber);
  pool = meanlengthfilter(pool, contiglengthconstrain, idealnumber);
  stacontig(pool);
  pool = tipsanderrors(pool, contiglengthconstrain, idealnumber);
  stacontig(pool);
  out().print("contiglength constrain contigweight constrain", contiglengthconstrain, idealcontig);
  pool = meanlengthfilter(pool, contiglengthconstrain, idealcontig);
  stacontig(pool);
  pool = tipsanderrors(pool, contiglengthconstrain, idealcontig);
  stacontig(pool);

  out().print("sixth contig set: materead");
  pool = materead(pool, matepool, readpool);
  stacontig(pool);

  pool = arrangecontig(pool);
  // The listing is taken from the ordered pool before the final removal. It is printed only near
  // the end, beside the structure of what remains.
  const std::string buffer = listcontig(pool);
  writecfafile(p.outname + "_pre_contig.fa", pool);

  out().print("final contig: 100");
  // The final removal keeps only contigs at least 100 letters long that also reach the weight
  // bound, applied once with each bound in turn.
  pool = removecontigs(pool, 100, idealnumber);
  stacontig(pool);
  pool = removecontigs(pool, 100, idealcontig);
  stacontig(pool);

  out().print("start show contig:", now());
  out().print("contig:");
  printitem(buffer);
  out().print("finalcontig:");
  showcontigstructure(pool);
  writecfafile(p.outname + "_contig.fa", pool);
  printpair("end show contig:", now());
  return pool;
}

}  // namespace lumoro
