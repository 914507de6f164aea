#include "builders/seedindex.h"

#include "builders/buildersteps.h"
#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "records/distance.h"

namespace lumoro {

std::int64_t* seedmap::find(std::string_view seed) {
  auto it = at_.find(seed);
  return it == at_.end() ? nullptr : &entries_[it->second].second;
}

const std::int64_t* seedmap::find(std::string_view seed) const {
  auto it = at_.find(seed);
  return it == at_.end() ? nullptr : &entries_[it->second].second;
}

void seedmap::add(std::string_view seed, std::int64_t value) {
  entries_.emplace_back(std::string(seed), value);
  at_.emplace(std::string_view(entries_.back().first), entries_.size() - 1);
}

seedindex::bucket seedindex::find(std::string_view key) const {
  const std::int64_t* o = dg.find(key);
  if (o == nullptr) return {};
  return {*o, dga[static_cast<std::size_t>(*o)]};
}

node* seedindex::piece(const bucket& b, std::size_t j) const {
  return pool[static_cast<std::size_t>(dga[static_cast<std::size_t>(b.offset) + 1 + j])];
}

seedindex::side seedindex::neighbours(const node* end, bool forward) const {
  const auto m = static_cast<std::size_t>(kmm);
  const auto t = static_cast<std::size_t>(kmt);
  const std::string_view s = end->sequence;
  // Same orientation: forward, s without its first two letters, end letter
  // s[1] against the piece's first; backward, s without its last two, end
  // letter s[kmt] against the piece's last.
  const bucket same = find(forward ? s.substr(2) : s.substr(0, t));
  if (same.found()) return forward ? side{same, 0, s[1], false} : side{same, m, s[t], false};
  // Opposite orientation, on the reverse complement r: forward, r without
  // its last two letters, r[kmt] against the piece's last; backward, r
  // without its first two, r[1] against the piece's first.
  const std::string r = end->getreverse();
  const std::string_view rv = r;
  const bucket turned = find(forward ? rv.substr(0, t) : rv.substr(2));
  return forward ? side{turned, m, r[t], true} : side{turned, 0, r[1], true};
}

std::string_view seedof(std::string_view kmer) { return pyslice(kmer, 1, static_cast<std::int64_t>(kmer.size()) - 1); }

seedindex buildseedindex(const std::vector<node*>& nodepool, arena<node>& nodes) {
  const std::int64_t k = params().k_mer;
  if (k < 2) throw Error("the seed index needs k_mer of at least 2, it is " + std::to_string(k));
  seedindex x;
  phaseline("split node:");
  x.pool = splitpool(nodepool, nodes);
  phaseline("initial contig:");
  x.kmm = k - 1;
  x.kmt = x.kmm - 1;

  for (node* n : x.pool) {
    if (static_cast<std::int64_t>(n->sequence.size()) != k)
      throw Error("seed index: node " + quotedinput(n->sequence) + " has " + std::to_string(n->sequence.size()) +
                  " letters, k_mer is " + std::to_string(k));
    if (std::int64_t* count = x.dg.find(seedof(n->sequence))) {
      ++*count;
      continue;
    }
    n->sequence = n->getreverse();
    if (std::int64_t* count = x.dg.find(seedof(n->sequence)))
      ++*count;
    else
      x.dg.add(seedof(n->sequence), 1);
  }
  x.dga = fdg(x.dg);
  for (std::size_t i = 0; i < x.pool.size(); ++i) {
    const std::int64_t o = *x.dg.find(seedof(x.pool[i]->sequence));
    std::int64_t& cursor = x.dga[static_cast<std::size_t>(o)];
    x.dga[static_cast<std::size_t>(cursor++)] = static_cast<std::int64_t>(i);
  }
  return x;
}

}  // namespace lumoro
