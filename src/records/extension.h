#pragma once
// The extension of a contig by the neighbour at one of its ends, written once
// for both contig kinds (scontig, contig); only the gap slot differs, and it
// comes from the record's own makegap().
//
// Cost: the partner's letters and node references are added at the growing
// end of seqtext / bilist, which grow at either end in amortised time
// proportional to what is added, and the partner's far-side link lists are
// moved, not copied. So a chain of joins costs about the total length of the
// partners, whatever the length of the growing contig.
//
// closegrown ends every walk that grows contigs by extension (merging,
// read-bridge and scaffold joining, chain fusing): the root is closed and
// weighed.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "control/errors.h"
#include "control/parameters.h"
#include "records/contiglink.h"
#include "records/numbers.h"

namespace lumoro::detail {

// The partner that an extension at this side would absorb: the side holds
// one link, the partner's facing side holds one, and the partner is not C
// itself. nullptr when the extension would decline.
template <class C, bool Next>
C* absorbable(const C& c) {
  const auto& side = Next ? c.next : c.pre;
  const auto& sideflags = Next ? c.nextdirection : c.predirection;
  if (side.size() != 1 || sideflags.empty()) return nullptr;
  C* p = side[0];
  const bool f = sideflags[0];
  const auto& facing = Next ? (f ? p->pre : p->next) : (f ? p->next : p->pre);
  return facing.size() == 1 && p != &c ? p : nullptr;
}

// Re-point: hand the neighbours on this side over from `current` to C.
// A neighbour without the back link is left as it is.
template <class C, bool Next>
void repointside(C& c, C* current, bool samedirection) {
  auto& side = Next ? c.next : c.pre;
  auto& sideflags = Next ? c.nextdirection : c.predirection;
  for (std::size_t i = 0; i < side.size() && i < sideflags.size(); ++i) {
    C* x = side[i];
    const bool g = sideflags[i];
    if (x == current && current != &c) {
      // The absorbed partner linked to itself on the side C took over. With
      // reciprocal links that can only be a hairpin (that end joined to
      // itself reverse-complemented), the one link that is its own back
      // link: it is now C's end joined to itself. Its flag was negated with
      // the rest when the partner came in reversed; a hairpin's is false.
      side[i] = &c;
      sideflags[i] = false;
      continue;
    }
    auto& xl = Next ? (g ? x->pre : x->next) : (g ? x->next : x->pre);
    auto& xf = Next ? (g ? x->predirection : x->nextdirection)
                    : (g ? x->nextdirection : x->predirection);
    const std::int64_t j = findpair(xl, xf, current, samedirection == g);
    if (j < 0) continue;
    xl[static_cast<std::size_t>(j)] = &c;
    xf[static_cast<std::size_t>(j)] = g;
  }
}

template <class C, bool Next>
std::optional<std::pair<C*, bool>> extendside(C& c, C* current, bool samedirection,
                                              std::int64_t distance) {
  auto& side = Next ? c.next : c.pre;
  auto& sideflags = Next ? c.nextdirection : c.predirection;

  if (C* p = absorbable<C, Next>(c)) {
    const bool f = sideflags[0];
    // Take over the partner's far side.
    if (f) {
      side = std::move(Next ? p->next : p->pre);
      sideflags = std::move(Next ? p->nextdirection : p->predirection);
    } else {
      p->flick();
      side = std::move(Next ? p->pre : p->next);
      const auto& far = Next ? p->predirection : p->nextdirection;
      flaglist negated;
      negated.reserve(far.size());
      for (bool b : far) negated.push_back(!b);
      sideflags = std::move(negated);
    }
    // The partner is not used again; keep its emptied side parallel.
    if (f == Next) {
      p->next.clear();
      p->nextdirection.clear();
    } else {
      p->pre.clear();
      p->predirection.clear();
    }

    // Join the letters. A distance beyond k_mer is taken as k_mer: callers
    // supply longer gaps themselves.
    const std::int64_t k = params().k_mer;
    const std::int64_t d = std::min(distance, k);
    const std::int64_t o = d > 1 ? k - d : k - 1;
    const std::size_t drop = o > 0 ? static_cast<std::size_t>(o) : 0;
    std::string_view ps = p->sequence;
    std::string_view pr = p->reverse;
    const std::size_t sdrop = std::min(drop, ps.size());
    const std::size_t rdrop = std::min(drop, pr.size());
    const std::int64_t gaps = d > 1 ? d - 1 : 0;
    if (Next) {
      c.sequence.append(ps.substr(sdrop));
      c.reverse.prepend(pr.substr(0, pr.size() - rdrop));
    } else {
      c.sequence.prepend(ps.substr(0, ps.size() - sdrop));
      c.reverse.append(pr.substr(rdrop));
    }

    // Node list: C's nodes, gaps, P's nodes (mirrored at the start side).
    auto& cl = *c.nodelist;
    using List = std::remove_reference_t<decltype(cl)>;
    List copy;
    const List* pl = p->nodelist.get();
    if (pl == &cl) {
      copy = List(pl->begin(), pl->end());
      pl = &copy;
    }
    if (Next) {
      for (std::int64_t g = 0; g < gaps; ++g) cl.push_back(c.makegap());
      if (pl) cl.append(pl->begin(), pl->end());
    } else {
      for (std::int64_t g = 0; g < gaps; ++g) cl.push_front(c.makegap());
      if (pl) cl.prepend(pl->begin(), pl->end());
    }

    c.sum = addnumbers(c.sum, p->sum);
    return std::make_pair(p, f);
  }

  repointside<C, Next>(c, current, samedirection);
  return std::nullopt;
}

}  // namespace lumoro::detail

namespace lumoro {

// The root of a finished walk: not fresh, and weight = sum / (letters + 1 -
// k_mer) as a real (gap slots count as positions). Throws Error naming the
// contig by its length and first letters when it holds no k-mer or its sum
// is not a number.
template <class C>
void closegrown(C& c) {
  const std::int64_t k = params().k_mer;
  const std::int64_t positions = static_cast<std::int64_t>(c.sequence.size()) + 1 - k;
  auto name = [&c] {
    return "the contig of " + std::to_string(c.sequence.size()) + " letters beginning " +
           std::string(std::string_view(c.sequence).substr(0, 30));
  };
  if (positions <= 0) throw Error("cannot weigh " + name() + ": it holds no k-mer of length " + std::to_string(k));
  if (!c.sum.isnumber()) throw Error("the sum of " + name() + " is not a number");
  c.fresh = false;
  const double w = c.sum.asreal() / static_cast<double>(positions);
  if constexpr (std::is_same_v<decltype(c.weight), double>) {
    c.weight = w;
  } else {
    c.weight = Value(w);
  }
}

}  // namespace lumoro
