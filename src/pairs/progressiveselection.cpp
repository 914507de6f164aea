#include "pairs/progressiveselection.h"

#include <algorithm>
#include <cstdint>
#include <string>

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

ValueList& entries(Value& v, const scontig* c) {
  if (!v.islist())
    throw Error("contig of length " + std::to_string(c->sequence.size()) +
                " has no distance list for its links");
  return v.aslist();
}

void addlink(std::vector<scontig*>& side, flaglist& flags, Value& distances, scontig* n, bool f,
             const Value& d) {
  side.push_back(n);
  flags.push_back(f);
  distances.aslist().push_back(d);
}

// Removes entry i of one side from its three lists.
void eraseat(std::vector<scontig*>& side, flaglist& flags, Value& distances, std::size_t i) {
  side.erase(side.begin() + static_cast<std::ptrdiff_t>(i));
  flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(i));
  auto& d = distances.aslist();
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
    for (const bool next : {false, true}) {
      auto& side = next ? c->next : c->pre;
      auto& flags = next ? c->nextdirection : c->predirection;
      Value& distances = next ? c->nextdistance : c->predistance;
      auto& d = entries(distances, c);
      if (flags.size() != side.size() || d.size() != side.size())
        throw Error("link side of " + std::to_string(side.size()) + " links with " +
                    std::to_string(flags.size()) + " flags and " + std::to_string(d.size()) +
                    " distance entries");
      std::size_t kept = 0;
      for (std::size_t i = 0; i < side.size(); ++i) {
        if (!d[i].islist()) throw Error("scaffold link without its gap estimates");
        auto& estimates = d[i].aslist();
        const std::int64_t s = static_cast<std::int64_t>(estimates.size());
        const Value m = medium(estimates);
        if (static_cast<double>(s) < detail::supportbound("s_number", params().s_number) ||
            !(m.asreal() > drop))
          continue;
        d[i] = Value(ValueList{Value(static_cast<long long>(s)),
                               detail::linkdistance(c, side[i], flags[i], next, m)});
        side[kept] = side[i];
        flags[kept] = flags[i];
        if (kept != i) d[kept] = std::move(d[i]);
        ++kept;
      }
      side.resize(kept);
      flags.resize(kept);
      d.resize(kept);
      total += static_cast<std::int64_t>(kept);
    }
  }
  trace(contigpool);
  out().print("total link:", total);

  // Collection: one record per link.
  std::vector<candidate> records;
  records.reserve(static_cast<std::size_t>(total / 2 + 1));
  for (scontig* c : contigpool) {
    auto take = [&](const std::vector<scontig*>& side, const flaglist& flags, Value& distances,
                    bool endside) {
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

  for (scontig* c : contigpool) {
    std::vector<scontig*>().swap(c->pre);
    flaglist().swap(c->predirection);
    std::vector<scontig*>().swap(c->next);
    flaglist().swap(c->nextdirection);
    c->nextdistance = Value(ValueList{});
    c->predistance = Value(ValueList{});
  }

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
    for (const bool next : {false, true}) {
      auto& side = next ? c->next : c->pre;
      auto& flags = next ? c->nextdirection : c->predirection;
      Value& distances = next ? c->nextdistance : c->predistance;
      auto& d = entries(distances, c);
      if (flags.size() != side.size() || d.size() != side.size())
        throw Error("link side of " + std::to_string(side.size()) + " links with " +
                    std::to_string(flags.size()) + " flags and " + std::to_string(d.size()) +
                    " distance entries");
      std::size_t kept = 0;
      for (std::size_t i = 0; i < side.size(); ++i) {
        if (!d[i].islist()) throw Error("scaffold link without its gap estimates");
        const auto n = static_cast<std::int64_t>(d[i].aslist().size());
        if (static_cast<double>(n) < detail::supportbound("s_number", params().s_number)) continue;
        totalsupport += n;
        side[kept] = side[i];
        flags[kept] = flags[i];
        if (kept != i) d[kept] = std::move(d[i]);
        ++kept;
      }
      side.resize(kept);
      flags.resize(kept);
      d.resize(kept);
    }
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
      auto& side = next ? x->next : x->pre;
      auto& flags = next ? x->nextdirection : x->predirection;
      Value& distances = next ? x->nextdistance : x->predistance;
      const std::size_t m = side.size();
      if (m <= 1) continue;
      std::size_t best = 0;
      for (std::size_t i = 1; i < m; ++i)
        if (support(distances, i) > support(distances, best)) best = i;
      for (std::size_t i = m; i-- > 0;) {
        if (i == best || i >= side.size()) continue;
        scontig* y = side[i];
        const bool f = flags[i];
        // The reciprocal entry: start side true <-> Y's end side true, end
        // side true <-> Y's start side true, false flags on the same side.
        const bool ynext = next ? !f : f;
        auto& yside = ynext ? y->next : y->pre;
        auto& yflags = ynext ? y->nextdirection : y->predirection;
        Value& ydistances = ynext ? y->nextdistance : y->predistance;
        const std::int64_t j = findpair(yside, yflags, x, f);
        if (j >= 0) eraseat(yside, yflags, ydistances, static_cast<std::size_t>(j));
        // Only a link of X to itself with a false flag (which no mate-pair
        // pass makes) could have shortened this side already.
        if (i < side.size()) eraseat(side, flags, distances, i);
      }
    }
  }
  return contigpool;
}

}  // namespace lumoro
