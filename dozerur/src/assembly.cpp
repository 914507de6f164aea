// The initial-contig engine: count k-mers (k-mers seen once stay in a Bloom
// filter only), group the repeated ones into kp nodes, split nodes that hold
// several sequences, walk the unbranched paths of the node consensus k-mers
// into contigs, then place every read on them to weigh the nodes and find the
// node of each read end.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <bit>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"
#include "files.h"
#include "kmers.h"
#include "kpgraph.h"
#include "tables.h"

namespace dozerur::engine {

assemblyjob makejob(std::int64_t k_mer, std::int64_t p_mer, optint i_mer, double splitparameter,
                    double idealerrorfraction, complementmode mode, bool stranded) {
  if (k_mer < 1 || k_mer > 256)
    throw failure("k_mer must be an integer from 1 to 256, not " + std::to_string(k_mer));
  if (p_mer < 0 || p_mer >= k_mer)
    throw failure("p_mer must be an integer from 0 to k_mer - 1, not " + std::to_string(p_mer));
  std::int64_t i = i_mer ? *i_mer : k_mer / (p_mer + 1);
  if (i_mer && (*i_mer < 1 || *i_mer > k_mer))
    throw failure("i_mer must be an integer from 1 to k_mer, not " + std::to_string(*i_mer));
  if (i < 1) i = 1;
  if (!std::isfinite(splitparameter)) throw failure("splitparameter must be a finite number");
  if (!std::isfinite(idealerrorfraction))
    throw failure("idealerrorfraction must be a finite number");
  assemblyjob job;
  job.k = static_cast<int>(k_mer);
  job.p = static_cast<int>(p_mer);
  job.i = static_cast<int>(i);
  job.splitparameter = splitparameter;
  job.idealerrorfraction = idealerrorfraction;
  job.mode = mode;
  job.stranded = stranded;
  return job;
}

namespace {

constexpr std::uint32_t nothing = 0xffffffffu;

// Typical count of a genomic k-mer among the repeated ones: the peak of the
// count histogram after the valley of erroneous k-mers.
std::uint64_t coveragepeak(const std::vector<std::uint32_t>& counts) {
  if (counts.empty()) return 2;
  std::vector<std::uint64_t> hist(256, 0);
  for (std::uint32_t c : counts) ++hist[std::min<std::uint32_t>(c, 255)];
  std::size_t c = 2;
  while (c + 1 < 255 && hist[c + 1] < hist[c]) ++c;
  std::size_t best = c;
  for (std::size_t j = c; j < 255; ++j)
    if (hist[j] * j > hist[best] * best) best = j;
  if (best <= 2) {
    // No valley: fall back to the median.
    std::vector<std::uint32_t> tmp(counts);
    std::nth_element(tmp.begin(), tmp.begin() + static_cast<std::ptrdiff_t>(tmp.size() / 2),
                     tmp.end());
    best = std::max<std::uint32_t>(2, tmp[tmp.size() / 2]);
  }
  return best;
}

template <int W>
class engine {
 public:
  explicit engine(const assemblyjob& job)
      : job_(job), shape_(job.k), solid_(1 << 16, 2 * job.k), consof_(1 << 16, 2 * job.k) {
    rule_.complement = job.mode == complementmode::base;
    rule_.bothstrands = !job.stranded;
  }

  void run() {
    countkmers();
    buildnodes();
    buildcontigs();
    std::vector<std::uint8_t> dirty;
    if (removetips(dirty)) buildcontigs(&dirty);
    renumber();
    placereads();
    write();
  }

 private:
  // Oriented node: node number << 1 | (1 when read as its partner strand).
  using onode = std::uint32_t;

  const assemblyjob& job_;
  kmershape<W> shape_;
  strandrule rule_;

  // Repeated k-mers: first their counts, later their node << 1 | flip, flip
  // telling whether the stored strand lines up with the node's stored
  // consensus as its partner.
  kmermap<W> solid_;
  std::uint64_t positions_ = 0;  // k-mer positions of all reads

  // Nodes: stored (canonical) consensus, weight from the placement.
  std::vector<kmer<W>> cons_;
  std::vector<std::uint64_t> weight_;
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
  static constexpr std::uint8_t palindromic = 1, removed = 2, walked = 4;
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

  // ---- pass 1: counting -----------------------------------------------------
  void countkmers() {
    std::uintmax_t bytes = 0;
    std::error_code ec;
    bytes = std::filesystem::file_size(job_.reads, ec);
    if (ec) throw failure("cannot open the reads file " + job_.reads + ": " + ec.message());
    std::size_t bits = std::min<std::uintmax_t>(std::max<std::uintmax_t>(bytes * 3, 1 << 16),
                                                std::uintmax_t(1) << 32);
    bloomfilter seen(bits);
    kmerwindow<W> win(shape_, rule_);
    // K-mers are gathered a batch at a time so that the memory of the filter
    // and of the table can be fetched ahead of use.
    constexpr std::size_t batch = 512;
    std::vector<kmer<W>> keys(batch + 1024);
    std::vector<std::uint64_t> hashes(batch + 1024);
    std::vector<std::uint32_t> again(batch + 1024);
    std::size_t filled = 0;
    constexpr std::size_t ahead = 24;
    // A k-mer enters the table only once the filter holds all its bits, and
    // bits are never cleared: k-mers already in the table are counted there
    // straight away, and only the others consult the filter, in their order
    // in the reads.
    auto drain = [&] {
      for (std::size_t j = 0; j < std::min(filled, ahead); ++j) solid_.prefetchrun(hashes[j]);
      std::size_t m = 0;
      for (std::size_t j = 0; j < filled; ++j) {
        if (j + ahead < filled) solid_.prefetchrun(hashes[j + ahead]);
        std::uint32_t* v = solid_.findvalue(keys[j], hashes[j]);
        if (!v)
          again[m++] = static_cast<std::uint32_t>(j);
        else if (*v < 0xfffffffeu)
          ++*v;
      }
      for (std::size_t j = 0; j < std::min(m, ahead); ++j) seen.prefetch(hashes[again[j]]);
      std::size_t r = 0;
      for (std::size_t j = 0; j < m; ++j) {
        if (j + ahead < m) seen.prefetch(hashes[again[j + ahead]]);
        if (seen.testandset(hashes[again[j]])) again[r++] = again[j];
      }
      for (std::size_t j = 0; j < std::min(r, ahead); ++j) solid_.prefetchrun(hashes[again[j]]);
      for (std::size_t j = 0; j < r; ++j) {
        if (j + ahead < r) solid_.prefetchrun(hashes[again[j + ahead]]);
        bool inserted;
        std::uint32_t& v = solid_.upsert(keys[again[j]], hashes[again[j]], 1, inserted);
        if (!inserted && v < 0xfffffffeu) ++v;
      }
      filled = 0;
    };
    eachline(job_.reads, [&](std::string_view read) {
      win.reset();
      if (filled + read.size() > keys.size()) drain();
      for (char ch : read) {
        if (!win.push(ch)) continue;
        // A read longer than a batch goes through in pieces: what the table
        // and the filter hold does not depend on where batches end.
        if (filled == keys.size()) drain();
        ++positions_;
        bool f;
        keys[filled] = win.canonical(f);
        hashes[filled] = kmershape<W>::hash(keys[filled]);
        ++filled;
      }
      if (filled >= batch) drain();
    });
    drain();
  }

  // ---- kp nodes -------------------------------------------------------------
  void buildnodes() {
    std::vector<std::pair<kmer<W>, std::uint32_t>> items;
    items.reserve(solid_.size());
    // Table counts start at the second sighting: add the first one back.
    solid_.each([&](const kmer<W>& key, std::uint32_t v) { items.push_back({key, v + 1}); });
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<kmer<W>> keys(items.size());
    std::vector<std::uint32_t> counts(items.size());
    for (std::size_t j = 0; j < items.size(); ++j) {
      keys[j] = items[j].first;
      counts[j] = items[j].second;
    }
    std::vector<std::pair<kmer<W>, std::uint32_t>>().swap(items);

    kpparams prm;
    prm.k = job_.k;
    prm.p = job_.p;
    prm.i = job_.i;
    prm.rule = rule_;
    grouping g = kpcluster(keys, prm);

    splitrule sr;
    sr.splitparameter = job_.splitparameter;
    sr.idealerrorfraction = job_.idealerrorfraction;
    sr.idealnumber = coveragepeak(counts);
    peak_ = sr.idealnumber;
    sr.consensusfloor = sr.idealnumber;
    nodesplitter<W> splitter(shape_, sr);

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
      for (std::size_t j = 0; j < std::min(np, ahead); ++j) consof_.prefetch(pending[j].h);
      for (std::size_t j = 0; j < np; ++j) {
        if (j + ahead < np) consof_.prefetch(pending[j + ahead].h);
        const pendingpiece& pp = pending[j];
        bool inserted;
        std::uint32_t& nid =
            consof_.upsert(pp.c, pp.h, static_cast<std::uint32_t>(cons_.size()), inserted);
        if (inserted) {
          cons_.push_back(pp.c);
          count_.push_back(0);
        }
        std::uint32_t node = nid;
        count_[node] += pp.weight;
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
        kmer<W> t = g.flip[q] ? shape_.partner(keys[x], rule_) : keys[x];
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
        pp.c = canonical(pc.consensus, kf);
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
        if (x + ahead < keys.size()) solid_.prefetch(kh[x + ahead]);
        bool ins;
        solid_.upsert(keys[x], kh[x], 0, ins) = nodeofkey[x];
      }
    }
    // What the nodes were made from is not needed any more: give its memory
    // back before the per-node tables grow.
    std::vector<kmer<W>>().swap(keys);
    std::vector<std::uint32_t>().swap(counts);
    std::vector<std::uint32_t>().swap(nodeofkey);
    g = grouping{};
    const std::size_t n = cons_.size();
    weight_.assign(n, 0);
    bits_.assign(n, nodebits{});
    std::vector<std::uint32_t> all(n);
    for (std::uint32_t v = 0; v < n; ++v) all[v] = v;
    computemasks(all);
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

  // Walks the unbranched paths into contigs. With dirty given, contigs of an
  // earlier walk that are not dirty stay as they were, and only the nodes of
  // dirty ones are walked again.
  void buildcontigs(const std::vector<std::uint8_t>* dirty = nullptr) {
    const std::size_t n = cons_.size();
    std::vector<onode> fwd, back;
    std::vector<onode> oldpath;
    std::vector<std::uint32_t> oldstart;
    oldpath.swap(path_);
    oldstart.swap(cstart_);
    auto walk = [&](onode start, std::vector<onode>& out) {
      out.clear();
      onode cur = start;
      while (true) {
        if (bits_[cur >> 1].flags & palindromic) break;
        if (outdegree(cur) != 1) break;
        onode nx = onlysuccessor(cur);
        if (nx == nothing) break;
        if ((nx >> 1) == (cur >> 1) || (bits_[nx >> 1].flags & (palindromic | walked))) break;
        if (indegree(nx) != 1) break;
        bits_[nx >> 1].flags |= walked;
        out.push_back(nx);
        cur = nx;
      }
    };
    auto walkfrom = [&](std::uint32_t v) {
      if (bits_[v].flags & (walked | removed)) return;
      bits_[v].flags |= walked;
      walk(v << 1, fwd);
      walk((v << 1) | 1, back);
      for (std::size_t j = back.size(); j-- > 0;) path_.push_back(back[j] ^ 1);
      path_.push_back(v << 1);
      for (onode o : fwd) path_.push_back(o);
      cstart_.push_back(static_cast<std::uint32_t>(path_.size()));
    };
    cstart_.push_back(0);
    if (!dirty) {
      for (std::uint32_t v = 0; v < n; ++v) walkfrom(v);
    } else {
      for (std::size_t c = 0; c + 1 < oldstart.size(); ++c) {
        if (!(*dirty)[c]) {
          path_.insert(path_.end(), oldpath.begin() + oldstart[c], oldpath.begin() + oldstart[c + 1]);
          cstart_.push_back(static_cast<std::uint32_t>(path_.size()));
          continue;
        }
        for (std::uint32_t q = oldstart[c]; q < oldstart[c + 1]; ++q) walkfrom(oldpath[q] >> 1);
      }
    }
    std::vector<onode>().swap(oldpath);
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

  // Takes out error tips: short contigs that end in nothing on one side, hang
  // on a branching end on the other, and whose k-mers are seen far less often
  // than genomic ones. Their nodes stay nodes, on no contig. Returns whether
  // any went.
  bool removetips(std::vector<std::uint8_t>& dirty) {
    const std::size_t nc = cstart_.size() - 1;
    const double thin = 0.3 * static_cast<double>(peak_);
    std::vector<std::uint32_t> gone;
    for (std::uint32_t c = 0; c < nc; ++c) {
      std::uint32_t len = cstart_[c + 1] - cstart_[c];
      if (len >= static_cast<std::uint32_t>(job_.k)) continue;
      std::uint64_t sum = 0;
      for (std::uint32_t q = cstart_[c]; q < cstart_[c + 1]; ++q) sum += count_[path_[q] >> 1];
      if (static_cast<double>(sum) >= thin * len) continue;
      std::vector<link> pre = sidelinks(c, true), next = sidelinks(c, false);
      if (pre.empty() == next.empty()) continue;
      const bool onstart = !pre.empty();
      const std::vector<link>& attached = onstart ? pre : next;
      bool branching = true;
      for (const link& l : attached) {
        if (l.contig == c) {
          branching = false;
          break;
        }
        // The side of the neighbour that the tip hangs on.
        bool neighbourstart = onstart ? !l.flag : l.flag;
        if (sidelinks(l.contig, neighbourstart).size() < 2) branching = false;
      }
      if (branching) gone.push_back(c);
    }
    if (gone.empty()) return false;
    for (std::uint32_t c : gone)
      for (std::uint32_t q = cstart_[c]; q < cstart_[c + 1]; ++q)
        bits_[path_[q] >> 1].flags |= removed;
    anyremoved_ = true;
    // Only the nodes next to a removed one change their masks.
    std::vector<std::uint32_t> touched;
    onode next[4];
    for (std::uint32_t c : gone) {
      for (onode o : {path_[cstart_[c]] ^ 1, path_[cstart_[c + 1] - 1]}) {
        int m = successors(o, next);
        for (int x = 0; x < m; ++x) touched.push_back(next[x] >> 1);
      }
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    computemasks(touched);
    // Contigs that hold a changed node, and their neighbours, which they may
    // now run into, are walked again; the tips themselves go.
    dirty.assign(nc, 0);
    for (std::uint32_t u : touched)
      if (!(bits_[u].flags & removed) && ncontig_[u] != nothing) dirty[ncontig_[u]] = 1;
    std::vector<std::uint32_t> changed;
    for (std::uint32_t c = 0; c < nc; ++c)
      if (dirty[c]) changed.push_back(c);
    for (std::uint32_t c : changed)
      for (bool start : {true, false})
        for (const link& l : sidelinks(c, start)) dirty[l.contig] = 1;
    for (std::uint32_t c : gone) dirty[c] = 1;
    for (std::uint32_t c = 0; c < nc; ++c)
      if (dirty[c])
        for (std::uint32_t q = cstart_[c]; q < cstart_[c + 1]; ++q)
          bits_[path_[q] >> 1].flags &= static_cast<std::uint8_t>(~walked);
    return true;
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
    if (!job_.stranded) return len;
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

  // ---- pass 2: placing reads ------------------------------------------------
  struct anchor {
    bool set = false;
    std::uint32_t contig = 0;
    std::int64_t pos = 0;  // position of the k-mer at read position j
    std::int64_t j = 0;
    int dir = 1;
  };

  // Node and contig direction of a read k-mer given its two strands.
  // Returns nothing when the k-mer is no repeated one.
  std::uint32_t lookup(const kmer<W>& fw, const kmer<W>& rv, int& dir) const {
    return lookup(fw, rv, storedhash(fw, rv), dir);
  }
  std::uint32_t lookup(const kmer<W>& fw, const kmer<W>& rv, std::uint64_t h, int& dir) const {
    bool f = rule_.bothstrands && rv < fw;
    const kmer<W>& c = f ? rv : fw;
    std::uint32_t v = solid_.find(c, h);
    if (v == kmermap<W>::none) return nothing;
    std::uint32_t node = v >> 1;
    unsigned flip = (f ? 1u : 0u) ^ (v & 1) ^ nflip_[node];
    dir = flip ? -1 : 1;
    return node;
  }
  // Node at a contig position, and whether the read k-mer with direction dir
  // matches it within p (exact tells whether it matches letter for letter).
  std::uint32_t expected(const anchor& a, std::int64_t j, const kmer<W>& fw, const kmer<W>& rv,
                         int& dist) const {
    std::int64_t q = a.pos + a.dir * (j - a.j);
    std::uint32_t len = cstart_[a.contig + 1] - cstart_[a.contig];
    if (q < 0 || q >= static_cast<std::int64_t>(len)) return nothing;
    onode o = path_[cstart_[a.contig] + static_cast<std::uint32_t>(q)];
    std::uint32_t v = o >> 1;
    bool t = (a.dir < 0) ^ ((o & 1) != 0);
    const kmer<W>& x = t ? rv : fw;
    dist = (x == cons_[v]) ? 0 : shape_.distance(x, cons_[v]);
    return v;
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

  // Table slot of a read k-mer's stored strand.
  std::uint64_t storedhash(const kmer<W>& fw, const kmer<W>& rv) const {
    bool f = rule_.bothstrands && rv < fw;
    return kmershape<W>::hash(f ? rv : fw);
  }

  // Reads are placed a few lines behind reading them, so that the table
  // cells and node entries of each read's first k-mer, where its placement
  // starts, can be fetched from memory while earlier reads are placed.
  void placereads() {
    constexpr std::size_t lag = 16, half = 8;
    std::vector<std::string> ring(lag);
    std::vector<std::uint64_t> firsthash(lag);
    std::vector<kmer<W>> firstkey(lag);
    std::vector<std::uint8_t> hasfirst(lag, 0);
    kmerwindow<W> look(shape_, rule_);
    std::size_t got = 0, done = 0;
    eachline(job_.reads, [&](std::string_view read) {
      if (got - done == lag) {
        placeread(ring[done % lag]);
        ++done;
      }
      const std::size_t slot = got % lag;
      ring[slot].assign(read);
      hasfirst[slot] = 0;
      look.reset();
      for (char ch : read) {
        if (!look.push(ch)) continue;
        bool f;
        firstkey[slot] = look.canonical(f);
        firsthash[slot] = kmershape<W>::hash(firstkey[slot]);
        hasfirst[slot] = 1;
        solid_.prefetch(firsthash[slot]);
        break;
      }
      if (got >= half && got - half >= done) {
        const std::size_t e = (got - half) % lag;
        if (hasfirst[e]) {
          std::uint32_t v = solid_.find(firstkey[e], firsthash[e]);
          if (v != kmermap<W>::none) {
            std::uint32_t u = v >> 1;
            __builtin_prefetch(&ncontig_[u]);
            __builtin_prefetch(&npos_[u]);
            __builtin_prefetch(&nflip_[u]);
            if (u < path_.size()) __builtin_prefetch(&path_[u]);
            __builtin_prefetch(&cons_[u]);
            __builtin_prefetch(&weight_[u]);
          }
        }
      }
      ++got;
    });
    while (done < got) {
      placeread(ring[done % lag]);
      ++done;
    }
  }

  // The k-mers of a read, both strands, made when asked for: a step to the
  // next or the previous position rolls one letter in, any other position is
  // built from the text. A read then costs a few bytes per letter however
  // long it is, where a table of its k-mers would cost dozens.
  struct readkmers {
    const kmershape<W>& shape;
    strandrule rule;
    std::string_view text;
    std::int64_t at = -2;
    kmer<W> fw, rv;

    readkmers(const kmershape<W>& s, strandrule r) : shape(s), rule(r) {}
    void reset(std::string_view t) {
      text = t;
      at = -2;
    }
    static std::uint64_t code(char c) { return lettercodes[static_cast<unsigned char>(c)]; }
    // Positions j and, when rolling, the one before must be whole k-mers.
    void get(std::int64_t j) {
      if (j == at) return;
      if (j == at + 1) {
        const std::uint64_t c = code(text[static_cast<std::size_t>(j + shape.k - 1)]);
        shape.pushback(fw, c);
        shape.pushfront(rv, rule.partner(c));
      } else if (j == at - 1) {
        const std::uint64_t c = code(text[static_cast<std::size_t>(j)]);
        shape.pushfront(fw, c);
        shape.pushback(rv, rule.partner(c));
      } else {
        fw = rv = kmer<W>{};
        for (int x = 0; x < shape.k; ++x) {
          const std::uint64_t c = code(text[static_cast<std::size_t>(j + x)]);
          shape.pushback(fw, c);
          shape.pushfront(rv, rule.partner(c));
        }
      }
      at = j;
    }
  };

  struct placescratch {
    std::vector<std::uint8_t> ok;     // whether position j starts a k-mer of A, C, G, T
    std::vector<std::uint32_t> node;  // node of each k-mer, or nothing
    std::vector<anchor> anchors;
  } scratch_;
  static constexpr std::int64_t hashring = 32;  // table hashes fetched ahead, by position

  void placeread(std::string_view read) {
    auto& ok = scratch_.ok;
    auto& node = scratch_.node;
    auto& anchors = scratch_.anchors;
    readkmers cur(shape_, rule_), look(shape_, rule_);
    std::uint64_t hash[hashring];
    const int p = job_.p;
    const int k = job_.k;
    {
      std::int64_t nk = static_cast<std::int64_t>(read.size()) - k + 1;
      if (nk <= 0) {
        std::uint32_t s = catchall();
        ends_.push_back(s);
        ends_.push_back(s);
        return;
      }
      ok.assign(nk, 0);
      node.assign(nk, nothing);
      {
        int run = 0;
        for (std::size_t x = 0; x < read.size(); ++x) {
          run = readkmers::code(read[x]) > 3 ? 0 : std::min(run + 1, k);
          if (run == k) ok[x + 1 - k] = 1;
        }
      }
      cur.reset(read);
      look.reset(read);
      anchor curanchor;
      std::int64_t firstj = -1;
      anchors.clear();
      std::int64_t fetched = 0;
      constexpr std::int64_t fetchahead = 12, alongahead = 16;
      static_assert(fetchahead + 1 < hashring);
      for (std::int64_t j = 0; j < nk; ++j) {
        if (!ok[j]) continue;
        cur.get(j);
        int dist = 0;
        if (curanchor.set) {
          // Nodes are numbered in contig order: what the k-mers a little
          // further along the anchor will touch can be fetched now.
          std::int64_t ahead = curanchor.pos + curanchor.dir * (j + alongahead - curanchor.j);
          if (ahead >= 0 && ahead < static_cast<std::int64_t>(cstart_[curanchor.contig + 1] -
                                                             cstart_[curanchor.contig])) {
            std::size_t at = cstart_[curanchor.contig] + static_cast<std::size_t>(ahead);
            __builtin_prefetch(&cons_[at]);
            __builtin_prefetch(&path_[at]);
            __builtin_prefetch(&weight_[at]);
          }
          std::uint32_t v = expected(curanchor, j, cur.fw, cur.rv, dist);
          if (v != nothing && dist == 0) {
            node[j] = v;
            continue;
          }
        }
        // A k-mer off its anchor is mostly the first of a run of them (an
        // error spoils k k-mers): fetch the table cells of those ahead.
        while (fetched < nk && fetched <= j + fetchahead) {
          if (ok[fetched]) {
            look.get(fetched);
            hash[fetched % hashring] = storedhash(look.fw, look.rv);
            solid_.prefetch(hash[fetched % hashring]);
          }
          ++fetched;
        }
        int dir;
        std::uint32_t v = lookup(cur.fw, cur.rv, hash[j % hashring], dir);
        if (v != nothing) {
          node[j] = v;
          if (ncontig_[v] != nothing) {
            curanchor.set = true;
            curanchor.contig = ncontig_[v];
            curanchor.pos = npos_[v];
            curanchor.j = j;
            curanchor.dir = dir;
            anchors.push_back(curanchor);
            if (firstj < 0) firstj = j;
          }
          continue;
        }
        if (curanchor.set) {
          std::uint32_t e = expected(curanchor, j, cur.fw, cur.rv, dist);
          if (e != nothing && dist <= p) node[j] = e;
        }
      }
      // No k-mer of the read is a repeated one on a contig: look for one
      // within a single substitution, and place the read from there.
      if (firstj < 0 && p > 0) {
        anchor a;
        std::int64_t at = rescue(cur, ok, nk, a);
        if (at >= 0) {
          anchors.push_back(a);
          if (node[at] == nothing)
            node[at] = path_[cstart_[a.contig] + static_cast<std::uint32_t>(a.pos)] >> 1;
          for (std::int64_t j = at + 1; j < nk; ++j) {
            if (!ok[j] || node[j] != nothing) continue;
            cur.get(j);
            int dist = 0;
            std::uint32_t e = expected(a, j, cur.fw, cur.rv, dist);
            if (e != nothing && dist <= p) node[j] = e;
          }
        }
      }
      // K-mers still unplaced, before the first anchor or where the anchor
      // before them has run off its contig: extrapolate back from the
      // nearest anchor after them. Anchors stand in ascending read position.
      for (std::int64_t j = nk - 1, x = static_cast<std::int64_t>(anchors.size()); j >= 0; --j) {
        while (x > 0 && anchors[x - 1].j > j) --x;
        if (x == static_cast<std::int64_t>(anchors.size())) continue;
        if (!ok[j] || node[j] != nothing) continue;
        cur.get(j);
        int dist = 0;
        std::uint32_t e = expected(anchors[x], j, cur.fw, cur.rv, dist);
        if (e != nothing && dist <= p) node[j] = e;
      }
      for (std::int64_t j = 0; j < nk; ++j) {
        if (node[j] != nothing)
          ++weight_[node[j]];
        else
          ++unplaced_;
      }
      // A read end's slot comes from positions alone where its own k-mer
      // has no node, so its letters matter only when it has them all.
      const kmer<W> none{};
      if (ok[0]) cur.get(0);
      ends_.push_back(endslot(node[0], anchors, true, 0, ok[0] ? cur.fw : none, ok[0] ? cur.rv : none));
      if (ok[nk - 1]) cur.get(nk - 1);
      ends_.push_back(endslot(node[nk - 1], anchors, false, nk - 1, ok[nk - 1] ? cur.fw : none,
                              ok[nk - 1] ? cur.rv : none));
    }
  }
  // An anchor for a read none of whose k-mers is a repeated one on a
  // contig: the first k-mer (trying the read's ends first, then every
  // quarter k-mer length) one substitution away from such a k-mer.
  std::int64_t rescue(readkmers& rk, const std::vector<std::uint8_t>& ok, std::int64_t nk,
                      anchor& a) const {
    std::vector<std::int64_t> tries{0};
    if (nk > 1) tries.push_back(nk - 1);
    std::int64_t stride = std::max(1, job_.k / 4);
    for (std::int64_t j = stride; j < nk - 1; j += stride) tries.push_back(j);
    const int k = job_.k;
    for (std::int64_t j : tries) {
      if (!ok[j]) continue;
      rk.get(j);
      for (int i = 0; i < k; ++i) {
        std::uint64_t was = shape_.at(rk.fw, i);
        for (std::uint64_t c = 0; c < 4; ++c) {
          if (c == was) continue;
          kmer<W> f = rk.fw, r = rk.rv;
          shape_.set(f, i, c);
          if (rule_.bothstrands) shape_.set(r, k - 1 - i, rule_.partner(c));
          int dir;
          std::uint32_t v = lookup(f, r, dir);
          if (v == nothing || ncontig_[v] == nothing) continue;
          a.set = true;
          a.contig = ncontig_[v];
          a.pos = npos_[v];
          a.j = j;
          a.dir = dir;
          return j;
        }
      }
    }
    return -1;
  }

  // Slot of a read end: its own node, or else where the nearest anchor of
  // the read that reaches it on its contig puts it.
  std::uint32_t endslot(std::uint32_t v, const std::vector<anchor>& anchors, bool fromstart,
                        std::int64_t j, const kmer<W>& fw, const kmer<W>& rv) {
    for (std::size_t x = 0; v == nothing && x < anchors.size(); ++x) {
      const anchor& a = anchors[fromstart ? x : anchors.size() - 1 - x];
      int dist;
      v = expected(a, j, fw, rv, dist);
    }
    if (v == nothing) return catchall();
    std::uint32_t s = slotof(v);
    return s != nothing ? s : offslotfor(v);
  }

  // ---- links ----------------------------------------------------------------
  struct link {
    std::uint32_t contig;
    bool flag;
  };
  static void addlink(std::vector<link>& side, std::uint32_t self, std::uint32_t d, bool flag) {
    if (d == self && !flag) return;
    for (const link& l : side)
      if (l.contig == d && l.flag == flag) return;
    side.push_back({d, flag});
  }
  // Links of the end side of contig c (or of its start side when start).
  std::vector<link> sidelinks(std::uint32_t c, bool start) const {
    std::vector<link> out;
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

  // ---- output ---------------------------------------------------------------
  void write() {
    outfile f2(job_.contigs), f3(job_.weights), f4(job_.ends);
    std::unique_ptr<outfile> f5;
    if (!job_.stranded) f5 = std::make_unique<outfile>(job_.links);
    const std::size_t nc = cstart_.size() - 1;
    // Contigs that a strand-specific run cannot keep leave gaps in numbering.
    std::vector<std::uint32_t> number(nc, nothing);
    std::uint32_t kept = 0;
    for (std::size_t c = 0; c < nc; ++c)
      if (contigkept(c)) number[c] = kept++;
    std::string seq;
    for (std::size_t c = 0; c < nc; ++c) {
      if (number[c] == nothing) continue;
      seq = shape_.text(oriented(path_[cstart_[c]]));
      for (std::uint32_t q = cstart_[c] + 1; q < cstart_[c + 1]; ++q) {
        seq.push_back(codeletters[shape_.at(oriented(path_[q]), job_.k - 1)]);
      }
      seq.push_back('\n');
      f2.put(seq);
      for (std::uint32_t q = cstart_[c]; q < cstart_[c] + slotcount(cstart_[c + 1] - cstart_[c]);
           ++q) {
        f3.putnumber(std::max<std::uint64_t>(1, weight_[path_[q] >> 1]));
        f3.put(',');
      }
    }
    for (std::uint32_t w : offweight_) {
      std::uint64_t weight = w == nothing ? unplaced_ : weight_[w];
      f3.putnumber(std::max<std::uint64_t>(1, weight));
      f3.put(',');
    }
    for (std::uint32_t s : ends_) {
      f4.putnumber(s);
      f4.put(',');
    }
    if (f5) {
      for (std::size_t c = 0; c < nc; ++c) {
        auto writeside = [&](const std::vector<link>& side) {
          for (const link& l : side) {
            f5->putnumber(number[l.contig]);
            f5->put(',');
          }
          f5->put('\t');
          for (const link& l : side) f5->put(l.flag ? "1," : "0,");
        };
        writeside(sidelinks(static_cast<std::uint32_t>(c), true));
        f5->put('\t');
        writeside(sidelinks(static_cast<std::uint32_t>(c), false));
        f5->put('\n');
      }
    }
    std::vector<outfile*> all{&f2, &f3, &f4};
    if (f5) all.push_back(f5.get());
    commitall(all);
  }
};

template <int W>
void runengine(const assemblyjob& job) {
  engine<W> e(job);
  e.run();
}

}  // namespace

void assemble(const assemblyjob& job) {
  if (job.k <= 32)
    runengine<1>(job);
  else if (job.k <= 64)
    runengine<2>(job);
  else if (job.k <= 128)
    runengine<4>(job);
  else
    runengine<8>(job);
}

}  // namespace dozerur::engine
