#include "contigs/componentorder.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "contigs/poolupkeep.h"

namespace lumoro {

namespace {

// Membership through a hash set; the order comes from the list alone.
template <class C>
std::vector<C*> bfs(C* current) {
  std::vector<C*> found{current};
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
std::vector<C*> arrange(std::vector<C*>& contigpool) {
  refreshcontig(contigpool);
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
  std::vector<std::size_t> order(lpool.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto& x = lpool[a];
    const auto& y = lpool[b];
    if (x.size() != y.size()) return x.size() < y.size();
    return x.front()->sequence.size() < y.front()->sequence.size();
  });
  std::vector<C*> result;
  result.reserve(contigpool.size());
  for (std::size_t k : order) {
    const auto& component = lpool[k];
    if (component.size() > 1) {
      auto walk = bfs(component.back());
      result.insert(result.end(), walk.begin(), walk.end());
    } else {
      result.push_back(component.front());
    }
  }
  return result;
}

}  // namespace

std::vector<scontig*> bfscontig(scontig* current) { return bfs(current); }
std::vector<contig*> bfscontig(contig* current) { return bfs(current); }
std::vector<scontig*> arrangecontig(std::vector<scontig*>& contigpool) { return arrange(contigpool); }
std::vector<contig*> arrangecontig(std::vector<contig*>& contigpool) { return arrange(contigpool); }

}  // namespace lumoro
