/*
 * Builds mate-pair links between contig ends and reduces each link's gap estimates to one
 * distance. linkmatepair first resets every contig of the pool. It then places both reads of each
 * group of four node records with placepair, finds the facing ends and span with linkbetween, and
 * files one estimate through a linkbook whose index knows only the links added since that reset.
 * setinsertlink and setinsertlink_s later take every contig through keeplinks, replacing each kept
 * entry's estimate list by a distance and compacting dropped links away.
 */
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
  // Fewer records than the reads could supply still pass; with at most two records per read, every
  // group nodepool[i..i+3] has reads 2m and 2m+1 behind it.
  if (nodepool.size() % 4 != 0 || readpool.size() * 2 < nodepool.size())
    throw Error(std::string(step) + ": " + std::to_string(nodepool.size()) +
                " node records do not make four per read pair of " +
                std::to_string(readpool.size()) + " reads");
}

void droplinks(scontig* c) {
  // Swapping with new empty containers releases the memory, which clear() would keep; the distance
  // values become empty lists so later aslist() calls in add find a list.
  std::vector<scontig*>().swap(c->pre);
  flaglist().swap(c->predirection);
  std::vector<scontig*>().swap(c->next);
  flaglist().swap(c->nextdirection);
  c->nextdistance = Value(ValueList{});
  c->predistance = Value(ValueList{});
}

void resetlinks(std::vector<scontig*>& contigpool) {
  for (scontig* c : contigpool) {
    c->fresh = true;
    droplinks(c);
  }
}

namespace {

readplace placeread(const nodeslot* a, const nodeslot* b,
                    const std::unordered_set<const scontig*>& pool, std::int64_t length,
                    std::int64_t k) {
  scontig* c = a->contig;
  // Every failure gives the default readplace, whose null contig marks the read unplaced.
  if (!c || !pool.count(c) || b->contig != c || !a->index || !b->index) return {};
  const std::int64_t first = *a->index, last = *b->index;
  // A whole read's first and last k-mer lie length - k apart, either way round; e.g. a 100-letter
  // read with k = 31 needs positions 69 apart, such as 10 and 79 (forward) or 79 and 10 (reverse).
  if (std::abs(last - first) != length - k) return {};
  return {c, first, last};
}

}  // namespace

pairplace placepair(const nodepool_t& nodepool, const ReadPool& readpool, std::size_t i,
                    const std::unordered_set<const scontig*>& pool, std::int64_t k) {
  const std::size_t m = i / 4;
  pairplace p;
  p.read1 = placeread(nodepool[i], nodepool[i + 1], pool,
                      static_cast<std::int64_t>(readpool[2 * m].size()), k);
  if (p.read1.contig)
    p.read2 = placeread(nodepool[i + 2], nodepool[i + 3], pool,
                        static_cast<std::int64_t>(readpool[2 * m + 1].size()), k);
  return p;
}

matelink linkbetween(const scontig* c1, std::int64_t p1, bool forward1, const scontig* c3,
                     std::int64_t p3, bool forward3, std::int64_t k) {
  // Letters from each read's position to its contig's end side.
  const std::int64_t tail1 = static_cast<std::int64_t>(c1->sequence.size()) + 1 - k - p1;
  // Example: contig length 100, k = 31, p = 10 gives tail 100 + 1 - 31 - 10 = 60; both reads
  // forward with p3 = 5 then give span 65.
  const std::int64_t tail3 = static_cast<std::int64_t>(c3->sequence.size()) + 1 - k - p3;
  if (forward1 && forward3) return {tail1 + p3, true, false, true};
  if (forward1) return {tail1 + tail3 - 1, true, true, false};
  if (!forward3) return {p1 + tail3, false, true, true};
  return {p1 + p3 + 1, false, false, false};
}

namespace {
// Up to this many links a side is scanned; beyond it the index answers.
constexpr std::size_t shortside = 8;
}  // namespace

std::int64_t linkbook::find(scontig* c, bool next, scontig* partner, bool flag) const {
  const auto& side = next ? c->next : c->pre;
  // Short sides are scanned; longer ones trust index_, which add fills for every entry it appends,
  // so it is complete only for sides built entirely by this book.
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
    // The index records the slot the entry is about to take (l1.size() before the push), and each
    // side gets its own one-element list, so the two entries never share storage.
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
  // Example with k_mer = 31: cond is 27; a median of 10 is replaced by the overlap found searching
  // to depth 27, say 20, which then stays; finding none gives 0, which becomes 32 below.
  if (m.asreal() <= static_cast<double>(cond)) {
    const std::int64_t found =
        next ? overlapnext(c, neighbour, flag, cond) : overlappre(c, neighbour, flag, cond);
    m = Value(static_cast<long long>(found));
  }
  const double d = m.asreal();
  // Medians 28 to 31, and 0, become k_mer + 1 = 32; a median of 50 is returned unchanged.
  if ((d > static_cast<double>(cond) && d <= static_cast<double>(k)) || d == 0)
    m = Value(static_cast<long long>(k + 1));
  return m;
}

Value estimatevalue(const Value& insertsize, std::int64_t offset) {
  if (insertsize.isint()) return Value(static_cast<long long>(insertsize.asint() + offset));
  return Value(insertsize.asreal() + static_cast<double>(offset));
}

Value& distancelist(Value& v, const scontig* c) {
  if (!v.islist())
    throw Error("contig of length " + std::to_string(c->sequence.size()) +
                " has no distance list for its links");
  return v;
}

}  // namespace detail

std::vector<scontig*>& linkmatepair(std::vector<scontig*>& contigpool, const nodepool_t& nodepool,
                                    const ReadPool& readpool, const Value& insertsize) {
  if (!insertsize.isnumber()) throw Error("mate-pair links: the insert size is not a number");
  detail::checkpairshape(nodepool, readpool, "mate-pair links");
  // The pool set gives placepair hash lookups; resetlinks must precede any add because the book's
  // index only knows links it made itself.
  const std::unordered_set<const scontig*> contigset(contigpool.begin(), contigpool.end());
  detail::resetlinks(contigpool);
  detail::linkbook book;

  for (std::size_t i = 0; i + 3 < nodepool.size(); i += 4) {
    const std::int64_t k = params().k_mer;
    const detail::pairplace p = detail::placepair(nodepool, readpool, i, contigset, k);
    if (!p.placed()) continue;
    const detail::readplace& r1 = p.read1;
    const detail::readplace& r2 = p.read2;
    // Measured between the reads' outer ends: read 1's first k-mer, read 2's
    // last.
    const detail::matelink link = detail::linkbetween(r1.contig, r1.first, r1.forward(), r2.contig,
                                                      r2.last, r2.forward(), k);
    // Example: both reads forward on one contig give flag true and c1next true, so the link is
    // kept only when read 1's first k-mer lies after read 2's.
    if (r1.contig == r2.contig) {
      // Within one contig only reads that face the same way link it (end to
      // start), and only when read 1 lies beyond read 2 in that direction.
      if (!link.flag) continue;
      if (link.c1next ? !(r1.first > r2.first) : !(r2.first > r1.first)) continue;
    }
    book.add(r1.contig, link.c1next, r2.contig, link.c3next, link.flag,
             detail::estimatevalue(insertsize, 1 - link.span - k));
  }
  return contigpool;
}

}  // namespace lumoro

namespace lumoro {

std::vector<scontig*>& setinsertlink(std::vector<scontig*>& contigpool, const Value& insertsize,
                                     const Value& insertstd) {
  (void)insertsize;
  if (!insertstd.isnumber()) throw Error("scaffold link distances: the insert-size deviation is not a number");
  // insertsize is ignored; the negated deviation is the floor a median must exceed.
  const double condition = -insertstd.asreal();
  for (scontig* c : contigpool) {
    detail::keeplinks(c, [&](const linkside<scontig>& s, std::size_t i) {
      auto& d = s.distances();
      if (!d[i].islist()) throw Error("scaffold link without its gap estimates");
      auto& estimates = d[i].aslist();
      const Value m = medium(estimates);
      const double support = static_cast<double>(estimates.size());
      // The negated comparison also drops a median for which the test is false, such as NaN.
      if (support < detail::supportbound("s_number", params().s_number) || !(m.asreal() > condition))
        return false;
      // The estimate list is replaced by the single distance, which compactside then moves to its
      // kept slot.
      d[i] = detail::linkdistance(c, s.neighbour(i), s.flag(i), s.atnext, m);
      return true;
    });
  }
  return contigpool;
}

std::vector<scontig*>& setinsertlink_s(std::vector<scontig*>& contigpool, const Value& adjust) {
  if (!adjust.isnumber()) throw Error("adjusted link distances: the adjustment is not a number");
  for (scontig* c : contigpool) {
    detail::keeplinks(c, [&](const linkside<scontig>& s, std::size_t i) {
      auto& d = s.distances();
      const double bound = static_cast<double>(params().c_number);
      Value& e = d[i];
      if (e.islist()) {
        if (static_cast<double>(e.aslist().size()) < bound) return false;
        const Value m = medium(e.aslist());
        // Integer arithmetic only when both are integers; e.g. median 120 and adjust 100 give 20,
        // kept because it is above 0.
        Value dist = (m.isint() && adjust.isint())
                         ? Value(static_cast<long long>(m.asint() - adjust.asint()))
                         : Value(m.asreal() - adjust.asreal());
        if (!(dist.asreal() > 0)) return false;
        e = std::move(dist);
        return true;
      }
      if (e.isnumber()) {
        // A number entry at or above c_number becomes distance 1.
        if (!(e.asreal() >= bound)) return false;
        e = Value(1);
        return true;
      }
      throw Error("adjusted link distances: a distance entry is neither a list nor a number");
    });
  }
  return contigpool;
}

}  // namespace lumoro
