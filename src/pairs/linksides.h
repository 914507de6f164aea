#pragma once
// The side frame of the link filters: one side of a contig's links (its
// neighbour, flag and distance lists viewed together), the removal of a link
// together with its reciprocal entry on the neighbour, and the walk that
// every link filter makes over a contig's two sides.
//
// Reciprocity: a link to N with flag d on the end side is held by N as
// (this contig, d) on its start side when d is true and on its end side when
// d is false; a start-side link likewise on N's end side (true) or start side
// (false). In short, the reciprocal side of a link on side S with flag d is
// the end side exactly when S is the end side and d is false, or S is the
// start side and d is true.
//
// The walk (filtersides): the end side first, then the start side, each only
// when it holds two links or more at its turn. The side's three lists are
// sorted jointly by (distance, neighbour, flag), neighbours by creation
// serial; then for i from the last index down to 1 and j from 0 up to i - 1,
// the first j for which the filter's test holds removes link i. Removing
// index i never moves an index below it, so the range fixed before the walk
// stays valid.
//
// A missing reciprocal entry (links that are not reciprocal) removes nothing
// on the neighbour: findpair's -1 is never used as an index. A false link of
// a contig to itself is its own reciprocal entry: removing it removes it
// once.
//
// Cost: a side of n links is sorted once (n log n) and tested at most
// n (n - 1) / 2 times; each removal is linear in the two sides it edits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/errors.h"
#include "control/value.h"
#include "pairs/medianmode.h"
#include "records/contiglink.h"

namespace lumoro {

template <class C>
struct linkside {
  C* owner = nullptr;
  bool atnext = true;  // the end side (next); false: the start side (pre)

  std::vector<C*>& contigs() const { return atnext ? owner->next : owner->pre; }
  flaglist& flags() const { return atnext ? owner->nextdirection : owner->predirection; }
  Value& distancevalue() const { return atnext ? owner->nextdistance : owner->predistance; }
  std::size_t size() const { return contigs().size(); }
  C* neighbour(std::size_t i) const { return contigs()[i]; }
  bool flag(std::size_t i) const { return flags()[i]; }
  // The distance list; throws Error unless it is a list with one entry per
  // link (checked by checkdistances).
  ValueList& distances() const { return distancevalue().aslist(); }
};

// Passed by value through every test of a walk.
static_assert(sizeof(linkside<int>) <= 16);

template <class C>
linkside<C> sideof(C* c, bool atnext) {
  return linkside<C>{c, atnext};
}

// The side of `neighbour` that holds the reciprocal entry of a link on side
// `atnext` with flag `flag`.
template <class C>
linkside<C> reciprocalside(C* neighbour, bool atnext, bool flag) {
  return linkside<C>{neighbour, atnext != flag};
}

// Throws Error naming the contig unless the side's flag and distance lists
// have one entry per link.
template <class C>
void checkdistances(const linkside<C>& s) {
  const std::size_t n = s.size();
  const Value& d = s.distancevalue();
  const char* name = s.atnext ? "end" : "start";
  if (s.flags().size() != n) {
    throw Error("contig " + std::to_string(s.owner->id) + ": the " + name +
                " side has a different number of flags than links");
  }
  if (!d.islist() || d.aslist().size() != n) {
    throw Error("contig " + std::to_string(s.owner->id) + ": the " + name +
                " side has no distance for every link");
  }
}

namespace detail {

template <class C>
void eraseat(const linkside<C>& s, std::size_t i) {
  auto& l = s.contigs();
  auto& f = s.flags();
  l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
  f.erase(f.begin() + static_cast<std::ptrdiff_t>(i));
  Value& dv = s.distancevalue();
  if (dv.islist() && i < dv.aslist().size()) {
    auto& d = dv.aslist();
    d.erase(d.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace detail

// Removes link i of side s and its reciprocal entry on the neighbour (the
// first matching index there, from its neighbour, flag and distance lists).
// Returns false when the neighbour holds no reciprocal entry; link i goes
// all the same and nothing else of the neighbour changes.
template <class C>
bool removelink(const linkside<C>& s, std::size_t i) {
  C* n = s.neighbour(i);
  const bool d = s.flag(i);
  const linkside<C> r = reciprocalside(n, s.atnext, d);
  bool found = true;
  if (n == s.owner && r.atnext == s.atnext) {
    // A false link of a contig to itself is its own reciprocal entry.
  } else {
    const std::int64_t p = findpair(r.contigs(), r.flags(), static_cast<const C*>(s.owner), d);
    if (p >= 0) {
      detail::eraseat(r, static_cast<std::size_t>(p));
    } else {
      found = false;
    }
  }
  detail::eraseat(s, i);
  return found;
}

// Sorts the side's three lists jointly by (distance, neighbour, flag).
template <class C>
void sortside(const linkside<C>& s) {
  checkdistances(s);
  sorttuple(s.distances(), s.contigs(), s.flags());
}

// The walk of one side: nothing when it holds fewer than two links;
// otherwise sorted, then test(s, i, j) decides for each i from the last down
// to 1 whether the first j below it that passes removes link i.
template <class C, class Test>
void filterside(C* c, bool atnext, Test&& test) {
  const linkside<C> s = sideof(c, atnext);
  if (s.size() < 2) return;
  sortside(s);
  const std::size_t n = s.size();
  for (std::size_t i = n - 1; i >= 1; --i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (test(s, i, j)) {
        removelink(s, i);
        break;
      }
    }
  }
}

// The end side, then the start side (counted after the end side's walk).
// Returns c.
template <class C, class Test>
C* filtersides(C* c, Test&& test) {
  filterside(c, true, test);
  filterside(c, false, test);
  return c;
}

// The transitive test: link i is explained by link j when neighbour j's side
// facing away from this contig holds neighbour i in the orientation link i
// gives it (flag i when flag j is true and the same side as s is searched;
// the opposite of flag i on the other side when flag j is false).
template <class C>
bool continues(const linkside<C>& s, std::size_t i, std::size_t j) {
  const bool dj = s.flag(j);
  const bool di = s.flag(i);
  const linkside<C> far = sideof(s.neighbour(j), dj ? s.atnext : !s.atnext);
  const bool sought = dj ? di : !di;
  return findpair(far.contigs(), far.flags(), static_cast<const C*>(s.neighbour(i)), sought) >= 0;
}

}  // namespace lumoro
