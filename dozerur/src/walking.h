#pragma once
// Walking: the unbranched paths of the node graph become contigs. A contig
// grows from a node on both sides while the node has one successor and that
// successor one predecessor; a palindromic node stands alone, a removed one
// takes no part, and every node lies on at most one contig. Contigs come in
// order of their smallest-numbered starting node.
//
// Cost: one pass over the nodes, a walk step reading the step's nodebits
// only; a rewalk (dirty given) touches only the nodes of dirty contigs.
#include <cstdint>
#include <vector>

#include "nodegraph.h"

namespace dozerur::engine {

// Walks the unbranched paths into contigs. With dirty given, contigs of an
// earlier walk that are not dirty stay as they were, and only the nodes of
// dirty ones are walked again.
template <int W>
void walkcontigs(nodegraph<W>& gr, const std::vector<std::uint8_t>* dirty = nullptr) {
  const std::size_t n = gr.cons_.size();
  std::vector<onode> fwd, back;
  std::vector<onode> oldpath;
  std::vector<std::uint32_t> oldstart;
  oldpath.swap(gr.path_);
  oldstart.swap(gr.cstart_);
  auto walk = [&](onode start, std::vector<onode>& out) {
    out.clear();
    onode cur = start;
    while (true) {
      if (gr.bits_[cur >> 1].flags & palindromic) break;
      if (gr.outdegree(cur) != 1) break;
      onode nx = gr.onlysuccessor(cur);
      if (nx == nothing) break;
      if ((nx >> 1) == (cur >> 1) || (gr.bits_[nx >> 1].flags & (palindromic | walked))) break;
      if (gr.indegree(nx) != 1) break;
      gr.bits_[nx >> 1].flags |= walked;
      out.push_back(nx);
      cur = nx;
    }
  };
  auto walkfrom = [&](std::uint32_t v) {
    if (gr.bits_[v].flags & (walked | removed)) return;
    gr.bits_[v].flags |= walked;
    walk(v << 1, fwd);
    walk((v << 1) | 1, back);
    for (std::size_t j = back.size(); j-- > 0;) gr.path_.push_back(back[j] ^ 1);
    gr.path_.push_back(v << 1);
    for (onode o : fwd) gr.path_.push_back(o);
    gr.cstart_.push_back(static_cast<std::uint32_t>(gr.path_.size()));
  };
  gr.cstart_.push_back(0);
  if (!dirty) {
    for (std::uint32_t v = 0; v < n; ++v) walkfrom(v);
  } else {
    for (std::size_t c = 0; c + 1 < oldstart.size(); ++c) {
      if (!(*dirty)[c]) {
        gr.path_.insert(gr.path_.end(), oldpath.begin() + oldstart[c], oldpath.begin() + oldstart[c + 1]);
        gr.cstart_.push_back(static_cast<std::uint32_t>(gr.path_.size()));
        continue;
      }
      for (std::uint32_t q = oldstart[c]; q < oldstart[c + 1]; ++q) walkfrom(oldpath[q] >> 1);
    }
  }
  std::vector<onode>().swap(oldpath);
  gr.layout();
}

}  // namespace dozerur::engine
