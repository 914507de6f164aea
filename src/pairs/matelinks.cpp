#include "pairs/matelinks.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "control/errors.h"
#include "control/texts.h"
#include "control/parameters.h"
#include "pairs/endchecks.h"
#include "pairs/mateestimates.h"
#include "pairs/medianmode.h"

namespace lumoro {

namespace detail {

void checkpairshape(const nodepool_t& nodepool, const ReadPool& readpool, const char* step) {
  if (nodepool.size() % 4 != 0 || readpool.size() * 2 < nodepool.size())
    throw Error(std::string(step) + ": " + std::to_string(nodepool.size()) +
                " node records do not make four per read pair of " +
                std::to_string(readpool.size()) + " reads");
}

void resetlinks(std::vector<scontig*>& contigpool) {
  for (scontig* c : contigpool) {
    c->fresh = true;
    std::vector<scontig*>().swap(c->pre);
    flaglist().swap(c->predirection);
    std::vector<scontig*>().swap(c->next);
    flaglist().swap(c->nextdirection);
    c->nextdistance = Value(ValueList{});
    c->predistance = Value(ValueList{});
  }
}

namespace {
// Up to this many links a side is scanned; beyond it the index answers.
constexpr std::size_t shortside = 8;
}  // namespace

std::int64_t linkbook::find(scontig* c, bool next, scontig* partner, bool flag) const {
  const auto& side = next ? c->next : c->pre;
  if (side.size() <= shortside) return findpair(side, next ? c->nextdirection : c->predirection, partner, flag);
  const auto it = index_.find(key{c, partner, (next ? 2u : 0u) | (flag ? 1u : 0u)});
  return it == index_.end() ? -1 : static_cast<std::int64_t>(it->second);
}

void linkbook::add(scontig* c1, bool c1next, scontig* c3, bool c3next, bool flag, const Value& estimate) {
  auto& l1 = c1next ? c1->next : c1->pre;
  auto& f1 = c1next ? c1->nextdirection : c1->predirection;
  auto& d1 = (c1next ? c1->nextdistance : c1->predistance).aslist();
  auto& l3 = c3next ? c3->next : c3->pre;
  auto& f3 = c3next ? c3->nextdirection : c3->predirection;
  auto& d3 = (c3next ? c3->nextdistance : c3->predistance).aslist();
  const std::int64_t j = find(c1, c1next, c3, flag);
  if (j == -1) {
    index_.emplace(key{c1, c3, (c1next ? 2u : 0u) | (flag ? 1u : 0u)}, l1.size());
    l1.push_back(c3);
    f1.push_back(flag);
    d1.push_back(Value(ValueList{estimate}));
    index_.emplace(key{c3, c1, (c3next ? 2u : 0u) | (flag ? 1u : 0u)}, l3.size());
    l3.push_back(c1);
    f3.push_back(flag);
    d3.push_back(Value(ValueList{estimate}));
    return;
  }
  d1[static_cast<std::size_t>(j)].aslist().push_back(estimate);
  const std::int64_t k = find(c3, c3next, c1, flag);
  // Both halves are made together in this pass, so the reciprocal entry is
  // there; a pool that broke that is refused rather than indexed at -1.
  if (k == -1) throw Error("mate-pair link without its reciprocal entry");
  d3[static_cast<std::size_t>(k)].aslist().push_back(estimate);
}

double supportbound(const char* name, const Value& v) {
  if (!v.isnumber())
    throw Error(std::string("link support: ") + name + " is " + totext(v) + ", not one number");
  return v.asreal();
}

Value linkdistance(scontig* c, scontig* neighbour, bool flag, bool next, Value m) {
  const std::int64_t k = params().k_mer;
  const std::int64_t cond = k - 4;
  if (m.asreal() <= static_cast<double>(cond)) {
    const std::int64_t found =
        next ? overlapnext(c, neighbour, flag, cond) : overlappre(c, neighbour, flag, cond);
    m = Value(static_cast<long long>(found));
  }
  const double d = m.asreal();
  if ((d > static_cast<double>(cond) && d <= static_cast<double>(k)) || d == 0)
    m = Value(static_cast<long long>(k + 1));
  return m;
}

Value estimatevalue(const Value& insertsize, std::int64_t offset) {
  if (insertsize.isint()) return Value(static_cast<long long>(insertsize.asint() + offset));
  return Value(insertsize.asreal() + static_cast<double>(offset));
}

}  // namespace detail

namespace {

// Keeps the links of one side for which `keep(i)` holds, in their order,
// with the distance entry that `keep` left at index i: one compaction pass,
// where removing entries one by one would shift the side once per removal.
template <class Keep>
void filterside(std::vector<scontig*>& side, flaglist& flags, Value& distances, Keep keep) {
  auto& d = distances.aslist();
  if (flags.size() != side.size() || d.size() != side.size())
    throw Error("link side of " + std::to_string(side.size()) + " links with " +
                std::to_string(flags.size()) + " flags and " + std::to_string(d.size()) +
                " distance entries");
  std::size_t kept = 0;
  for (std::size_t i = 0; i < side.size(); ++i) {
    if (!keep(i)) continue;
    side[kept] = side[i];
    flags[kept] = flags[i];
    if (kept != i) d[kept] = std::move(d[i]);
    ++kept;
  }
  side.resize(kept);
  flags.resize(kept);
  d.resize(kept);
}

Value& distancelist(Value& v, const scontig* c) {
  if (!v.islist())
    throw Error("contig of length " + std::to_string(c->sequence.size()) +
                " has no distance list for its links");
  return v;
}

}  // namespace

std::vector<scontig*>& linkmatepair(std::vector<scontig*>& contigpool, const nodepool_t& nodepool,
                                    const ReadPool& readpool, const Value& insertsize) {
  if (!insertsize.isnumber()) throw Error("mate-pair links: the insert size is not a number");
  detail::checkpairshape(nodepool, readpool, "mate-pair links");
  const std::unordered_set<const scontig*> contigset(contigpool.begin(), contigpool.end());
  detail::resetlinks(contigpool);
  detail::linkbook book;

  for (std::size_t i = 0; i + 3 < nodepool.size(); i += 4) {
    const std::size_t m = i / 4;
    const std::int64_t k = params().k_mer;
    const nodeslot* e1 = nodepool[i];
    const nodeslot* e2 = nodepool[i + 1];
    scontig* c1 = e1->contig;
    if (!c1 || !contigset.count(c1) || e2->contig != c1 || !e1->index || !e2->index) continue;
    const std::int64_t cp1 = *e1->index, cp2 = *e2->index;
    const std::int64_t len1 = static_cast<std::int64_t>(readpool[2 * m].size());
    if (std::abs(cp2 - cp1) != len1 - k) continue;
    const std::int64_t temp12 = cp2 - cp1;

    const nodeslot* e3 = nodepool[i + 2];
    const nodeslot* e4 = nodepool[i + 3];
    scontig* c3 = e3->contig;
    if (!c3 || !contigset.count(c3) || e4->contig != c3 || !e3->index || !e4->index) continue;
    const std::int64_t cp3 = *e3->index, cp4 = *e4->index;
    const std::int64_t len2 = static_cast<std::int64_t>(readpool[2 * m + 1].size());
    if (std::abs(cp4 - cp3) != len2 - k) continue;
    const std::int64_t temp34 = cp4 - cp3;

    const std::int64_t cl1 = static_cast<std::int64_t>(c1->sequence.size()) + 1 - k - cp1;
    const std::int64_t cl4 = static_cast<std::int64_t>(c3->sequence.size()) + 1 - k - cp4;
    const bool same = c1 == c3;
    std::int64_t span;
    bool c1next, c3next, flag;
    if (temp12 > 0 && temp34 > 0) {  // forward / forward: end of c1, start of c3
      if (same && !(cp1 > cp3)) continue;
      span = cl1 + cp4;
      c1next = true, c3next = false, flag = true;
    } else if (temp12 > 0) {  // forward / reverse: the two ends
      if (same) continue;
      span = cl1 + cl4 - 1;
      c1next = true, c3next = true, flag = false;
    } else if (temp34 <= 0) {  // reverse / reverse: start of c1, end of c3
      if (same && !(cp3 > cp1)) continue;
      span = cp1 + cl4;
      c1next = false, c3next = true, flag = true;
    } else {  // reverse / forward: the two starts
      if (same) continue;
      span = cp1 + cp4 + 1;
      c1next = false, c3next = false, flag = false;
    }
    book.add(c1, c1next, c3, c3next, flag, detail::estimatevalue(insertsize, 1 - span - k));
  }
  return contigpool;
}

}  // namespace lumoro

namespace lumoro {

std::vector<scontig*>& setinsertlink(std::vector<scontig*>& contigpool, const Value& insertsize,
                                     const Value& insertstd) {
  (void)insertsize;
  if (!insertstd.isnumber()) throw Error("scaffold link distances: the insert-size deviation is not a number");
  const double condition = -insertstd.asreal();
  for (scontig* c : contigpool) {
    for (const bool next : {false, true}) {
      auto& side = next ? c->next : c->pre;
      auto& flags = next ? c->nextdirection : c->predirection;
      Value& distances = distancelist(next ? c->nextdistance : c->predistance, c);
      auto& d = distances.aslist();
      filterside(side, flags, distances, [&](std::size_t i) {
        if (!d[i].islist()) throw Error("scaffold link without its gap estimates");
        auto& estimates = d[i].aslist();
        const Value m = medium(estimates);
        const double support = static_cast<double>(estimates.size());
        if (support < detail::supportbound("s_number", params().s_number) || !(m.asreal() > condition))
          return false;
        d[i] = detail::linkdistance(c, side[i], flags[i], next, m);
        return true;
      });
    }
  }
  return contigpool;
}

std::vector<scontig*>& setinsertlink_s(std::vector<scontig*>& contigpool, const Value& adjust) {
  if (!adjust.isnumber()) throw Error("adjusted link distances: the adjustment is not a number");
  for (scontig* c : contigpool) {
    for (const bool next : {false, true}) {
      auto& side = next ? c->next : c->pre;
      auto& flags = next ? c->nextdirection : c->predirection;
      Value& distances = distancelist(next ? c->nextdistance : c->predistance, c);
      auto& d = distances.aslist();
      filterside(side, flags, distances, [&](std::size_t i) {
        const double bound = static_cast<double>(params().c_number);
        Value& e = d[i];
        if (e.islist()) {
          if (static_cast<double>(e.aslist().size()) < bound) return false;
          const Value m = medium(e.aslist());
          Value dist = (m.isint() && adjust.isint())
                           ? Value(static_cast<long long>(m.asint() - adjust.asint()))
                           : Value(m.asreal() - adjust.asreal());
          if (!(dist.asreal() > 0)) return false;
          e = std::move(dist);
          return true;
        }
        if (e.isnumber()) {
          if (!(e.asreal() >= bound)) return false;
          e = Value(1);
          return true;
        }
        throw Error("adjusted link distances: a distance entry is neither a list nor a number");
      });
    }
  }
  return contigpool;
}

}  // namespace lumoro
