#pragma once
// Tip removal: a contig of fewer than shorterthan k-mers that ends in
// nothing on one side and hangs on the other on a side of another contig
// that branches (two or more contigs there), and whose k-mers are seen less
// than thinfraction × peak times on average, is an error tip. Its nodes get
// the removed flag and stay nodes on no contig; the masks of their
// neighbours are found again, and dirty marks the contigs to walk again.
//
// Cost: per short contig a few neighbour lookups; the rest is linear in the
// number of contigs and the nodes of those marked dirty.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "nodegraph.h"

namespace dozerur::engine {

struct tiprule {
  std::uint32_t shorterthan = 40;  // k-mers; k_mer in the engine
  double thinfraction = 0.3;
  std::uint64_t peak = 2;  // typical count of a genomic k-mer
};

// Takes out error tips: short contigs that end in nothing on one side, hang
// on a branching end on the other, and whose k-mers are seen far less often
// than genomic ones. Their nodes stay nodes, on no contig. Returns whether
// any went.
template <int W>
bool removetips(nodegraph<W>& gr, const tiprule& rule, std::vector<std::uint8_t>& dirty) {
  const std::size_t nc = gr.cstart_.size() - 1;
  const double thin = rule.thinfraction * static_cast<double>(rule.peak);
  std::vector<std::uint32_t> gone;
  for (std::uint32_t c = 0; c < nc; ++c) {
    std::uint32_t len = gr.cstart_[c + 1] - gr.cstart_[c];
    if (len >= rule.shorterthan) continue;
    std::uint64_t sum = 0;
    for (std::uint32_t q = gr.cstart_[c]; q < gr.cstart_[c + 1]; ++q) sum += gr.count_[gr.path_[q] >> 1];
    if (static_cast<double>(sum) >= thin * len) continue;
    std::vector<sidelink> pre = gr.sidelinks(c, true), next = gr.sidelinks(c, false);
    if (pre.empty() == next.empty()) continue;
    const bool onstart = !pre.empty();
    const std::vector<sidelink>& attached = onstart ? pre : next;
    bool branching = true;
    for (const sidelink& l : attached) {
      if (l.contig == c) {
        branching = false;
        break;
      }
      // The side of the neighbour that the tip hangs on.
      bool neighbourstart = onstart ? !l.flag : l.flag;
      if (gr.sidelinks(l.contig, neighbourstart).size() < 2) branching = false;
    }
    if (branching) gone.push_back(c);
  }
  if (gone.empty()) return false;
  for (std::uint32_t c : gone)
    for (std::uint32_t q = gr.cstart_[c]; q < gr.cstart_[c + 1]; ++q)
      gr.bits_[gr.path_[q] >> 1].flags |= removed;
  gr.anyremoved_ = true;
  // Only the nodes next to a removed one change their masks.
  std::vector<std::uint32_t> touched;
  onode next[4];
  for (std::uint32_t c : gone) {
    for (onode o : {gr.path_[gr.cstart_[c]] ^ 1, gr.path_[gr.cstart_[c + 1] - 1]}) {
      int m = gr.successors(o, next);
      for (int x = 0; x < m; ++x) touched.push_back(next[x] >> 1);
    }
  }
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  gr.computemasks(touched);
  // Contigs that hold a changed node, and their neighbours, which they may
  // now run into, are walked again; the tips themselves go.
  dirty.assign(nc, 0);
  for (std::uint32_t u : touched)
    if (!(gr.bits_[u].flags & removed) && gr.ncontig_[u] != nothing) dirty[gr.ncontig_[u]] = 1;
  std::vector<std::uint32_t> changed;
  for (std::uint32_t c = 0; c < nc; ++c)
    if (dirty[c]) changed.push_back(c);
  for (std::uint32_t c : changed)
    for (bool start : {true, false})
      for (const sidelink& l : gr.sidelinks(c, start)) dirty[l.contig] = 1;
  for (std::uint32_t c : gone) dirty[c] = 1;
  for (std::uint32_t c = 0; c < nc; ++c)
    if (dirty[c])
      for (std::uint32_t q = gr.cstart_[c]; q < gr.cstart_[c + 1]; ++q)
        gr.bits_[gr.path_[q] >> 1].flags &= static_cast<std::uint8_t>(~walked);
  return true;
}

}  // namespace dozerur::engine
