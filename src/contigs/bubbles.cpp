#include "contigs/bubbles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "contigs/passloop.h"
#include "contigs/poolupkeep.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "pairs/medianmode.h"
#include "records/distance.h"
#include "records/nodepositions.h"
#include "records/numbers.h"

namespace lumoro {

namespace {

bool bypair(const std::pair<const scontig*, bool>& a, const std::pair<const scontig*, bool>& b) {
  if (a.first != b.first) return a.first->serial < b.first->serial;
  return a.second < b.second;
}

// The sorted neighbour serials of one side, repeats kept.
std::vector<std::uint64_t> neighbours(const std::vector<scontig*>& side) {
  std::vector<std::uint64_t> s;
  s.reserve(side.size());
  for (const scontig* c : side) s.push_back(c->serial);
  std::sort(s.begin(), s.end());
  return s;
}

struct groupkey {
  std::vector<std::uint64_t> a;
  std::vector<std::uint64_t> b;
  bool operator==(const groupkey&) const = default;
};

struct groupkeyhash {
  std::size_t operator()(const groupkey& k) const {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ k.a.size();
    auto mix = [&h](std::uint64_t x) {
      h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    };
    for (auto x : k.a) mix(x);
    mix(0xffffffffffffffffULL);
    for (auto x : k.b) mix(x);
    return static_cast<std::size_t>(h);
  }
};

void fold(scontig* from, scontig* into, bool straight) {
  into->sum = addnumbers(into->sum, from->sum);
  into->weight += from->weight;
  slotlist& pin = *from->nodelist;
  slotlist& pjn = *into->nodelist;
  const std::size_t m = pin.size();
  const std::size_t room = pjn.size();
  // Target positions the receiving list lacks take nothing; the absorbed
  // slot is zeroed all the same (the summed `sum` carries the weight).
  if (straight) {
    for (std::size_t k = 0; k < m; ++k) {
      if (k < room) pjn[k]->weight += pin[k]->weight;
      pin[k]->weight = 0;
    }
  } else {
    for (std::size_t k = m; k-- > 0;) {
      const std::size_t t = m - 1 - k;
      if (t < room) pjn[t]->weight += pin[k]->weight;
      pin[k]->weight = 0;
    }
  }
  from->fresh = false;
}

bool isnonzero(const Value& v) {
  if (v.isnone()) return false;
  if (v.isint()) return v.asint() != 0;
  if (v.isreal()) return v.asreal() != 0.0;
  return v.truth();
}

}  // namespace

std::vector<std::pair<const scontig*, bool>> checkset(const std::vector<scontig*>& p, const flaglist& pd, bool d) {
  std::vector<std::pair<const scontig*, bool>> s;
  s.reserve(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) s.emplace_back(p[i], d ? static_cast<bool>(pd[i]) : !pd[i]);
  std::sort(s.begin(), s.end(), bypair);
  s.erase(std::unique(s.begin(), s.end()), s.end());
  return s;
}

std::optional<bool> contigindistance(const scontig* ca, const scontig* cb, std::int64_t constrain) {
  if (withindistance(ca->sequence, cb->sequence, constrain) &&
      checkset(ca->pre, ca->predirection) == checkset(cb->pre, cb->predirection) &&
      checkset(ca->next, ca->nextdirection) == checkset(cb->next, cb->nextdirection)) {
    return true;
  }
  if (withindistance(ca->sequence, cb->reverse, constrain) &&
      checkset(ca->pre, ca->predirection) == checkset(cb->next, cb->nextdirection, false) &&
      checkset(ca->next, ca->nextdirection) == checkset(cb->pre, cb->predirection, false)) {
    return false;
  }
  return std::nullopt;
}

void mergebubble(const std::vector<scontig*>& pool, std::int64_t constrain) {
  const std::size_t lp = pool.size();
  for (std::size_t i = 0; i + 1 < lp; ++i) {
    for (std::size_t j = i + 1; j < lp; ++j) {
      const std::optional<bool> r = contigindistance(pool[i], pool[j], constrain);
      if (!r) continue;
      fold(pool[i], pool[j], *r);
      break;
    }
  }
}

void fastmergebubble(const std::vector<scontig*>& pool, std::int64_t constrain) {
  if (pool.size() < 2) return;
  std::unordered_map<groupkey, std::size_t, groupkeyhash> index;
  index.reserve(pool.size());
  std::vector<std::vector<scontig*>> groups;
  for (scontig* c : pool) {
    if (c->pre.empty() || c->next.empty()) continue;
    std::vector<std::uint64_t> pretemp = neighbours(c->pre);
    std::vector<std::uint64_t> nexttemp = neighbours(c->next);
    groupkey key = pretemp <= nexttemp ? groupkey{std::move(pretemp), std::move(nexttemp)}
                                       : groupkey{std::move(nexttemp), std::move(pretemp)};
    auto [it, made] = index.try_emplace(std::move(key), groups.size());
    if (made) groups.emplace_back();
    groups[it->second].push_back(c);
  }
  // Groups in the order of their first member in the run.
  for (const auto& g : groups) {
    if (g.size() >= 2) mergebubble(g, constrain);
  }
}

void fastmergebubble_o(const std::vector<scontig*>& pool, std::int64_t constrain) {
  std::vector<scontig*> both, one, none;
  for (scontig* c : pool) {
    if (!c->pre.empty() && !c->next.empty()) {
      both.push_back(c);
    } else if (!c->pre.empty() || !c->next.empty()) {
      one.push_back(c);
    } else {
      none.push_back(c);
    }
  }
  for (const auto* g : {&both, &one, &none}) {
    if (g->size() >= 2) mergebubble(*g, constrain);
  }
}

const std::vector<scontig*>& mergebubble0(const std::vector<scontig*>& pool, std::int64_t) { return pool; }

std::int64_t bubblebound(std::int64_t length) {
  return static_cast<std::int64_t>(std::trunc((1.0 - params().bubbleidentity) * static_cast<double>(length)));
}

nodepool_t& resetreadnode(nodepool_t& nodepool) {
  for (nodeslot*& s : nodepool) {
    if (s->weight != 0 || s->contig == nullptr || !s->index) continue;
    const std::int64_t j = *s->index;
    const slotlist& l = *s->contig->nodelist;
    if (j >= 0 && static_cast<std::size_t>(j) < l.size()) s = l[static_cast<std::size_t>(j)];
  }
  return nodepool;
}

poolpair removebubbles(const std::vector<scontig*>& contigpool, nodepool_t& nodepool, const Value& constrain) {
  std::vector<scontig*> all = contigpool;
  refreshcontig(all);
  std::vector<scontig*> working;
  std::vector<scontig*> setaside;
  const bool aside = isnonzero(constrain);
  if (aside) {
    const double bound = constrain.asreal();
    working.reserve(all.size());
    for (scontig* c : all) {
      (static_cast<double>(c->sequence.size()) >= bound ? setaside : working).push_back(c);
    }
  } else {
    working = std::move(all);
  }
  ssetnodeinfo(working);
  // Equal (length, sum) end up in the reverse of their order in the pool.
  std::reverse(working.begin(), working.end());
  std::stable_sort(working.begin(), working.end(), [](const scontig* a, const scontig* b) {
    if (a->sequence.size() != b->sequence.size()) return a->sequence.size() < b->sequence.size();
    return compareitems(a->sum, b->sum) < 0;
  });
  std::size_t start = 0;
  while (start < working.size()) {
    std::size_t end = start + 1;
    const std::size_t length = working[start]->sequence.size();
    while (end < working.size() && working[end]->sequence.size() == length) ++end;
    if (end - start >= 2) {
      const std::vector<scontig*> run(working.begin() + static_cast<std::ptrdiff_t>(start),
                                      working.begin() + static_cast<std::ptrdiff_t>(end));
      fastmergebubble(run, bubblebound(static_cast<std::int64_t>(length)));
    }
    start = end;
  }
  resetreadnode(nodepool);
  std::vector<scontig*> kept;
  kept.reserve(working.size() + setaside.size());
  for (scontig* c : working) {
    if (c->fresh) kept.push_back(c);
  }
  kept.insert(kept.end(), setaside.begin(), setaside.end());
  return poolpair{prunecontig(kept), &nodepool};
}

poolpair fourceremovebubbles(const std::vector<scontig*>& contigpool, nodepool_t& nodepool, const Value& fraction) {
  std::vector<scontig*> pool = contigpool;
  const std::int64_t i = repeatwhilefalling(pool, [&](const std::vector<scontig*>& current) {
    const std::size_t cl = current.size();
    Value bound = fraction;
    if (isnonzero(fraction)) {
      std::int64_t total = 0;
      for (const scontig* c : current) total += static_cast<std::int64_t>(c->sequence.size());
      if (cl == 0) {
        bound = Value(0);
      } else if (fraction.isint()) {
        bound = Value(static_cast<long long>(floordiv(total * fraction.asint(), static_cast<std::int64_t>(cl))));
      } else {
        bound = Value(static_cast<double>(total) * fraction.asreal() / static_cast<double>(cl));
      }
    }
    return std::move(removebubbles(current, nodepool, bound).contigpool);
  });
  out().print("round", static_cast<long long>(i));
  return poolpair{std::move(pool), &nodepool};
}

}  // namespace lumoro
