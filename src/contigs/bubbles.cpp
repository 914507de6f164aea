/*
 * Merges bubbles, meaning contigs of one length whose sequences lie within a distance bound and
 * whose neighbour sets match on both sides, read the same way or turned. removebubblesof sets
 * aside contigs at or above an optional length bound and sorts the rest by length and then sum. It
 * groups each equal-length run by identical neighbour serial lists. Within each group it folds
 * each contig into the first later match, which drops the absorbed contig. It then repoints the
 * read-end entries whose slot weight was zeroed by the fold, and prunes the kept contigs.
 * fourceremovebubbles repeats this with a bound taken from the mean length.
 */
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

template <class C>
bool bypair(const std::pair<const C*, bool>& a, const std::pair<const C*, bool>& b) {
  // Orders by serial and then by flag, so that sort and unique reduce a side to a set of (contig,
  // direction) pairs.
  if (a.first != b.first) return a.first->serial < b.first->serial;
  return a.second < b.second;
}

// The sorted neighbour serials of one side, repeats kept.
template <class C>
std::vector<std::uint64_t> neighbours(const std::vector<C*>& side) {
  std::vector<std::uint64_t> s;
  s.reserve(side.size());
  for (const C* c : side) s.push_back(c->serial);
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
    // A separator value is mixed in between a and b, so the boundary between the two lists affects
    // the hash.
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

template <class C>
void fold(C* from, C* into, bool straight) {
  // The absorbed contig's sum and contig weight are added to the receiver before the per-slot
  // weights move.
  into->sum = addnumbers(into->sum, from->sum);
  addcontigweight(*into, *from);
  auto& pin = *from->nodelist;
  auto& pjn = *into->nodelist;
  const std::size_t m = pin.size();
  const std::size_t room = pjn.size();
  // Target positions the receiving list lacks take nothing; the absorbed
  // slot is zeroed all the same (the summed `sum` carries the weight).
  if (straight) {
    for (std::size_t k = 0; k < m; ++k) {
      if (k < room) slotweight(pjn[k]) += slotweight(pin[k]);
      slotweight(pin[k]) = 0;
    }
  } else {
    // Turned folding pairs slot k with slot m - 1 - k: for m = 3, slot 0 goes to slot 2 and slot 2
    // goes to slot 0.
    for (std::size_t k = m; k-- > 0;) {
      const std::size_t t = m - 1 - k;
      if (t < room) slotweight(pjn[t]) += slotweight(pin[k]);
      slotweight(pin[k]) = 0;
    }
  }
  // Marking the contig not fresh drops it from the kept list in removebubblesof.
  from->fresh = false;
}

template <class C>
std::vector<std::pair<const C*, bool>> checksetof(const std::vector<C*>& p, const flaglist& pd, bool d) {
  std::vector<std::pair<const C*, bool>> s;
  s.reserve(p.size());
  // With d false each direction flag is inverted, so a turned partner's side compares equal when
  // the orientations match.
  for (std::size_t i = 0; i < p.size(); ++i) s.emplace_back(p[i], d ? static_cast<bool>(pd[i]) : !pd[i]);
  std::sort(s.begin(), s.end(), bypair<C>);
  s.erase(std::unique(s.begin(), s.end()), s.end());
  return s;
}

template <class C>
std::optional<bool> contigindistanceof(const C* ca, const C* cb, std::int64_t constrain) {
  // The same orientation is tested first: true means straight, false means turned (pre against
  // next, with flags flipped), and nullopt means no match.
  if (withindistance(ca->sequence, cb->sequence, constrain) &&
      checksetof(ca->pre, ca->predirection, true) == checksetof(cb->pre, cb->predirection, true) &&
      checksetof(ca->next, ca->nextdirection, true) == checksetof(cb->next, cb->nextdirection, true)) {
    return true;
  }
  if (withindistance(ca->sequence, cb->reverse, constrain) &&
      checksetof(ca->pre, ca->predirection, true) == checksetof(cb->next, cb->nextdirection, false) &&
      checksetof(ca->next, ca->nextdirection, true) == checksetof(cb->pre, cb->predirection, false)) {
    return false;
  }
  return std::nullopt;
}

template <class C>
void mergebubbleof(const std::vector<C*>& pool, std::int64_t constrain) {
  const std::size_t lp = pool.size();
  // Each contig folds only into the first later match. The receiver may fold further on at its own
  // turn and carry the gathered weight along with it.
  for (std::size_t i = 0; i + 1 < lp; ++i) {
    for (std::size_t j = i + 1; j < lp; ++j) {
      const std::optional<bool> r = contigindistanceof(pool[i], pool[j], constrain);
      if (!r) continue;
      fold(pool[i], pool[j], *r);
      break;
    }
  }
}

template <class C>
void fastmergebubbleof(const std::vector<C*>& pool, std::int64_t constrain) {
  if (pool.size() < 2) return;
  std::unordered_map<groupkey, std::size_t, groupkeyhash> index;
  index.reserve(pool.size());
  std::vector<std::vector<C*>> groups;
  for (C* c : pool) {
    // Contigs missing either side are never grouped, so they are never merged here.
    if (c->pre.empty() || c->next.empty()) continue;
    std::vector<std::uint64_t> pretemp = neighbours(c->pre);
    std::vector<std::uint64_t> nexttemp = neighbours(c->next);
    // The smaller list goes first, so a contig and a turned twin with pre and next swapped share
    // one key.
    groupkey key = pretemp <= nexttemp ? groupkey{std::move(pretemp), std::move(nexttemp)}
                                       : groupkey{std::move(nexttemp), std::move(pretemp)};
    // A new key opens a group at the end of the list, which keeps the groups in the order of their
    // first member.
    auto [it, made] = index.try_emplace(std::move(key), groups.size());
    if (made) groups.emplace_back();
    groups[it->second].push_back(c);
  }
  // Groups in the order of their first member in the run.
  for (const auto& g : groups) {
    if (g.size() >= 2) mergebubbleof(g, constrain);
  }
}

template <class C>
readendlist<C>& resetreadnodeof(readendlist<C>& nodepool) {
  for (auto& s : nodepool) {
    // Only nonempty entries whose slot weight is 0 are touched, and those are the slots that fold
    // zeroed.
    if (!s || slotweight(s) != 0) continue;
    const auto* c = slotcontig(s);
    const std::optional<std::int64_t> j = slotindex(s);
    if (c == nullptr || !j) continue;
    const auto& l = *c->nodelist;
    // An index outside the contig's node list leaves the entry unchanged.
    if (*j < 0 || static_cast<std::size_t>(*j) >= l.size()) continue;
    // A node contig's position may hold an snode or a gap slot, which is
    // no read end: the entry then stays.
    if (auto* e = asreadend(l[static_cast<std::size_t>(*j)], s)) s = e;
  }
  return nodepool;
}

template <class C>
basicpoolpair<C> removebubblesof(const std::vector<C*>& contigpool, readendlist<C>& nodepool,
                                 const Value& constrain) {
  std::vector<C*> all = contigpool;
  refreshcontig(all);
  std::vector<C*> working;
  std::vector<C*> setaside;
  const bool aside = constrain.truth();
  // A truthy bound sets aside every contig whose length reaches it; those contigs skip merging and
  // are kept whatever their mark.
  if (aside) {
    const double bound = constrain.asreal();
    working.reserve(all.size());
    for (C* c : all) {
      (static_cast<double>(c->sequence.size()) >= bound ? setaside : working).push_back(c);
    }
  } else {
    working = std::move(all);
  }
  placepool(working);
  // Equal (length, sum) end up in the reverse of their order in the pool.
  std::reverse(working.begin(), working.end());
  // The sort is by length first and then by sum; being stable, it keeps the reversed order among
  // full ties.
  std::stable_sort(working.begin(), working.end(), [](const C* a, const C* b) {
    if (a->sequence.size() != b->sequence.size()) return a->sequence.size() < b->sequence.size();
    return compareitems(a->sum, b->sum) < 0;
  });
  std::size_t start = 0;
  while (start < working.size()) {
    std::size_t end = start + 1;
    const std::size_t length = working[start]->sequence.size();
    while (end < working.size() && working[end]->sequence.size() == length) ++end;
    if (end - start >= 2) {
      const std::vector<C*> run(working.begin() + static_cast<std::ptrdiff_t>(start),
                                working.begin() + static_cast<std::ptrdiff_t>(end));
      // The distance bound comes from the run's length: with bubbleidentity 0.75 and length 100,
      // it is 25.
      fastmergebubbleof(run, bubblebound(static_cast<std::int64_t>(length)));
    }
    start = end;
  }
  // Repointing happens after all runs are merged, so every zeroed slot is seen.
  resetreadnodeof<C>(nodepool);
  std::vector<C*> kept;
  kept.reserve(working.size() + setaside.size());
  for (C* c : working) {
    if (c->fresh) kept.push_back(c);
  }
  kept.insert(kept.end(), setaside.begin(), setaside.end());
  return basicpoolpair<C>{prunecontig(kept), &nodepool};
}

template <class C>
basicpoolpair<C> fourceremovebubblesof(const std::vector<C*>& contigpool, readendlist<C>& nodepool,
                                       const Value& fraction) {
  std::vector<C*> pool = repeatandlog(contigpool, "round", [&](const std::vector<C*>& current) {
    const std::size_t cl = current.size();
    Value bound = fraction;
    // A falsy fraction is passed through unchanged, so no contig is set aside. A truthy one
    // becomes fraction times the mean length, with floor division for integers: a total of 1000
    // over 3 contigs with fraction 2 gives 666.
    if (fraction.truth()) {
      std::int64_t total = 0;
      for (const C* c : current) total += static_cast<std::int64_t>(c->sequence.size());
      if (cl == 0) {
        bound = Value(0);
      } else if (fraction.isint()) {
        bound = Value(static_cast<long long>(floordiv(total * fraction.asint(), static_cast<std::int64_t>(cl))));
      } else {
        bound = Value(static_cast<double>(total) * fraction.asreal() / static_cast<double>(cl));
      }
    }
    // Only the pool is carried from round to round; the node list is the same object each time.
    return std::move(removebubblesof(current, nodepool, bound).contigpool);
  });
  return basicpoolpair<C>{std::move(pool), &nodepool};
}

}  // namespace

std::vector<std::pair<const scontig*, bool>> checkset(const std::vector<scontig*>& p, const flaglist& pd, bool d) {
  return checksetof(p, pd, d);
}

std::optional<bool> contigindistance(const scontig* ca, const scontig* cb, std::int64_t constrain) {
  return contigindistanceof(ca, cb, constrain);
}

void mergebubble(const std::vector<scontig*>& pool, std::int64_t constrain) { mergebubbleof(pool, constrain); }

void fastmergebubble(const std::vector<scontig*>& pool, std::int64_t constrain) {
  fastmergebubbleof(pool, constrain);
}

void fastmergebubble_o(const std::vector<scontig*>& pool, std::int64_t constrain) {
  // Contigs are grouped only by how many sides have links, then each group of two or more is
  // merged pairwise.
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

// Returns the pool unchanged and ignores the bound.
const std::vector<scontig*>& mergebubble0(const std::vector<scontig*>& pool, std::int64_t) { return pool; }

std::int64_t bubblebound(std::int64_t length) {
  // The fractional part is truncated toward zero.
  return static_cast<std::int64_t>(std::trunc((1.0 - params().bubbleidentity) * static_cast<double>(length)));
}

nodepool_t& resetreadnode(nodepool_t& nodepool) { return resetreadnodeof<scontig>(nodepool); }
std::vector<node*>& resetreadnode(std::vector<node*>& nodepool) { return resetreadnodeof<contig>(nodepool); }

poolpair removebubbles(const std::vector<scontig*>& contigpool, nodepool_t& nodepool, const Value& constrain) {
  return removebubblesof(contigpool, nodepool, constrain);
}
nodepoolpair removebubbles(const std::vector<contig*>& contigpool, std::vector<node*>& nodepool,
                           const Value& constrain) {
  return removebubblesof(contigpool, nodepool, constrain);
}

poolpair fourceremovebubbles(const std::vector<scontig*>& contigpool, nodepool_t& nodepool, const Value& fraction) {
  return fourceremovebubblesof(contigpool, nodepool, fraction);
}
nodepoolpair fourceremovebubbles(const std::vector<contig*>& contigpool, std::vector<node*>& nodepool,
                                 const Value& fraction) {
  return fourceremovebubblesof(contigpool, nodepool, fraction);
}

}  // namespace lumoro
