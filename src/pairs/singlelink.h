#pragma once
// The one-link-per-end model of the older linkers (read bridges over node
// objects or node slots, pseudo-mates, early mate pairs), which the chain
// fuser (chainfusing.h) reads.
//
// Each contig end holds at most one link: entry 0 of its neighbour and flag
// lists (`next`/`nextdirection` at the end, `pre`/`predirection` at the
// start), one whole number in `nextdistance` / `predistance`, and the gap
// letters in `nextsequence` / `presequence`, in the contig's own orientation.
// Distances count k-mer steps from the last k-mer of one end to the first of
// the other: 1 = the ends overlap by k_mer - 1 letters, k_mer = they abut,
// k_mer + n = n gap letters lie between them. The linker's `nodelength` is
// the distance of a free end (no link); every real link is shorter.
//
// A crossing is how one read (or piece, or mate pair) lies across two
// contigs c1 and c2, c1 first: forward1 when it runs along c1 as stored (it
// leaves c1 through its end), forward2 when it enters c2 as stored (through
// its start). The four crossings, in the order the read-bridge linker tries
// them:
//   forward1 forward2   c1 side  c2 side  flag   span
//   true     true       end      start    true   cl1 + cp2
//   true     false      end      end      false  cl1 + cl2 - 1
//   false    false      start    end      true   cp1 + cl2
//   false    true       start    start    false  cp1 + cp2 + 1
// (cp: the k-mer position of the placed end on its contig; cl: the k-mer
// positions from it to the contig's end, both counted). With n k-mer
// positions in the read, a crossing whose span is below n shows the gap
// n - span.
//
// Every helper here is constant time, apart from the overlap comparison
// (fewer than k_mer letters) and the gap letters (their length).
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "control/errors.h"
#include "control/parameters.h"
#include "control/value.h"
#include "mapping/maphits.h"
#include "records/contig.h"
#include "records/node.h"
#include "records/reverse.h"

namespace lumoro {

struct crossing {
  bool forward1 = true;
  bool forward2 = true;

  // Whether the facing side of c1 (of c2) is its end side (`next`).
  bool c1next() const { return forward1; }
  bool c2next() const { return !forward2; }
  // The flag of the link, the same on both ends.
  bool flag() const { return forward1 == forward2; }
};

inline constexpr std::array<crossing, 4> crossings{
    crossing{true, true}, crossing{true, false}, crossing{false, false}, crossing{false, true}};

// The crossing's span; see the table above.
inline std::int64_t crossingspan(crossing x, std::int64_t cp1, std::int64_t cl1, std::int64_t cp2,
                                 std::int64_t cl2) {
  return (x.forward1 ? cl1 : cp1 + 1) + (x.forward2 ? cp2 + 1 : cl2) - 1;
}

// One end of a hit pair (entry `index` of a hit-pair list, maphits.h): the
// node contig its single hit names (none when the hit names a record of
// another kind), the k-mer's offset in the contig's forward sequence, and
// whether it matches that sequence (true) or its reverse complement. Throws
// Error naming `step` and the entry when the entry does not hold one hit or
// the offset is negative.
struct endhit {
  contig* target = nullptr;
  std::int64_t offset = 0;
  bool forward = true;
};

inline endhit endhitof(const std::vector<snode*>& hitpairpool, std::size_t index, const std::string& step) {
  const snode* query = hitpairpool[index];
  if (query == nullptr) throw Error(step + ": hit-pair entry " + std::to_string(index) + " is missing");
  const maphit& h = singlehit(query->contiginfo, step + ": hit-pair entry", index);
  if (h.offset < 0) {
    throw Error(step + ": hit-pair entry " + std::to_string(index) + " lies at offset " + std::to_string(h.offset));
  }
  return {hitcontig(h), h.offset, h.orientation};
}

// A hit pair (entries i and i + 1) whose two hits lie on two different
// contigs of the pool: the contigs, the offsets (cp), the k-mer positions
// from each hit to its contig's end, both counted (cl = letters + 1 - k_mer
// - cp), the crossing (first hit forward, second hit forward) and its span.
struct hitcrossing {
  contig* c1 = nullptr;
  contig* c2 = nullptr;
  std::int64_t cp1 = 0, cp2 = 0, cl1 = 0, cl2 = 0;
  crossing x;
  std::int64_t span = 0;
};

// None when the first hit's contig is not in `pool`, or then the second's is
// not or is the same contig; entry i + 1 is read only once entry i passed.
// Errors as endhitof.
inline std::optional<hitcrossing> hitcrossingof(const std::vector<snode*>& hitpairpool, std::size_t i,
                                                const std::unordered_set<const contig*>& pool,
                                                const std::string& step) {
  const endhit first = endhitof(hitpairpool, i, step);
  if (first.target == nullptr || !pool.count(first.target)) return std::nullopt;
  const endhit second = endhitof(hitpairpool, i + 1, step);
  if (second.target == nullptr || !pool.count(second.target) || second.target == first.target) return std::nullopt;
  const std::int64_t k = params().k_mer;
  hitcrossing h;
  h.c1 = first.target;
  h.c2 = second.target;
  h.cp1 = first.offset;
  h.cp2 = second.offset;
  h.cl1 = static_cast<std::int64_t>(h.c1->sequence.size()) + 1 - k - h.cp1;
  h.cl2 = static_cast<std::int64_t>(h.c2->sequence.size()) + 1 - k - h.cp2;
  h.x = crossing{first.forward, second.forward};
  h.span = crossingspan(h.x, h.cp1, h.cl1, h.cp2, h.cl2);
  return h;
}

// The letters of a read that lie between the two stretches a crossing
// covers: the `count` letters from `from` (the letters c1 covers), cut to
// the read; none when count is not above 0.
inline std::string_view lettersbetween(std::string_view read, std::int64_t from, std::int64_t count) {
  if (count <= 0) return {};
  const auto size = static_cast<std::int64_t>(read.size());
  const std::int64_t a = std::clamp<std::int64_t>(from, 0, size);
  const std::int64_t b = std::clamp<std::int64_t>(from + count, a, size);
  return read.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
}

// The distance of one end. Throws Error when it is not a whole number (the
// end was never prepared by a linker).
template <class C>
std::int64_t enddistance(const C* c, bool atnext) {
  const Value& d = atnext ? c->nextdistance : c->predistance;
  if (!d.isint()) {
    throw Error(std::string("contig ") + std::to_string(c->id) + " of " + std::to_string(c->sequence.size()) +
                " letters has no whole-number distance at its " + (atnext ? "end" : "start"));
  }
  return d.asint();
}

template <class C>
void setenddistance(C* c, bool atnext, std::int64_t d) {
  (atnext ? c->nextdistance : c->predistance) = Value(static_cast<long long>(d));
}

// Every contig of the pool fresh, with both ends free: distance
// `nodelength`, no link, no gap letters. Links left from an earlier pass are
// dropped here, so that each end holds exactly the links this pass makes.
template <class C>
void freeallends(const std::vector<C*>& contigpool, std::int64_t nodelength) {
  for (C* c : contigpool) {
    c->fresh = true;
    setenddistance(c, true, nodelength);
    setenddistance(c, false, nodelength);
    c->next.clear();
    c->nextdirection.clear();
    c->pre.clear();
    c->predirection.clear();
    c->nextsequence = Value(std::string());
    c->presequence = Value(std::string());
  }
}

// The end text (upstream, its last letters) and the start text (downstream,
// its first letters) that meet at the junction of the crossing, each in the
// orientation in which the two contigs would be joined.
template <class C>
std::pair<std::string_view, std::string_view> junctiontexts(const C* c1, const C* c2, crossing x) {
  const std::string_view c2text = x.forward2 ? std::string_view(c2->sequence) : std::string_view(c2->reverse);
  if (x.forward1) return {c1->sequence, c2text};
  // Read the other way: c2 turned to c1's strand comes first.
  return {x.forward2 ? std::string_view(c2->reverse) : std::string_view(c2->sequence), c1->sequence};
}

// Whether the ends agree over an overlap of o letters (always, for o <= 0).
// A text shorter than o takes part whole.
template <class C>
bool overlapagrees(const C* c1, const C* c2, crossing x, std::int64_t o) {
  if (o <= 0) return true;
  const auto [up, down] = junctiontexts(c1, c2, x);
  const std::size_t n = static_cast<std::size_t>(o);
  return up.substr(up.size() - std::min(n, up.size())) == down.substr(0, n);
}

// Whether a link of distance g would take both facing ends: g strictly below
// each end's current distance (an equal gap leaves the link that is there).
template <class C>
bool shortensboth(const C* c1, const C* c2, crossing x, std::int64_t g) {
  return g < enddistance(c1, x.c1next()) && g < enddistance(c2, x.c2next());
}

// Links one end (side `atnext` of x) to y with flag f. A free end (distance
// `nodelength`) appends the link; a linked end gives up its old partner,
// whose facing end becomes free (last entry removed, distance `nodelength`,
// gap letters kept), and takes y in entry 0.
template <class C>
void linkend(C* x, bool atnext, C* y, bool f, std::int64_t nodelength) {
  auto& l = atnext ? x->next : x->pre;
  auto& fl = atnext ? x->nextdirection : x->predirection;
  if (enddistance(x, atnext) == nodelength) {
    l.push_back(y);
    fl.push_back(f);
    return;
  }
  if (l.empty() || fl.empty()) {
    throw Error("contig " + std::to_string(x->id) + " holds a link distance at its " +
                (atnext ? "end" : "start") + " but no link");
  }
  C* z = l[0];
  const bool zatnext = atnext != fl[0];
  auto& zl = zatnext ? z->next : z->pre;
  auto& zfl = zatnext ? z->nextdirection : z->predirection;
  if (!zl.empty()) zl.pop_back();
  if (!zfl.empty()) zfl.pop_back();
  setenddistance(z, zatnext, nodelength);
  l[0] = y;
  fl[0] = f;
}

// Links the facing ends of the crossing to each other (c1's first) and gives
// both the distance g.
template <class C>
void joinends(C* c1, C* c2, crossing x, std::int64_t g, std::int64_t nodelength) {
  linkend(c1, x.c1next(), c2, x.flag(), nodelength);
  linkend(c2, x.c2next(), c1, x.flag(), nodelength);
  setenddistance(c1, x.c1next(), g);
  setenddistance(c2, x.c2next(), g);
}

// Stores the letters that lie between the two contigs along the read on both
// facing ends, each in its contig's own orientation.
template <class C>
void storegaptexts(C* c1, C* c2, crossing x, std::string_view between) {
  std::string turned = getreverse(between);
  std::string plain(between);
  (x.c1next() ? c1->nextsequence : c1->presequence) = Value(x.forward1 ? plain : turned);
  (x.c2next() ? c2->nextsequence : c2->presequence) = Value(x.forward2 ? std::move(plain) : std::move(turned));
}

}  // namespace lumoro
