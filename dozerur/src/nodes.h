#pragma once
// Node making: the repeated k-mers are grouped into kp nodes (grouping.h),
// every group is split into pieces of one consensus each (splitting.h, with
// the coverage peak of coverage.h as ideal number and consensus floor), and
// each piece becomes a node keyed by its canonical consensus; pieces with
// one consensus share a node. Afterwards every repeated k-mer maps to its
// node << 1 | flip in nodegraph::solid_, and the neighbour masks are found.
//
// Cost: a sort of the repeated k-mers, the grouping and the splitting, and
// a few table probes per k-mer and node, fetched ahead in batches.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "coverage.h"
#include "grouping.h"
#include "nodegraph.h"
#include "splitting.h"

namespace dozerur::engine {

struct nodeparams {
  kpparams grouping;  // p and i; k and the strand rule come from the graph
  double splitparameter = 0.3;
  double idealerrorfraction = 0.04 / 3.0;
  coveragerule coverage;
};

template <int W>
void buildnodes(nodegraph<W>& gr, const nodeparams& np) {
  std::vector<std::pair<kmer<W>, std::uint32_t>> items;
  items.reserve(gr.solid_.size());
  // Table counts start at the second sighting: add the first one back.
  gr.solid_.each([&](const kmer<W>& key, std::uint32_t v) { items.push_back({key, v + 1}); });
  std::sort(items.begin(), items.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<kmer<W>> keys(items.size());
  std::vector<std::uint32_t> counts(items.size());
  for (std::size_t j = 0; j < items.size(); ++j) {
    keys[j] = items[j].first;
    counts[j] = items[j].second;
  }
  std::vector<std::pair<kmer<W>, std::uint32_t>>().swap(items);

  kpparams prm = np.grouping;
  prm.k = gr.k();
  prm.rule = gr.rule_;
  grouping g = kpcluster(keys, prm);

  splitrule sr;
  sr.splitparameter = np.splitparameter;
  sr.idealerrorfraction = np.idealerrorfraction;
  sr.idealnumber = coveragepeak(counts, np.coverage);
  gr.peak_ = sr.idealnumber;
  sr.consensusfloor = sr.idealnumber;
  nodesplitter<W> splitter(gr.shape_, sr);

  std::vector<typename nodesplitter<W>::piece> pieces;
  std::vector<typename nodesplitter<W>::member> members;
  std::vector<std::uint32_t> nodeofkey(keys.size());
  // Pieces become nodes a batch at a time, in their order, so that the
  // table cells of their consensus texts can be fetched ahead.
  struct pendingpiece {
    kmer<W> c;
    std::uint64_t h;
    std::uint64_t weight;
    std::uint32_t from, to;  // their members' tags in pendingtags
    std::uint8_t kf;
  };
  std::vector<pendingpiece> pending;
  std::vector<std::uint32_t> pendingtags;
  auto makenodes = [&] {
    constexpr std::size_t ahead = 16;
    const std::size_t np = pending.size();
    for (std::size_t j = 0; j < std::min(np, ahead); ++j) gr.consof_.prefetch(pending[j].h);
    for (std::size_t j = 0; j < np; ++j) {
      if (j + ahead < np) gr.consof_.prefetch(pending[j + ahead].h);
      const pendingpiece& pp = pending[j];
      bool inserted;
      std::uint32_t& nid =
          gr.consof_.upsert(pp.c, pp.h, static_cast<std::uint32_t>(gr.cons_.size()), inserted);
      if (inserted) {
        gr.cons_.push_back(pp.c);
        gr.count_.push_back(0);
      }
      std::uint32_t node = nid;
      gr.count_[node] += pp.weight;
      for (std::uint32_t q = pp.from; q < pp.to; ++q) {
        std::uint32_t x = pendingtags[q] >> 1;
        std::uint32_t flip = (pendingtags[q] & 1) ^ pp.kf;
        nodeofkey[x] = (node << 1) | flip;
      }
    }
    pending.clear();
    pendingtags.clear();
  };
  for (std::size_t gi = 0; gi + 1 < g.bounds.size(); ++gi) {
    members.clear();
    for (std::uint32_t q = g.bounds[gi]; q < g.bounds[gi + 1]; ++q) {
      std::uint32_t x = g.order[q];
      kmer<W> t = g.flip[q] ? gr.shape_.partner(keys[x], gr.rule_) : keys[x];
      members.push_back({t, counts[x], (x << 1) | g.flip[q]});
    }
    pieces.clear();
    if (members.size() == 1) {
      pieces.push_back({members[0].text, members[0].weight, members});
    } else {
      splitter.split(members, pieces);
    }
    for (auto& pc : pieces) {
      bool kf;
      pendingpiece pp;
      pp.c = gr.canonical(pc.consensus, kf);
      pp.kf = kf ? 1 : 0;
      pp.h = kmershape<W>::hash(pp.c);
      pp.weight = pc.weight;
      pp.from = static_cast<std::uint32_t>(pendingtags.size());
      for (const auto& m : pc.members) pendingtags.push_back(m.tag);
      pp.to = static_cast<std::uint32_t>(pendingtags.size());
      pending.push_back(pp);
    }
    if (pending.size() >= 256) makenodes();
  }
  makenodes();
  {
    constexpr std::size_t ahead = 32;
    std::vector<std::uint64_t> kh(keys.size());
    for (std::size_t x = 0; x < keys.size(); ++x) kh[x] = kmershape<W>::hash(keys[x]);
    for (std::size_t x = 0; x < keys.size(); ++x) {
      if (x + ahead < keys.size()) gr.solid_.prefetch(kh[x + ahead]);
      bool ins;
      gr.solid_.upsert(keys[x], kh[x], 0, ins) = nodeofkey[x];
    }
  }
  // What the nodes were made from is not needed any more: give its memory
  // back before the per-node tables grow.
  std::vector<kmer<W>>().swap(keys);
  std::vector<std::uint32_t>().swap(counts);
  std::vector<std::uint32_t>().swap(nodeofkey);
  g = grouping{};
  const std::size_t n = gr.cons_.size();
  gr.weight_.assign(n, 0);
  gr.bits_.assign(n, nodebits{});
  std::vector<std::uint32_t> all(n);
  for (std::uint32_t v = 0; v < n; ++v) all[v] = v;
  gr.computemasks(all);
}

}  // namespace dozerur::engine
