/*
 * Removes tips and erroneous connections from a contig pool with bounds recomputed on every pass.
 * Each pass measures the pool and marks every contig in `fresh` as kept or dropped. It then
 * spares, at each contig end, the strongest of two or more weak neighbours, and hands the kept
 * contigs to keepandprune. filterframe repeats one filter while the count falls. fourceremoveof
 * cycles tips then erroneous connections. The older step forms share the same stays-tests but have
 * no sparing.
 */
#include "contigs/adaptivefilters.h"

#include <cstdint>
#include <unordered_set>

#include "contigs/passloop.h"
#include "contigs/plainfilters.h"
#include "control/output.h"
#include "control/parameters.h"

namespace lumoro {

namespace {

template <class C>
std::int64_t lengthof(const C* c) { return static_cast<std::int64_t>(c->sequence.size()); }
template <class C>
double sumof(const C* c) { return c->sum.asreal(); }

// Pool totals a pass derives its bounds from.
struct totals {
  double length = 0;    // sum of the lengths
  double positions = 0; // k-mer positions: sum of (length - (k_mer - 1))
  double weight = 0;    // sum of the sums
};

template <class C>
totals measure(const std::vector<C*>& pool, std::int64_t kmm) {
  totals t;
  std::int64_t length = 0;
  std::int64_t positions = 0;
  for (const C* c : pool) {
    length += lengthof(c);
    positions += lengthof(c) - kmm;
    t.weight += sumof(c);
  }
  t.length = static_cast<double>(length);
  t.positions = static_cast<double>(positions);
  return t;
}

// The weak neighbours of one end, spared by the filter's order: the first
// in descending key order, equal keys standing in reverse list order, is
// the last entry whose key is not below every earlier best.
template <class C, class Weak, class Key>
C* strongestweak(const std::vector<C*>& side, Weak weak, Key key) {
  // The neighbour that replaces best is the later one whenever its key is not lower, so among
  // equal top keys the last listed wins. For keys 5, 7, 7, the third neighbour is chosen.
  C* best = nullptr;
  std::size_t count = 0;
  for (C* n : side) {
    if (!weak(n)) continue;
    ++count;
    if (best == nullptr || !(key(n) < key(best))) best = n;
  }
  // A single weak neighbour is not spared; sparing happens only when an end has two or more.
  return count > 1 ? best : nullptr;
}

struct tipkey {
  std::int64_t length;
  double weight;
  // Compared by length first, with weight breaking ties.
  bool operator<(const tipkey& o) const {
    return length < o.length || (length == o.length && weight < o.weight);
  }
};
struct errkey {
  double sum;
  double weight;
  bool operator<(const errkey& o) const { return sum < o.sum || (sum == o.sum && weight < o.weight); }
};

template <class C, class Pass>
std::vector<C*> filterframe(const std::vector<C*>& contigpool, const char* opening, Pass pass) {
  std::vector<C*> pool = contigpool;
  // The log gets the count at the start, then the count at the end and the pass counter that
  // repeatwhilefalling returns.
  out().print(opening, static_cast<long long>(pool.size()));
  const std::int64_t i = repeatwhilefalling(pool, pass);
  out().print("number contig", static_cast<long long>(pool.size()));
  out().print("round", static_cast<long long>(i));
  return pool;
}

template <class C>
std::vector<C*> tippass(const std::vector<C*>& pool, std::size_t cl, double fraction) {
  // With kmm 0, positions equals length; only the length total is used here.
  const totals t = measure(pool, 0);
  double bound = 0;
  // A fraction of 0 gives a fixed bound of 2 * k_mer. An empty pool (cl 0) gives bound 0.
  // Otherwise the bound is fraction times the mean length: a total of 300 over 3 contigs with
  // fraction 0.5 gives 50.
  if (fraction == 0) {
    bound = static_cast<double>(2 * params().k_mer);
  } else if (cl != 0) {
    bound = t.length * fraction / static_cast<double>(cl);
  }
  // Every contig is marked before any sparing, so the weak test sees the marks of the whole pool.
  for (C* c : pool) c->fresh = tipstays(c, bound);
  auto weak = [](const C* n) { return !n->fresh; };
  auto key = [](const C* n) { return tipkey{lengthof(n), contigweight(n)}; };
  for (C* c : pool) {
    // A spared contig becomes fresh and so stops being weak at the ends examined later, unlike in
    // errpass.
    if (C* s = strongestweak(c->pre, weak, key)) s->fresh = true;
    if (C* s = strongestweak(c->next, weak, key)) s->fresh = true;
  }
  return keepandprune(pool, [](const C* c) { return c->fresh; });
}

template <class C>
std::vector<C*> errpass(const std::vector<C*>& pool, std::size_t cl, double fraction1,
                              double fraction2, std::int64_t kmm) {
  const totals t = measure(pool, kmm);
  double lbound = 0;
  double wbound = 0;
  // A nonzero positions total means the pool is not empty, so cl (the pool size, as its callers
  // pass it) is not 0 in the last branch.
  if (t.positions == 0) {
    lbound = 0;
    wbound = 0;
  } else if (fraction1 == 0 && fraction2 == 0) {
    lbound = static_cast<double>(2 * params().k_mer);
    wbound = static_cast<double>(params().c_number);
  } else {
    lbound = t.length * fraction1 / static_cast<double>(cl);
    // The weight bound is fraction2 times the coverage per k-mer position: a weight of 600 over
    // 200 positions with fraction2 0.5 gives 3 × 0.5 = 1.5.
    wbound = t.weight * fraction2 / t.positions;
  }
  // Marks: fresh false is 0, fresh true is 1, and fresh true with the record
  // in `spared` is 2 (spared, and still weak for later ends).
  std::unordered_set<const C*> spared;
  for (C* c : pool) c->fresh = connectionstays(c, lbound, wbound);
  // Spared contigs stay weak, so one contig can be picked again at another end.
  auto weak = [&spared](const C* n) { return !n->fresh || spared.count(n) != 0; };
  auto key = [](const C* n) { return errkey{sumof(n), contigweight(n)}; };
  for (C* c : pool) {
    // The pre end and the next end are examined separately, and each can spare its own neighbour.
    for (auto* side : {&c->pre, &c->next}) {
      if (C* s = strongestweak(*side, weak, key)) {
        s->fresh = true;
        spared.insert(s);
      }
    }
  }
  return keepandprune(pool, [](const C* c) { return c->fresh; });
}

// Earlier steps: bounds always from the pool, no sparing.
template <class C>
std::vector<C*> oldtipstep(const std::vector<C*>& pool, std::size_t n, double fraction) {
  const totals t = measure(pool, 0);
  // Unlike tippass, a fraction of 0 here yields a bound of 0 rather than 2 * k_mer.
  const double bound = n != 0 ? t.length * fraction / static_cast<double>(n) : 0.0;
  return keepandprune(pool, [bound](const C* c) { return tipstays(c, bound); });
}

template <class C>
std::vector<C*> olderrstep(const std::vector<C*>& pool, std::size_t n, double fraction1,
                                 double fraction2, std::int64_t kmm) {
  const totals t = measure(pool, kmm);
  double lbound = 0;
  double wbound = 0;
  // An empty pool, or one without k-mer positions, leaves both bounds at 0.
  if (t.positions != 0) {
    lbound = t.length * fraction1 / static_cast<double>(n);
    wbound = t.weight * fraction2 / t.positions;
  }
  return keepandprune(pool, [lbound, wbound](const C* c) { return connectionstays(c, lbound, wbound); });
}

}  // namespace

namespace {

template <class C>
std::vector<C*> fourceremovetipsof(const std::vector<C*>& contigpool, double fraction) {
  return filterframe(contigpool, "remove tips: number contig",
                     [fraction](const std::vector<C*>& pool) {
                       return tippass(pool, pool.size(), fraction);
                     });
}

template <class C>
std::vector<C*> fourceremoveerroneousof(const std::vector<C*>& contigpool, double fraction1,
                                        double fraction2) {
  const std::int64_t kmm = params().k_mer - 1;
  return filterframe(contigpool, "remove erroneous connections: number contig",
                     [=](const std::vector<C*>& pool) {
                       return errpass(pool, pool.size(), fraction1, fraction2, kmm);
                     });
}

template <class C>
basicpoolpair<C> fourceremoveof(const std::vector<C*>& contigpool, readendlist<C>& nodepool,
                                double fraction1, double fraction2) {
  // Each cycle runs the full tip filter and then the full erroneous-connection filter on its
  // result, with fraction1 serving both.
  std::vector<C*> pool = repeatandlog(contigpool, "round:", [=](const std::vector<C*>& current) {
    return fourceremoveerroneousof(fourceremovetipsof(current, fraction1), fraction1, fraction2);
  });
  // The node list is handed back untouched, beside the filtered pool.
  return basicpoolpair<C>{std::move(pool), &nodepool};
}

}  // namespace

std::vector<scontig*> fourceremovetips(const std::vector<scontig*>& contigpool, double fraction) {
  return fourceremovetipsof(contigpool, fraction);
}
std::vector<contig*> fourceremovetips(const std::vector<contig*>& contigpool, double fraction) {
  return fourceremovetipsof(contigpool, fraction);
}

std::vector<scontig*> fourceremoveerroneousconnections(const std::vector<scontig*>& contigpool,
                                                       double fraction1, double fraction2) {
  return fourceremoveerroneousof(contigpool, fraction1, fraction2);
}
std::vector<contig*> fourceremoveerroneousconnections(const std::vector<contig*>& contigpool,
                                                      double fraction1, double fraction2) {
  return fourceremoveerroneousof(contigpool, fraction1, fraction2);
}

poolpair fourceremove(const std::vector<scontig*>& contigpool, nodepool_t& nodepool, double fraction1,
                      double fraction2) {
  return fourceremoveof(contigpool, nodepool, fraction1, fraction2);
}
nodepoolpair fourceremove(const std::vector<contig*>& contigpool, std::vector<node*>& nodepool,
                          double fraction1, double fraction2) {
  return fourceremoveof(contigpool, nodepool, fraction1, fraction2);
}

std::vector<scontig*> fourceremovetips_o(const std::vector<scontig*>& contigpool, double fraction) {
  return repeatandlog(contigpool, "round", [fraction](const std::vector<scontig*>& pool) {
    return oldtipstep(pool, pool.size(), fraction);
  });
}

std::vector<scontig*> fourceremoveerroneousconnections_o(const std::vector<scontig*>& contigpool,
                                                         double fraction1, double fraction2) {
  const std::int64_t kmm = params().k_mer - 1;
  return repeatandlog(contigpool, "round:", [=](const std::vector<scontig*>& pool) {
    return olderrstep(pool, pool.size(), fraction1, fraction2, kmm);
  });
}

std::vector<scontig*> fourceprune(const std::vector<scontig*>& contigpool, double fraction1, double fraction2) {
  const std::int64_t kmm = params().k_mer - 1;
  return repeatandlog(contigpool, "round:", [=](const std::vector<scontig*>& pool) {
    std::vector<scontig*> afterTips = oldtipstep(pool, pool.size(), fraction1);
    // The erroneous-connection step divides its length total by the tip step's survivor count, not
    // by the pass's starting size.
    const std::size_t n = afterTips.size();
    return olderrstep(afterTips, n, fraction1, fraction2, kmm);
  });
}

}  // namespace lumoro
