#pragma once
// Grouping of packed k-mers into kp nodes: k-mers joined when they differ in
// at most p positions (on either strand unless strand-specific), closed under
// chains of such steps. Exact at every bucket size.
//
// Candidates come from seed blocks: p + 1 disjoint blocks cover the k
// positions, and two k-mers within p mismatches agree on at least one whole
// block. A bucket of k-mers sharing a block that is still large is split
// again by p + 1 blocks of the positions left, for the same reason (the pair
// still has at most p mismatches there), until buckets are small enough to
// compare every pair, every member already sits in one group, or fewer than
// p + 1 positions are left (then every pair qualifies). Block keys are the
// exact letters of the block, so nothing is lost to hash collisions.
//
// Cost: O(n log n) per level of splitting for n keys (times p + 1 blocks and
// two strands); a level is reached only by buckets larger than
// `kpbrutelimit`, and each level removes a (p + 1)-th of the positions left.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "kmers.h"

namespace dozerur::engine {

struct kpparams {
  int k = 40;
  int p = 1;
  int i = 20;  // seed block length of the callers; the grouping does not depend on it
  strandrule rule;
};

// Buckets up to this size have every pair compared.
inline constexpr std::size_t kpbrutelimit = 32;

// Union-find over k-mer numbers that also keeps, for every k-mer, whether it
// lines up with its root as stored (parity 0) or as its partner strand (1).
class orientedsets {
 public:
  explicit orientedsets(std::size_t n) : parent_(n), parity_(n, 0) {
    std::iota(parent_.begin(), parent_.end(), 0u);
  }
  std::uint32_t find(std::uint32_t x, std::uint8_t& parity) {
    std::uint8_t acc = 0;
    std::uint32_t r = x;
    while (parent_[r] != r) {
      acc ^= parity_[r];
      r = parent_[r];
    }
    // Compress the path, fixing parities relative to the root.
    std::uint8_t rest = acc;
    while (parent_[x] != r && parent_[x] != x) {
      std::uint32_t next = parent_[x];
      std::uint8_t px = parity_[x];
      parent_[x] = r;
      parity_[x] = rest;
      rest ^= px;
      x = next;
    }
    parity = acc;
    return r;
  }
  std::uint32_t root(std::uint32_t x) {
    std::uint8_t ignored;
    return find(x, ignored);
  }
  // Joins the sets of a and b, b lining up with a as stored when rel is 0.
  void unite(std::uint32_t a, std::uint32_t b, std::uint8_t rel) {
    std::uint8_t pa, pb;
    std::uint32_t ra = find(a, pa), rb = find(b, pb);
    if (ra == rb) return;
    // Keep the smaller number as root so that roots are stable.
    if (rb < ra) {
      std::swap(ra, rb);
      std::swap(pa, pb);
    }
    parent_[rb] = ra;
    parity_[rb] = pa ^ pb ^ rel;
  }

 private:
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint8_t> parity_;
};

// Groups of k-mers: members of group g are order[bounds[g] .. bounds[g+1]),
// each with flip[pos] telling whether it joins as its partner strand.
struct grouping {
  std::vector<std::uint32_t> order;
  std::vector<std::uint8_t> flip;
  std::vector<std::uint32_t> bounds;
};

// The exact closure of "within p" over keys, by recursive seed blocks.
// With unknowns (one k-mer per key, letters 3 at every unknown position and 0
// elsewhere; the key itself holds 0 there), an unknown letter equals only an
// unknown letter, and keeps its place on the partner strand.
template <int W>
class kpgrouper {
 public:
  kpgrouper(const std::vector<kmer<W>>& keys, const kpparams& prm,
            const std::vector<kmer<W>>* unknowns = nullptr)
      : keys_(keys), prm_(prm), shape_(prm.k), sets_(keys.size()),
        unknowns_(unknowns && !unknowns->empty() ? unknowns : nullptr) {}

  grouping run() {
    const std::size_t n = keys_.size();
    const bool both = prm_.rule.bothstrands;
    if (both) {
      partners_.resize(n);
      for (std::size_t x = 0; x < n; ++x) partners_[x] = partnerof(keys_[x], x);
    }
    if (n > 1) {
      // Each level takes at least one position: the scratch of every depth
      // exists before the first level runs, so none of it ever moves.
      scratch_.resize(static_cast<std::size_t>(prm_.k) + 2);
      // Every key, on both strands unless strand-specific, without a list.
      refine(memberlist{nullptr, both ? 2 * n : n, both}, {{0, prm_.k}}, 0);
    }
    return layout();
  }

 private:
  struct span {
    int from, to;  // positions [from, to)
  };
  struct item {
    std::uint64_t key;
    std::uint32_t e;  // key number << 1 | strand
  };
  static_assert(sizeof(item) <= 16, "bucket items are sorted by the million");
  // Entries of a bucket; with no list, every entry up to size in order.
  struct memberlist {
    const std::uint32_t* list;
    std::size_t size;
    bool both;  // without a list: both strands of every key
    std::uint32_t operator[](std::size_t q) const {
      return list ? list[q] : static_cast<std::uint32_t>(both ? q : q << 1);
    }
  };

  const std::vector<kmer<W>>& keys_;
  kpparams prm_;
  kmershape<W> shape_;
  orientedsets sets_;
  const std::vector<kmer<W>>* unknowns_;
  std::vector<kmer<W>> partners_, partnerunknowns_;
  std::vector<std::vector<item>> scratch_;  // one per depth

  kmer<W> partnerof(const kmer<W>& x, std::size_t at) {
    kmer<W> r = shape_.partner(x, prm_.rule);
    if (unknowns_) {
      // Unknown letters stay unknown on the other strand and are stored as 0.
      if (partnerunknowns_.empty()) partnerunknowns_.resize(keys_.size());
      kmer<W> m = shape_.partner((*unknowns_)[at], strandrule{false, true});
      partnerunknowns_[at] = m;
      for (int w = 0; w < W; ++w) r.w[w] &= ~m.w[w];
    }
    return r;
  }
  const kmer<W>& text(std::uint32_t e) const { return (e & 1) ? partners_[e >> 1] : keys_[e >> 1]; }
  const kmer<W>& unknown(std::uint32_t e) const {
    return (e & 1) ? partnerunknowns_[e >> 1] : (*unknowns_)[e >> 1];
  }
  int distance(std::uint32_t a, std::uint32_t b) const {
    if (!unknowns_) return shape_.distance(text(a), text(b));
    const kmer<W>&ta = text(a), &tb = text(b), &ua = unknown(a), &ub = unknown(b);
    int d = 0;
    for (int w = 0; w < W; ++w) {
      std::uint64_t t = (ta.w[w] ^ tb.w[w]) | (ua.w[w] ^ ub.w[w]);
      d += kmershape<W>::bitcount((t | (t >> 1)) & 0x5555555555555555ULL);
    }
    return d;
  }
  // Letters per block that still make an exact 64-bit key.
  int maxblock() const { return unknowns_ ? 16 : 32; }
  std::uint64_t blockkey(std::uint32_t e, const std::vector<span>& block) const {
    std::uint64_t key = 0;
    for (const span& s : block) {
      const int len = s.to - s.from;
      std::uint64_t v = shape_.letters(text(e), s.from, len);
      if (unknowns_) v = (v << (2 * len)) | shape_.letters(unknown(e), s.from, len);
      key = (unknowns_ ? 4 * len : 2 * len) >= 64 ? v : (key << (unknowns_ ? 4 * len : 2 * len)) | v;
    }
    return key;
  }
  void join(std::uint32_t a, std::uint32_t b) {
    sets_.unite(a >> 1, b >> 1, static_cast<std::uint8_t>((a ^ b) & 1));
  }
  bool onegroup(const item* b, const item* e) {
    const std::uint32_t r = sets_.root(b->e >> 1);
    for (const item* q = b + 1; q < e; ++q)
      if (sets_.root(q->e >> 1) != r) return false;
    return true;
  }
  void compareall(const item* b, const item* e) {
    for (const item* x = b; x < e; ++x)
      for (const item* y = x + 1; y < e; ++y) {
        if ((x->e >> 1) == (y->e >> 1)) continue;
        if (sets_.root(x->e >> 1) == sets_.root(y->e >> 1)) continue;
        if (distance(x->e, y->e) <= prm_.p) join(x->e, y->e);
      }
  }

  // Members agree letter for letter outside rest; finds every pair among them
  // within p over rest.
  void refine(const memberlist& members, const std::vector<span>& rest,
              std::size_t depth) {
    int left = 0;
    for (const span& s : rest) left += s.to - s.from;
    if (left <= prm_.p) {
      for (std::size_t q = 1; q < members.size; ++q)
        if ((members[q] >> 1) != (members[0] >> 1)) join(members[0], members[q]);
      return;
    }
    const int blocks = std::max(prm_.p + 1, (left + maxblock() - 1) / maxblock());
    std::vector<span> block, others;
    std::vector<std::uint32_t> sub;
    int done = 0;
    for (int b = 0; b < blocks; ++b) {
      // Block b takes positions [lo, hi) of the ones left, counted in order.
      const int lo = done, hi = left * (b + 1) / blocks;
      done = hi;
      block.clear();
      others.clear();
      int at = 0;
      for (const span& s : rest) {
        const int len = s.to - s.from;
        const int a = std::clamp(lo - at, 0, len), c = std::clamp(hi - at, 0, len);
        if (a > 0) others.push_back({s.from, s.from + a});
        if (c > a) block.push_back({s.from + a, s.from + c});
        if (c < len) others.push_back({s.from + c, s.to});
        at += len;
      }
      std::vector<item>& items = scratch_[depth];
      items.clear();
      items.reserve(members.size);
      for (std::size_t q = 0; q < members.size; ++q)
        items.push_back({blockkey(members[q], block), members[q]});
      std::sort(items.begin(), items.end(), [](const item& x, const item& y) {
        return x.key != y.key ? x.key < y.key : x.e < y.e;
      });
      for (std::size_t s = 0; s < items.size();) {
        std::size_t t = s + 1;
        while (t < items.size() && items[t].key == items[s].key) ++t;
        const item *first = items.data() + s, *last = items.data() + t;
        s = t;
        if (last - first < 2 || onegroup(first, last)) continue;
        if (static_cast<std::size_t>(last - first) <= kpbrutelimit) {
          compareall(first, last);
          continue;
        }
        sub.clear();
        for (const item* q = first; q < last; ++q) sub.push_back(q->e);
        // The deeper level reuses the scratch of its own depth only, so
        // items of this level stay valid.
        refine(memberlist{sub.data(), sub.size(), false}, others, depth + 1);
      }
    }
  }

  // Groups in order of their smallest key number, members by number, the
  // first member of each group taken as stored.
  grouping layout() {
    const std::size_t n = keys_.size();
    grouping g;
    std::vector<std::uint32_t> root(n);
    std::vector<std::uint8_t> par(n);
    std::vector<std::uint32_t> groupof(n, 0xffffffffu), sizes;
    for (std::uint32_t x = 0; x < n; ++x) {
      root[x] = sets_.find(x, par[x]);
      if (groupof[root[x]] == 0xffffffffu) {
        groupof[root[x]] = static_cast<std::uint32_t>(sizes.size());
        sizes.push_back(0);
      }
      ++sizes[groupof[root[x]]];
    }
    g.bounds.resize(sizes.size() + 1, 0);
    for (std::size_t j = 0; j < sizes.size(); ++j) g.bounds[j + 1] = g.bounds[j] + sizes[j];
    std::vector<std::uint32_t> fill(g.bounds.begin(), g.bounds.end() - 1);
    g.order.resize(n);
    g.flip.resize(n);
    for (std::uint32_t x = 0; x < n; ++x) {
      std::uint32_t gi = groupof[root[x]];
      g.order[fill[gi]] = x;
      g.flip[fill[gi]] = par[x];
      ++fill[gi];
    }
    for (std::size_t j = 0; j + 1 < g.bounds.size(); ++j) {
      if (g.flip[g.bounds[j]])
        for (std::uint32_t q = g.bounds[j]; q < g.bounds[j + 1]; ++q) g.flip[q] ^= 1;
    }
    return g;
  }
};

// Clusters keys (each stored as given) into connected groups of k-mers within
// p of each other. Groups are ordered by their first member's number and
// members by number; the first member of a group has flip 0. unknowns, when
// given, marks unknown letters as kpgrouper describes.
template <int W>
grouping kpcluster(const std::vector<kmer<W>>& keys, const kpparams& prm,
                   const std::vector<kmer<W>>* unknowns = nullptr) {
  return kpgrouper<W>(keys, prm, unknowns).run();
}

}  // namespace dozerur::engine
