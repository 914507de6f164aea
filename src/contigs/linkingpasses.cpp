/*
 * Link-and-merge passes over a contig pool, written once as templates over the contig kind. extend
 * and extendtrans relink at distance 1 and merge; multidistance relinks and merges at every
 * distance from 2 up, then once more at 1. reduce removes repeated (neighbour, flag) entries from
 * both link sides and keeps each flag list aligned with its neighbour list. Each pass copies the
 * caller's list, and each linking round calls refreshcontig before the linker.
 */
#include "contigs/linkingpasses.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <numeric>

#include "contigs/merging.h"
#include "contigs/overlaplinking.h"
#include "contigs/poolupkeep.h"
#include "control/errors.h"
#include "control/output.h"

namespace lumoro {

namespace {

// Wall-clock seconds since the epoch, printed by extendtrans as timestamps around its link and
// merge steps.
double now() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Up to this many links a side is checked pair by pair; above it, through a
// sort of its entries, so that a busy end costs n log n, not n squared.
constexpr std::size_t smallside = 32;

template <class C>
void reduceside(std::vector<C*>& side, flaglist& flags, const C& owner) {
  const std::size_t n = side.size();
  // A side with zero or one link cannot hold a repeat.
  if (n <= 1) return;
  // Every link needs a flag at the same index; extra flags beyond n are allowed.
  if (flags.size() < n)
    throw Error("contig of length " + std::to_string(owner.sequence.size()) +
                " has fewer link flags than links");
  std::vector<char> repeated(n, 0);
  bool any = false;
  if (n <= smallside) {
    // Each entry is checked against the earlier ones, so the first copy stays. Example: side [A,
    // B, A] with flags [1, 0, 1] marks index 2 and leaves [A, B].
    for (std::size_t i = 1; i < n; ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (side[j] == side[i] && flags[j] == flags[i]) {
          repeated[i] = 1;
          any = true;
          break;
        }
  } else {
    // Group equal (neighbour, flag) pairs; within a group the first index is
    // the one kept. The address order only groups, it decides nothing.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::less<const C*> before;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) -> bool {
      if (side[a] != side[b]) return before(side[a], side[b]);
      // Within one neighbour a false flag sorts first, and the index tiebreak puts each group's
      // earliest copy first, so that copy is the one left unmarked.
      if (flags[a] != flags[b]) return !flags[a];
      return a < b;
    });
    for (std::size_t k = 1; k < n; ++k) {
      std::size_t a = order[k - 1], b = order[k];
      if (side[a] == side[b] && flags[a] == flags[b]) {
        repeated[b] = 1;
        any = true;
      }
    }
  }
  if (!any) return;
  // The compaction runs in place and keeps the surviving entries in their original order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (repeated[i]) continue;
    side[kept] = side[i];
    flags[kept] = flags[i];
    ++kept;
  }
  side.resize(kept);
  // Only the flags from kept to n are erased; flags beyond n move up behind the kept ones.
  flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(kept),
              flags.begin() + static_cast<std::ptrdiff_t>(n));
}

template <class C>
std::vector<C*>& reduce(std::vector<C*>& contigpool) {
  for (C* c : contigpool) {
    reduceside(c->pre, c->predirection, *c);
    reduceside(c->next, c->nextdirection, *c);
  }
  return contigpool;
}

// The linkers hand back the list they were given; these passes return a new
// one and leave the caller's list as it was, so they work on a copy of it.
template <class C>
std::vector<C*> extend(const std::vector<C*>& contigpool) {
  // The linkers work on this copy, so the caller's list stays as it was.
  std::vector<C*> list = contigpool;
  refreshcontig(list);
  linkcontig(list, 1);
  return mergecontig(list, 1);
}

template <class C>
std::vector<C*> extendtrans(const std::vector<C*>& contigpool) {
  std::vector<C*> list = contigpool;
  refreshcontig(list);
  out().print("link contig dg:", now());
  linkcontigtrans(list, 1);
  out().print("merge contig:", now());
  return mergecontig(list, 1);
}

template <class C, bool Trans>
std::vector<C*> multidistance(const std::vector<C*>& contigpool, std::int64_t distance) {
  auto linker = [](std::vector<C*>& pool, std::int64_t d) {
    if constexpr (Trans)
      linkcontigtrans(pool, d);
    else
      linkcontig(pool, d);
  };
  std::vector<C*> work = contigpool;
  std::vector<C*> setaside;
  std::vector<C*> remaining;
  // A distance below 2 skips the loop, and the pass reduces to cleancontig plus one link and merge
  // at distance 1.
  for (std::int64_t d = 2; d <= distance; ++d) {
    remaining.clear();
    for (C* c : work) {
      // A contig linked at both ends leaves the working set for the remaining rounds and comes
      // back only for the final link at distance 1.
      if (!c->pre.empty() && !c->next.empty())
        setaside.push_back(c);
      else
        remaining.push_back(c);
    }
    work.swap(remaining);
    refreshcontig(work);
    linker(work, d);
    // The repeated links are removed before the merge at this distance.
    reduce(work);
    work = mergecontig(work, d);
  }
  // The set-aside contigs join again before cleancontig and the final link and merge at distance 1
  // over the whole pool.
  work.insert(work.end(), setaside.begin(), setaside.end());
  cleancontig(work);
  refreshcontig(work);
  linker(work, 1);
  return mergecontig(work, 1);
}

}  // namespace

std::vector<scontig*> extendcontig(const std::vector<scontig*>& contigpool) {
  return extend(contigpool);
}
std::vector<contig*> extendcontig(const std::vector<contig*>& contigpool) { return extend(contigpool); }

std::vector<scontig*> extendcontigtrans(const std::vector<scontig*>& contigpool) {
  return extendtrans(contigpool);
}
std::vector<contig*> extendcontigtrans(const std::vector<contig*>& contigpool) {
  return extendtrans(contigpool);
}

std::vector<scontig*> multidistancecontig(const std::vector<scontig*>& contigpool,
                                          std::int64_t distance) {
  return multidistance<scontig, false>(contigpool, distance);
}
std::vector<contig*> multidistancecontig(const std::vector<contig*>& contigpool,
                                         std::int64_t distance) {
  return multidistance<contig, false>(contigpool, distance);
}

std::vector<scontig*> multidistancecontigtrans(const std::vector<scontig*>& contigpool,
                                               std::int64_t distance) {
  return multidistance<scontig, true>(contigpool, distance);
}
std::vector<contig*> multidistancecontigtrans(const std::vector<contig*>& contigpool,
                                              std::int64_t distance) {
  return multidistance<contig, true>(contigpool, distance);
}

std::vector<scontig*>& reducelink(std::vector<scontig*>& contigpool) { return reduce(contigpool); }
std::vector<contig*>& reducelink(std::vector<contig*>& contigpool) { return reduce(contigpool); }

}  // namespace lumoro
