#pragma once
// The node graph of the initial-contig engine and everything the stages
// share: repeated k-mers and the node of each, node consensus texts with
// their neighbour masks, contigs as paths of oriented nodes, the slots of
// every contig position and of no contig, and the read ends found so far.
// Each stage (counting.h, coverage.h, nodes.h, walking.h, tips.h,
// placement.h) works on it; assembly.cpp runs them in order and writes it.
//
// Cost: per node about 60 bytes besides its table cells; a neighbour lookup
// (successors) costs eight table probes, a walk step (onlysuccessor) none.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "kmers.h"
#include "tables.h"

namespace dozerur::engine {

inline constexpr std::uint32_t nothing = 0xffffffffu;

// Oriented node: node number << 1 | (1 when read as its partner strand).
using onode = std::uint32_t;

inline constexpr std::uint8_t palindromic = 1, removed = 2, walked = 4;

// Per node, side by side so that a walk step touches one place: the
// letters that extend it at its end (low four bits) and at its start (high
// four bits), its flags, and, per side, the node found for the first of
// those letters (as the lookup of that neighbour text returned it), so
// that the walk needs no lookup. Node numbers there predate renumbering.
struct nodebits {
  std::uint32_t first[2] = {0xffffffffu, 0xffffffffu};
  std::uint8_t mask = 0;
  std::uint8_t flags = 0;
};
static_assert(sizeof(nodebits) <= 12, "nodebits is read at every walk step");

// A contig next to one side of another: its number, and whether it joins
// as stored (flag 1 on the end side, 0 on the start side) or reversed.
struct sidelink {
  std::uint32_t contig;
  bool flag;
};

template <int W>
struct nodegraph {
  kmershape<W> shape_;
  strandrule rule_;
  bool stranded_ = false;  // strand-specific: no partner strand

  // Repeated k-mers: first their counts, later their node << 1 | flip, flip
  // telling whether the stored strand lines up with the node's stored
  // consensus as its partner.
  kmermap<W> solid_;
  std::uint64_t positions_ = 0;  // k-mer positions of all reads

  // Nodes: stored (canonical) consensus, weight from the placement.
  std::vector<kmer<W>> cons_;
  std::vector<std::uint64_t> weight_;
  // Per node; see nodebits.
  std::vector<nodebits> bits_;
  bool anyremoved_ = false;  // whether any node carries the removed flag
  std::vector<std::uint64_t> count_;   // summed counts of the members
  std::uint64_t peak_ = 2;             // typical count of a genomic k-mer
  kmermap<W> consof_;

  // Where each node lies: contig, position, and whether the contig reads the
  // stored consensus as its partner.
  std::vector<std::uint32_t> ncontig_, npos_;
  std::vector<std::uint8_t> nflip_;

  // Contigs: oriented nodes laid end to end.
  std::vector<std::uint32_t> cstart_;  // into path_, contigs + 1 entries
  std::vector<onode> path_;
  std::vector<std::uint32_t> slotstart_;  // first slot of each contig
  std::uint32_t contigslots_ = 0;

  // Slots of no contig, made when a read end needs one.
  std::vector<std::uint32_t> offslot_;  // per node, nothing until made
  std::vector<std::uint64_t> offweight_;
  std::uint32_t catchall_ = nothing;
  std::uint64_t unplaced_ = 0;
  std::vector<std::uint32_t> ends_;

  nodegraph(int k, strandrule rule)
      : shape_(k), rule_(rule), stranded_(!rule.bothstrands), solid_(1 << 16, 2 * k),
        consof_(1 << 16, 2 * k) {}

  int k() const { return shape_.k; }

  // ---- k-mer text helpers -------------------------------------------------
  kmer<W> oriented(onode o) const {
    const kmer<W>& c = cons_[o >> 1];
    return (o & 1) ? shape_.partner(c, rule_) : c;
  }
  kmer<W> canonical(const kmer<W>& x, bool& flipped) const {
    if (!rule_.bothstrands) {
      flipped = false;
      return x;
    }
    kmer<W> r = shape_.partner(x, rule_);
    flipped = r < x;
    return flipped ? r : x;
  }
  // Oriented node holding text x as consensus, or nothing.
  onode consensusnode(const kmer<W>& x) const {
    bool f;
    kmer<W> c = canonical(x, f);
    std::uint32_t n = consof_.find(c, kmershape<W>::hash(c));
    if (n == kmermap<W>::none || (bits_[n].flags & removed)) return nothing;
    return (n << 1) | (f ? 1u : 0u);
  }

  // Neighbour masks: the eight texts one letter away at either end, looked
  // up a batch of nodes at a time.
  void computemasks(const std::vector<std::uint32_t>& nodes) {
    const std::size_t n = nodes.size();
    constexpr std::size_t batch = 256, ahead = 32;
    std::vector<kmer<W>> probe(8 * batch);
    std::vector<std::uint64_t> ph(8 * batch);
    std::vector<std::uint8_t> pflip(8 * batch);
    for (std::size_t v0 = 0; v0 < n; v0 += batch) {
      std::size_t v1 = std::min(n, v0 + batch);
      std::size_t m = 8 * (v1 - v0);
      for (std::size_t x = v0; x < v1; ++x) {
        std::uint32_t v = nodes[x];
        const kmer<W>& c = cons_[v];
        nodebits& nb = bits_[v];
        nb.mask = 0;
        nb.first[0] = nb.first[1] = nothing;
        // The partner of a text one letter longer at one end is the
        // consensus partner one letter longer at the other.
        const kmer<W> pc = rule_.bothstrands ? shape_.partner(c, rule_) : c;
        if (rule_.bothstrands && pc == c) nb.flags |= palindromic;
        for (std::uint64_t b = 0; b < 4; ++b) {
          std::size_t at = 8 * (x - v0) + b;
          kmer<W> s = c, t = c;
          shape_.pushback(s, b);
          shape_.pushfront(t, b);
          pflip[at] = pflip[at + 4] = 0;
          if (rule_.bothstrands) {
            kmer<W> rs = pc, rt = pc;
            shape_.pushfront(rs, rule_.partner(b));
            shape_.pushback(rt, rule_.partner(b));
            if (rs < s) {
              s = rs;
              pflip[at] = 1;
            }
            if (rt < t) {
              t = rt;
              pflip[at + 4] = 1;
            }
          }
          probe[at] = s;
          probe[at + 4] = t;
          ph[at] = kmershape<W>::hash(s);
          ph[at + 4] = kmershape<W>::hash(t);
        }
      }
      for (std::size_t j = 0; j < std::min(m, ahead); ++j) consof_.prefetchrun(ph[j]);
      for (std::size_t j = 0; j < m; ++j) {
        if (j + ahead < m) consof_.prefetchrun(ph[j + ahead]);
        std::uint32_t u = consof_.find(probe[j], ph[j]);
        if (u == kmermap<W>::none || (anyremoved_ && (bits_[u].flags & removed))) continue;
        // Bits 0-3: letters after the end; bits 4-7: letters before the start.
        nodebits& nb = bits_[nodes[v0 + j / 8]];
        nb.mask |= static_cast<std::uint8_t>(1u << (j % 8));
        std::uint32_t& first = nb.first[(j % 8) / 4];
        if (first == nothing) first = (u << 1) | pflip[j];
      }
    }
  }

  // ---- contigs --------------------------------------------------------------
  int outdegree(onode o) const {
    return kmershape<W>::bitcount(sidemask(o));
  }
  int indegree(onode o) const { return outdegree(o ^ 1); }
  // Letters that extend an oriented node after its end.
  unsigned sidemask(onode o) const {
    unsigned m = bits_[o >> 1].mask;
    return (o & 1) ? (m >> 4) : (m & 15u);
  }
  // Successors of an oriented node, in letter order. Those of a node read as
  // its partner are the partners of the predecessors of its stored text, so
  // a strand-specific run walks backwards without ever taking partners.
  int successors(onode o, onode* out) const {
    const kmer<W>& t = cons_[o >> 1];
    int m = 0;
    for (std::uint64_t b = 0; b < 4; ++b) {
      kmer<W> s = t;
      if (o & 1)
        shape_.pushfront(s, b);
      else
        shape_.pushback(s, b);
      onode r = consensusnode(s);
      if (r != nothing) out[m++] = (o & 1) ? (r ^ 1) : r;
    }
    return m;
  }

  // The one successor of a node whose mask shows a single one.
  onode onlysuccessor(onode o) const {
    onode r = bits_[o >> 1].first[o & 1];
    if (r == nothing || (bits_[r >> 1].flags & removed)) return nothing;
    return (o & 1) ? (r ^ 1) : r;
  }

  // Where every node lies on the contigs of path_ and cstart_, and the slots
  // of each contig; clears the slots of no contig.
  void layout() {
    const std::size_t n = cons_.size();
    ncontig_.assign(n, nothing);
    npos_.assign(n, 0);
    nflip_.assign(n, 0);
    const std::size_t nc = cstart_.size() - 1;
    slotstart_.resize(nc + 1);
    std::uint32_t s = 0;
    for (std::size_t c = 0; c < nc; ++c) {
      slotstart_[c] = s;
      std::uint32_t len = cstart_[c + 1] - cstart_[c];
      s += slotcount(len);
      for (std::uint32_t q = 0; q < len; ++q) {
        onode o = path_[cstart_[c] + q];
        ncontig_[o >> 1] = static_cast<std::uint32_t>(c);
        npos_[o >> 1] = q;
        nflip_[o >> 1] = o & 1;
      }
    }
    slotstart_[nc] = s;
    contigslots_ = s;
    offslot_.assign(n, nothing);
  }

  // Numbers the nodes in contig order, so that everything the placement of
  // reads touches along a contig lies side by side in memory.
  void renumber() {
    const std::size_t n = cons_.size();
    const std::uint32_t onpath = static_cast<std::uint32_t>(path_.size());
    std::vector<std::uint32_t> newid(n, nothing);
    for (std::uint32_t q = 0; q < onpath; ++q) newid[path_[q] >> 1] = q;
    std::uint32_t next = onpath;
    for (std::size_t v = 0; v < n; ++v)
      if (newid[v] == nothing) newid[v] = next++;
    auto permute = [&](auto& v) {
      std::remove_reference_t<decltype(v)> out(v.size());
      for (std::size_t x = 0; x < n; ++x) out[newid[x]] = v[x];
      v.swap(out);
    };
    permute(cons_);
    permute(bits_);
    permute(ncontig_);
    permute(npos_);
    permute(nflip_);
    permute(count_);
    for (std::uint32_t q = 0; q < onpath; ++q) path_[q] = (q << 1) | (path_[q] & 1);
    solid_.remap([&](std::uint32_t v) { return (newid[v >> 1] << 1) | (v & 1); });
    consof_.remap([&](std::uint32_t v) { return newid[v]; });
  }
  // Slots of a contig of len k-mers: one per k-mer, and one fewer in a
  // strand-specific run, whose contigs need more than k letters.
  std::uint32_t slotcount(std::uint32_t len) const {
    if (!stranded_) return len;
    return len >= 2 ? len - 1 : 0;
  }
  bool contigkept(std::size_t c) const { return slotcount(cstart_[c + 1] - cstart_[c]) > 0; }
  // Slot of node v on its contig, or nothing.
  std::uint32_t slotof(std::uint32_t v) const {
    std::uint32_t c = ncontig_[v];
    if (c == nothing) return nothing;
    std::uint32_t q = npos_[v];
    if (q >= slotcount(cstart_[c + 1] - cstart_[c])) return nothing;
    return slotstart_[c] + q;
  }

  std::uint32_t offslotfor(std::uint32_t v) {
    if (offslot_[v] == nothing) {
      offslot_[v] = contigslots_ + static_cast<std::uint32_t>(offweight_.size());
      offweight_.push_back(v);  // node number for now; weight filled in at the end
    }
    return offslot_[v];
  }
  std::uint32_t catchall() {
    if (catchall_ == nothing) {
      catchall_ = contigslots_ + static_cast<std::uint32_t>(offweight_.size());
      offweight_.push_back(nothing);
    }
    return catchall_;
  }

  // ---- links ----------------------------------------------------------------
  static void addlink(std::vector<sidelink>& side, std::uint32_t self, std::uint32_t d, bool flag) {
    if (d == self && !flag) return;
    for (const sidelink& l : side)
      if (l.contig == d && l.flag == flag) return;
    side.push_back({d, flag});
  }
  // Links of the end side of contig c (or of its start side when start).
  std::vector<sidelink> sidelinks(std::uint32_t c, bool start) const {
    std::vector<sidelink> out;
    std::uint32_t b = cstart_[c], e = cstart_[c + 1];
    // Successors of the last node, or successors of the first node read as
    // its partner (the partners of the predecessors).
    onode from = start ? (path_[b] ^ 1) : path_[e - 1];
    onode next[4];
    int m = successors(from, next);
    for (int x = 0; x < m; ++x) {
      std::uint32_t v = next[x] >> 1;
      std::uint32_t d = ncontig_[v];
      if (d == nothing || !contigkept(d)) continue;
      std::uint32_t db = cstart_[d], de = cstart_[d + 1];
      // End side: a successor that is d's first node as d reads it joins d as
      // stored; one that is d's last node read as partner joins d reversed.
      // Start side: the predecessor is the partner of the successor found,
      // so the roles of d's two ends swap.
      // A palindromic k-mer reads the same either way: both readings count.
      for (onode o : {next[x], next[x] ^ 1}) {
        if (o != next[x] && !(bits_[v].flags & palindromic)) break;
        if (path_[db] == o) addlink(out, c, d, !start);
        if ((path_[de - 1] ^ 1) == o) addlink(out, c, d, start);
      }
    }
    return out;
  }

  // ---- nodes made one at a time ---------------------------------------------
  // Adds a node whose consensus is text (either strand) seen count times,
  // with that text as its one member k-mer, and returns its number; an
  // existing consensus only gains the count. sealnodes() then finds every
  // node's neighbours. Hand-made graphs use these; the engine makes its
  // nodes in batches.
  std::uint32_t addnode(const kmer<W>& text, std::uint64_t count) {
    bool f;
    const kmer<W> c = canonical(text, f);
    bool inserted;
    std::uint32_t& id = consof_.upsert(c, kmershape<W>::hash(c),
                                       static_cast<std::uint32_t>(cons_.size()), inserted);
    if (inserted) {
      cons_.push_back(c);
      count_.push_back(0);
      bool ins;
      solid_.upsert(c, kmershape<W>::hash(c), 0, ins) = id << 1;
    }
    count_[id] += count;
    return id;
  }
  void sealnodes() {
    const std::size_t n = cons_.size();
    weight_.assign(n, 0);
    bits_.assign(n, nodebits{});
    std::vector<std::uint32_t> all(n);
    for (std::uint32_t v = 0; v < n; ++v) all[v] = v;
    computemasks(all);
  }
};

}  // namespace dozerur::engine
