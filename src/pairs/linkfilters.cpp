/*
 * Builds the four named link filters on the side walk of linksides.h. They differ only in the test
 * that lets a nearer link j remove a farther link i. Distances are compared through number, which
 * stays in exact integer arithmetic until a real value takes part. linkfilternamed maps a
 * configured name to one of the four functions.
 */
#include "pairs/linkfilters.h"

#include <cstdint>

#include "control/errors.h"
#include "control/parameters.h"
#include "pairs/linksides.h"

namespace lumoro {

namespace {

using side = linkside<scontig>;

// Exact for whole numbers, in double precision once a real enters.
struct number {
  // r mirrors i for whole numbers, so a mixed operation can fall back to double.
  bool whole = true;
  std::int64_t i = 0;
  double r = 0.0;
};

number numberof(const Value& v) {
  if (v.isint()) return {true, v.asint(), static_cast<double>(v.asint())};
  if (v.isreal()) return {false, 0, v.asreal()};
  throw Error("a link distance is not a number");
}
number operator+(number a, number b) {
  // Mixing a whole number with a real gives double arithmetic: 3 + 0.5 gives 3.5.
  if (a.whole && b.whole) return {true, a.i + b.i, static_cast<double>(a.i + b.i)};
  return {false, 0, a.r + b.r};
}
number operator-(number a, number b) {
  if (a.whole && b.whole) return {true, a.i - b.i, static_cast<double>(a.i - b.i)};
  return {false, 0, a.r - b.r};
}
bool operator<=(number a, number b) {
  if (a.whole && b.whole) return a.i <= b.i;
  return a.r <= b.r;
}
number whole(std::int64_t i) { return {true, i, static_cast<double>(i)}; }

std::int64_t nodes(const scontig* c) { return static_cast<std::int64_t>(c->nodelist->size()); }

// Neighbour j lies wholly before the farther link's distance.
bool beyond(const side& s, std::size_t i, std::size_t j) {
  // Link j at distance 100 to a neighbour of 50 nodes ends at 150, so a link i at distance 150 or
  // more lies beyond it.
  const ValueList& d = s.distances();
  return numberof(d[j]) + whole(nodes(s.neighbour(j))) <= numberof(d[i]);
}

}  // namespace

scontig* removetransitive(scontig* contigtemp) {
  return filtersides(contigtemp, [](const side& s, std::size_t i, std::size_t j) { return continues(s, i, j); });
}

scontig* removetransitiveconflict(scontig* contigtemp) {
  return filtersides(contigtemp, [](const side& s, std::size_t i, std::size_t j) {
    return s.neighbour(j) == s.neighbour(i) || beyond(s, i, j);
  });
}

scontig* removetransitiveconflictcond(scontig* contigtemp) {
  const Value& insertsize = params().insertsize;
  // Checked before any side is walked, so the error comes even for a contig with fewer than two
  // links on each side.
  if (!insertsize.isnumber() && !insertsize.islist()) {
    throw Error("the link filter removetransitiveconflictcond needs the insert size, which is not set");
  }
  return filtersides(contigtemp, [&insertsize](const side& s, std::size_t i, std::size_t j) {
    if (s.neighbour(j) == s.neighbour(i)) return true;
    if (!beyond(s, i, j)) return false;
    // One insert size per library: the term cannot single one out and holds.
    if (insertsize.islist()) return true;
    const ValueList& d = s.distances();
    // Neighbour i of 30 nodes, d[i] 200 and d[j] 100 give 130, so link i goes only when the insert
    // size is at least 130.
    return whole(nodes(s.neighbour(i))) + numberof(d[i]) - numberof(d[j]) <= numberof(insertsize);
  });
}

scontig* removetransitiveandconflict(scontig* contigtemp) {
  return filtersides(contigtemp, [](const side& s, std::size_t i, std::size_t j) {
    return continues(s, i, j) || s.neighbour(j) == s.neighbour(i);
  });
}

linkfilter linkfilternamed(const std::string& name) {
  if (name == "removetransitive") return &removetransitive;
  if (name == "removetransitiveandconflict") return &removetransitiveandconflict;
  if (name == "removetransitiveconflict") return &removetransitiveconflict;
  if (name == "removetransitiveconflictcond") return &removetransitiveconflictcond;
  // An unknown name throws rather than falling back to any filter.
  throw Error("no link filter is named '" + name + "'");
}

}  // namespace lumoro
