#pragma once
// Link lists of a contig and their lookup. Each side of a contig keeps
// parallel lists: neighbours (`pre` / `next`) and direction flags
// (`predirection` / `nextdirection`); entry i of each belongs to one link.
// A flag is true when the neighbour is joined as stored, false when it is
// joined reverse-complemented. Every link is held by both contigs it joins:
//   C.next has (N, true)  <->  N.pre  has (C, true)
//   C.next has (N, false) <->  N.next has (C, false)
//   C.pre  has (N, true)  <->  N.next has (C, true)
//   C.pre  has (N, false) <->  N.pre  has (C, false)
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumoro {

// A number that grows by one with every contig record made (of either kind),
// for the process's whole life. Orders that must not depend on addresses
// (ties between links at one distance, groups of bubble copies) compare
// contigs by it: it is fixed for the run and two records never share one.
std::uint64_t nextcontigserial();

using flaglist = std::vector<bool>;

// The first index j with fl[j] == fo (identity) and sl[j] == so, or -1.
// The flag list is read only at an index whose contig matched.
template <class C>
std::int64_t findpair(const std::vector<C*>& fl, const flaglist& sl, const C* fo, bool so) {
  const std::size_t n = fl.size();
  for (std::size_t j = 0; j < n; ++j) {
    if (fl[j] == fo && j < sl.size() && sl[j] == so) return static_cast<std::int64_t>(j);
  }
  return -1;
}

}  // namespace lumoro
