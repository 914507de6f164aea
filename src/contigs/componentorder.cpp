/*
 * Orders a pool by the connected components of its pre/next link graph. arrange first marks every
 * contig fresh, then collects each contig not yet seen into a component through bfs (an unlinked
 * contig forms a component of its own) and clears fresh on every member, so that each contig is
 * collected once. The components are stable-sorted with compare, and each component of more than
 * one contig is walked breadth-first again from its last-found member; that walk is what the
 * result lists. The fresh flag is the only state the steps share, and every contig of the pool
 * ends not fresh.
 */
#include "contigs/componentorder.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>


namespace lumoro {

namespace {

// Membership through a hash set; the order comes from the list alone.
template <class C>
std::vector<C*> bfs(C* current) {
  // The found list is also the queue: index `at` walks it while new neighbours are appended behind
  // it, which makes the order breadth-first.
  std::vector<C*> found{current};
  // A contig reached from several members, or through both pre and next, is appended only once.
  std::unordered_set<const C*> seen{current};
  for (std::size_t at = 0; at < found.size(); ++at) {
    const C* c = found[at];
    for (const auto* side : {&c->pre, &c->next})
      for (C* n : *side)
        if (seen.insert(n).second) found.push_back(n);
  }
  return found;
}

template <class C>
int compare(const std::vector<C*>& a, const std::vector<C*>& b) {
  if (b.size() > a.size()) return -1;
  if (b.size() < a.size()) return 1;
  // With equal counts only the first contig's length decides. Example: lengths 50 for a and 80 for
  // b give -1, so a goes first; equal lengths give 1 both ways, the sort's "before?" is false both
  // ways, and the components keep the order they were found in.
  return b.front()->sequence.size() > a.front()->sequence.size() ? -1 : 1;
}

template <class C>
std::vector<C*> arrange(const std::vector<C*>& contigpool) {
  for (C* c : contigpool) c->fresh = true;
  std::vector<std::vector<C*>> lpool;
  for (C* c : contigpool) {
    if (!c->fresh) continue;
    if (!c->pre.empty() || !c->next.empty()) {
      lpool.push_back(bfs(c));
      for (C* member : lpool.back()) member->fresh = false;
    } else {
      lpool.push_back({c});
      c->fresh = false;
    }
  }
  // Sorting indices leaves the component lists where they are.
  std::vector<std::size_t> order(lpool.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return compare(lpool[a], lpool[b]) < 0; });
  std::vector<C*> result;
  result.reserve(contigpool.size());
  for (std::size_t k : order) {
    const auto& component = lpool[k];
    if (component.size() > 1) {
      // The new walk starts at the member found last, in the outermost layer of the first walk.
      auto walk = bfs(component.back());
      result.insert(result.end(), walk.begin(), walk.end());
    } else {
      result.push_back(component.front());
    }
  }
  return result;
}

}  // namespace

int arrangecmp(const std::vector<scontig*>& a, const std::vector<scontig*>& b) { return compare(a, b); }
int arrangecmp(const std::vector<contig*>& a, const std::vector<contig*>& b) { return compare(a, b); }

std::vector<scontig*> bfscontig(scontig* current) { return bfs(current); }
std::vector<contig*> bfscontig(contig* current) { return bfs(current); }
std::vector<scontig*> arrangecontig(const std::vector<scontig*>& contigpool) {
  return arrange(contigpool);
}
std::vector<contig*> arrangecontig(const std::vector<contig*>& contigpool) { return arrange(contigpool); }

}  // namespace lumoro
