#include "pairs/progressiveselection.h"

#include <algorithm>
#include <cstdint>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "output/listings.h"
#include "output/statistics.h"
#include "pairs/mateestimates.h"
#include "pairs/medianmode.h"

namespace lumoro {

namespace {

// One kept link, made once from the side that names it first.
struct candidate {
  std::int64_t support;
  Value distance;
  scontig* a;
  scontig* b;
  bool flag;
};
// One per kept link, all sorted at once: keep it to the distance value and
// three words.
static_assert(sizeof(candidate) <= 72);

// Descending: more support, then the larger distance; equal records by the
// creation order of their contigs, and between the same two contigs the
// true flag first.
bool before(const candidate& x, const candidate& y) {
  if (x.support != y.support) return x.support > y.support;
  if (int c = compareitems(x.distance, y.distance)) return c > 0;
  if (x.a != y.a) return x.a->serial < y.a->serial;
  if (x.b != y.b) return x.b->serial < y.b->serial;
  return x.flag && !y.flag;
}

void trace(const std::vector<scontig*>& contigpool) {
  out().print("trace:");
  stacontig(contigpool);
}

void addlink(std::vector<scontig*>& side, flaglist& flags, Value& distances, scontig* n, bool f,
             const Value& d) {
  side.push_back(n);
  flags.push_back(f);
  distances.aslist().push_back(d);
}

// Removes entry i of one side from its three lists.
void eraseentry(const linkside<scontig>& s, std::size_t i) {
  auto& side = s.contigs();
  auto& flags = s.flags();
  side.erase(side.begin() + static_cast<std::ptrdiff_t>(i));
  flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(i));
  auto& d = s.distances();
  if (i < d.size()) d.erase(d.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

std::vector<scontig*>& prograsivelink(std::vector<scontig*>& contigpool, const Value& insertsize,
                                      const Value& insertstd) {
  (void)insertsize;
  if (!insertstd.isnumber()) throw Error("progressive link selection: the insert-size deviation is not a number");
  trace(contigpool);
  const double drop = -insertstd.asreal();

  // Filter pass: each entry judged by itself (the reciprocal entry holds the
  // same estimates and meets the same fate), kept entries become
  // [support, distance].
  std::int64_t total = 0;
  for (std::size_t j = 0; j < contigpool.size(); ++j) {
    scontig* c = contigpool[j];
    c->id = static_cast<std::int64_t>(j);
    detail::keeplinks(c, [&](const linkside<scontig>& s, std::size_t i) {
      auto& d = s.distances();
      if (!d[i].islist()) throw Error("scaffold link without its gap estimates");
      auto& estimates = d[i].aslist();
      const std::int64_t n = static_cast<std::int64_t>(estimates.size());
      const Value m = medium(estimates);
      if (static_cast<double>(n) < detail::supportbound("s_number", params().s_number) ||
          !(m.asreal() > drop))
        return false;
      Value dist = detail::linkdistance(c, s.neighbour(i), s.flag(i), s.atnext, m);
      // Here everything short of k_mer + 1 is clamped, a real median just
      // above k_mer included (the greedy distances keep that one).
      const std::int64_t k = params().k_mer;
      if (dist.asreal() > static_cast<double>(k) && dist.asreal() < static_cast<double>(k + 1))
        dist = Value(static_cast<long long>(k + 1));
      d[i] = Value(ValueList{Value(static_cast<long long>(n)), std::move(dist)});
      return true;
    });
    total += static_cast<std::int64_t>(c->pre.size() + c->next.size());
  }
  trace(contigpool);
  out().print("total link:", total);

  // Collection: one record per link.
  std::vector<candidate> records;
  records.reserve(static_cast<std::size_t>(total / 2 + 1));
  for (scontig* c : contigpool) {
    auto take = [&](const std::vector<scontig*>& side, const flaglist& flags, Value& distances,
                    bool endside) {
      if (side.empty()) return;
      auto& d = distances.aslist();
      for (std::size_t i = 0; i < side.size(); ++i) {
        scontig* n = side[i];
        const bool f = flags[i];
        const bool make = endside ? (f || c->id < n->id) : (!f && c->id > n->id);
        if (!make) continue;
        const auto& sg = d[i].aslist();
        records.push_back({sg[0].asint(), sg[1], c, n, f});
      }
    };
    take(c->next, c->nextdirection, c->nextdistance, true);
    take(c->pre, c->predirection, c->predistance, false);
  }
  std::stable_sort(records.begin(), records.end(), before);
  out().print("half link:", static_cast<std::int64_t>(records.size()));

  for (scontig* c : contigpool) detail::droplinks(c);

  // Rebuild, best first, wherever both ends are free.
  std::int64_t used = 0;
  for (const candidate& r : records) {
    scontig* a = r.a;
    scontig* b = r.b;
    if (r.flag) {
      if (!a->next.empty() || !b->pre.empty()) continue;
      addlink(a->next, a->nextdirection, a->nextdistance, b, true, r.distance);
      addlink(b->pre, b->predirection, b->predistance, a, true, r.distance);
    } else if (a->id < b->id) {
      if (!a->next.empty() || !b->next.empty()) continue;
      addlink(a->next, a->nextdirection, a->nextdistance, b, false, r.distance);
      addlink(b->next, b->nextdirection, b->nextdistance, a, false, r.distance);
    } else {
      if (!a->pre.empty() || !b->pre.empty()) continue;
      addlink(a->pre, a->predirection, a->predistance, b, false, r.distance);
      addlink(b->pre, b->predirection, b->predistance, a, false, r.distance);
    }
    ++used;
  }
  out().print("use", used, "links");
  trace(contigpool);
  return contigpool;
}

std::vector<scontig*>& setprograsivelink(std::vector<scontig*>& contigpool) {
  // Filter and support totals.
  for (scontig* c : contigpool) {
    std::int64_t totalsupport = 0;
    detail::keeplinks(c, [&](const linkside<scontig>& s, std::size_t i) {
      auto& d = s.distances();
      if (!d[i].islist()) throw Error("scaffold link without its gap estimates");
      const auto n = static_cast<std::int64_t>(d[i].aslist().size());
      if (static_cast<double>(n) < detail::supportbound("s_number", params().s_number)) return false;
      totalsupport += n;
      return true;
    });
    c->id = totalsupport;
  }
  std::stable_sort(contigpool.begin(), contigpool.end(),
                   [](const scontig* a, const scontig* b) { return a->id > b->id; });
  out().print("trace:");
  stacontig(contigpool);
  showcontigstructure(contigpool);

  auto support = [](const Value& distances, std::size_t i) {
    return static_cast<std::int64_t>(distances.aslist()[i].aslist().size());
  };
  for (scontig* x : contigpool) {
    for (const bool next : {false, true}) {
      const linkside<scontig> s = sideof(x, next);
      const auto& side = s.contigs();
      const Value& distances = s.distancevalue();
      const std::size_t m = side.size();
      if (m <= 1) continue;
      std::size_t best = 0;
      for (std::size_t i = 1; i < m; ++i)
        if (support(distances, i) > support(distances, best)) best = i;
      for (std::size_t i = m; i-- > 0;) {
        if (i == best || i >= side.size()) continue;
        scontig* y = side[i];
        const bool f = s.flag(i);
        // The reciprocal entry: start side true <-> Y's end side true, end
        // side true <-> Y's start side true, false flags on the same side.
        const linkside<scontig> r = reciprocalside(y, next, f);
        const std::int64_t j = findpair(r.contigs(), r.flags(), x, f);
        if (j >= 0) eraseentry(r, static_cast<std::size_t>(j));
        // Only a link of X to itself with a false flag (which no mate-pair
        // pass makes) could have shortened this side already.
        if (i < side.size()) eraseentry(s, i);
      }
    }
  }
  return contigpool;
}

}  // namespace lumoro
