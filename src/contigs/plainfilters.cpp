/*
 * Five repeated pool filters share one frame. Each pass keeps the contigs a rule holds to, in pool
 * order, and prunes the kept list. Passes repeat until the count stops falling, and then the
 * number of lowering passes is logged. The rules differ only in the keep test, which compares a
 * contig's length and weight with the bounds.
 */
#include "contigs/plainfilters.h"

#include "contigs/passloop.h"

namespace lumoro {

namespace {

// Length as a real, so it compares directly with the real bounds.
template <class C>
double lengthof(const C* c) { return static_cast<double>(c->sequence.size()); }

// The frame shared by every plain filter: one keep rule per pass, passes
// until the count stops falling, then the log word and the number of passes
// that lowered it.
template <class C, class Keep>
std::vector<C*> repeatpasses(const std::vector<C*>& contigpool, const char* word, Keep keep) {
  // keep is captured by reference; the lambda is used only within this call, while keep is still
  // alive.
  return repeatandlog(contigpool, word,
                      [&keep](const std::vector<C*>& current) { return keepandprune(current, keep); });
}

template <class C>
std::vector<C*> removecontigsof(const std::vector<C*>& pool, double lb, double wb) {
  // Both bounds must hold: with lb 100 and wb 5, a contig of 120 letters and weight 4 is dropped.
  return repeatpasses(pool, "round:", [=](const C* c) { return lengthof(c) >= lb && contigweight(c) >= wb; });
}
template <class C>
std::vector<C*> oldremoveerroneousof(const std::vector<C*>& pool, double lb, double wb) {
  // Either bound is enough, so a short contig survives on weight alone.
  return repeatpasses(pool, "round:", [=](const C* c) { return lengthof(c) >= lb || contigweight(c) >= wb; });
}
template <class C>
std::vector<C*> oldremovetipsof(const std::vector<C*>& pool, double lb) {
  // A short contig stays only when it is linked at both sides; a short tip linked at one side or
  // none is dropped.
  return repeatpasses(pool, "round",
                      [=](const C* c) { return lengthof(c) >= lb || (!c->pre.empty() && !c->next.empty()); });
}
template <class C>
std::vector<C*> removeerroneousof(const std::vector<C*>& pool, double lb, double wb) {
  return repeatpasses(pool, "round:", [=](const C* c) { return connectionstays(c, lb, wb); });
}
template <class C>
std::vector<C*> removetipsof(const std::vector<C*>& pool, double lb) {
  return repeatpasses(pool, "round", [=](const C* c) { return tipstays(c, lb); });
}

}  // namespace

std::vector<scontig*> removecontigs(const std::vector<scontig*>& p, double lb, double wb) {
  return removecontigsof(p, lb, wb);
}
std::vector<contig*> removecontigs(const std::vector<contig*>& p, double lb, double wb) {
  return removecontigsof(p, lb, wb);
}
std::vector<scontig*> oldremoveerroneousconnections(const std::vector<scontig*>& p, double lb, double wb) {
  return oldremoveerroneousof(p, lb, wb);
}
std::vector<contig*> oldremoveerroneousconnections(const std::vector<contig*>& p, double lb, double wb) {
  return oldremoveerroneousof(p, lb, wb);
}
std::vector<scontig*> oldremovetips(const std::vector<scontig*>& p, double lb) { return oldremovetipsof(p, lb); }
std::vector<contig*> oldremovetips(const std::vector<contig*>& p, double lb) { return oldremovetipsof(p, lb); }
std::vector<scontig*> removeerroneousconnections(const std::vector<scontig*>& p, double lb, double wb) {
  return removeerroneousof(p, lb, wb);
}
std::vector<contig*> removeerroneousconnections(const std::vector<contig*>& p, double lb, double wb) {
  return removeerroneousof(p, lb, wb);
}
std::vector<scontig*> removetips(const std::vector<scontig*>& p, double lb) { return removetipsof(p, lb); }
std::vector<contig*> removetips(const std::vector<contig*>& p, double lb) { return removetipsof(p, lb); }

}  // namespace lumoro
