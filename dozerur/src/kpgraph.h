#pragma once
// The kp graph: k-mers that differ in at most p positions (on either strand)
// are joined into one node, and nodes holding several well-supported
// sequences are split again, each piece getting its consensus k-mer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "kmers.h"

namespace dozerur::engine {

struct kpparams {
  int k = 40;
  int p = 1;
  int i = 20;  // seed block length
  strandrule rule;
};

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

// Clusters keys (each stored as given) into connected groups of k-mers within
// p of each other. Groups are ordered by their first member's number and
// members by number; the first member of a group has flip 0.
template <int W>
grouping kpcluster(const std::vector<kmer<W>>& keys, const kpparams& prm) {
  const std::size_t n = keys.size();
  kmershape<W> shape(prm.k);
  orientedsets sets(n);
  if (prm.p > 0 && n > 1) {
    std::vector<kmer<W>> partners;
    if (prm.rule.bothstrands) {
      partners.resize(n);
      for (std::size_t x = 0; x < n; ++x) partners[x] = shape.partner(keys[x], prm.rule);
    }
    auto textof = [&](std::uint32_t e) -> const kmer<W>& {
      return (e & 1) ? partners[e >> 1] : keys[e >> 1];
    };
    struct entry {
      std::uint64_t h;
      std::uint32_t e;  // number << 1 | strand
    };
    std::vector<entry> entries;
    entries.reserve(n * (prm.rule.bothstrands ? 2 : 1));
    constexpr std::size_t window = 1024;
    for (int b = 0; b <= prm.p; ++b) {
      int from = b * prm.i;
      int to = std::min(prm.k, from + prm.i);
      if (from >= prm.k) from = to = prm.k;
      entries.clear();
      for (std::uint32_t x = 0; x < n; ++x) {
        entries.push_back({shape.blockhash(keys[x], from, to, b), x << 1});
        if (prm.rule.bothstrands)
          entries.push_back({shape.blockhash(partners[x], from, to, b), (x << 1) | 1});
      }
      std::sort(entries.begin(), entries.end(), [](const entry& a, const entry& c) {
        return a.h != c.h ? a.h < c.h : a.e < c.e;
      });
      for (std::size_t s = 0; s < entries.size();) {
        std::size_t t = s + 1;
        while (t < entries.size() && entries[t].h == entries[s].h) ++t;
        for (std::size_t a = s; a < t; ++a) {
          std::size_t last = std::min(t, a + 1 + window);
          for (std::size_t c = a + 1; c < last; ++c) {
            std::uint32_t ea = entries[a].e, ec = entries[c].e;
            if ((ea >> 1) == (ec >> 1)) continue;
            std::uint8_t pa, pc;
            if (sets.find(ea >> 1, pa) == sets.find(ec >> 1, pc)) continue;
            if (shape.distance(textof(ea), textof(ec)) <= prm.p)
              sets.unite(ea >> 1, ec >> 1, static_cast<std::uint8_t>((ea ^ ec) & 1));
          }
        }
        s = t;
      }
    }
  }
  // Count members per root, then lay the groups out in first-member order.
  grouping g;
  std::vector<std::uint32_t> root(n), slotof(n, 0);
  std::vector<std::uint8_t> par(n);
  std::vector<std::uint32_t> groupof(n, 0xffffffffu), sizes;
  for (std::uint32_t x = 0; x < n; ++x) {
    root[x] = sets.find(x, par[x]);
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
  // Make the first member of each group the reference orientation.
  for (std::size_t j = 0; j + 1 < g.bounds.size(); ++j) {
    std::uint8_t f0 = g.flip[g.bounds[j]];
    if (f0)
      for (std::uint32_t q = g.bounds[j]; q < g.bounds[j + 1]; ++q) g.flip[q] ^= 1;
  }
  return g;
}

// Thresholds of node splitting.
struct splitrule {
  double splitparameter = 0.3;
  double idealerrorfraction = 0.04 / 3.0;
  std::uint64_t idealnumber = 5;
  // Consensus weights below this count as this much when deciding whether a
  // minority letter is a second sequence rather than repeated errors.
  std::uint64_t consensusfloor = 0;
};

// Splits one node until every piece holds one consensus. Members are k-mers
// in node orientation with their weights; pieces come out remaining part
// first, split-off part after, at every level.
template <int W>
class nodesplitter {
 public:
  struct member {
    kmer<W> text;
    std::uint64_t weight;
    std::uint32_t tag;
  };
  struct piece {
    kmer<W> consensus;
    std::uint64_t weight;
    std::vector<member> members;
  };

  nodesplitter(const kmershape<W>& shape, splitrule rule)
      : shape_(shape), rule_(rule), profile_(4 * static_cast<std::size_t>(shape.k)) {}

  // Pieces in the order of a depth-first split: the part that keeps the
  // consensus letter is split before the part split off, at every level. An
  // explicit stack keeps deep splits off the call stack.
  void split(std::vector<member> x, std::vector<piece>& out) {
    std::vector<std::vector<member>> stack;
    stack.push_back(std::move(x));
    while (!stack.empty()) {
      std::vector<member> cur = std::move(stack.back());
      stack.pop_back();
      kmer<W> cons;
      std::uint64_t weight = 0;
      int pos, letter;
      findsplit(cur, cons, weight, pos, letter);
      if (pos < 0) {
        out.push_back(piece{cons, weight, std::move(cur)});
        continue;
      }
      // Members carrying the letter move out, in reverse order; the others
      // keep theirs.
      std::vector<member> y;
      std::size_t kept = 0;
      for (std::size_t i = 0; i < cur.size(); ++i) {
        if (static_cast<int>(shape_.at(cur[i].text, pos)) == letter)
          y.push_back(cur[i]);
        else
          cur[kept++] = cur[i];
      }
      cur.resize(kept);
      std::reverse(y.begin(), y.end());
      stack.push_back(std::move(y));
      stack.push_back(std::move(cur));
    }
  }

  // Sets the consensus and weight of the members; pos < 0 when they stay
  // together, otherwise the first well-supported minority letter.
  void findsplit(const std::vector<member>& m, kmer<W>& cons, std::uint64_t& weight, int& pos,
                 int& letter) {
    pos = -1;
    letter = -1;
    const int k = shape_.k;
    const double ief = rule_.idealerrorfraction;
    const std::uint64_t ideal = rule_.idealnumber;
    if (m.size() == 1) {
      weight = m[0].weight;
      cons = m[0].text;
      return;
    }
    if (m.size() == 2) {
      std::uint64_t wf = m[0].weight, ws = m[1].weight, w = wf + ws;
      weight = w;
      const member *minor = &m[1], *major = &m[0];
      if (wf < ws) std::swap(minor, major);
      std::uint64_t mw = (wf == ws) ? wf : minor->weight, bw = (wf == ws) ? ws : major->weight;
      bw = std::max(bw, rule_.consensusfloor);
      bool pass = (ief == 0 || w >= ideal) &&
                  (((ief == 0 || mw >= ideal) &&
                    static_cast<double>(mw) / static_cast<double>(w) >= ief) ||
                   mw >= static_cast<std::uint64_t>(std::trunc(static_cast<double>(bw) *
                                                                rule_.splitparameter)));
      if (wf != ws) {
        if (pass) {
          for (int j = 0; j < k; ++j) {
            if (shape_.at(minor->text, j) != shape_.at(major->text, j)) {
              pos = j;
              letter = static_cast<int>(shape_.at(minor->text, j));
              return;
            }
          }
        }
        cons = major->text;
        return;
      }
      if (pass) {
        for (int j = 0; j < k; ++j) {
          std::uint64_t a = shape_.at(m[0].text, j), b = shape_.at(m[1].text, j);
          if (a != b) {
            pos = j;
            letter = static_cast<int>(std::max(a, b));
            return;
          }
        }
        cons = m[0].text;
        return;
      }
      for (int j = 0; j < k; ++j)
        shape_.set(cons, j, std::min(shape_.at(m[0].text, j), shape_.at(m[1].text, j)));
      return;
    }
    std::fill(profile_.begin(), profile_.end(), 0);
    weight = 0;
    for (const member& x : m) {
      weight += x.weight;
      for (int j = 0; j < k; ++j) profile_[4 * j + shape_.at(x.text, j)] += x.weight;
    }
    cons = kmer<W>{};
    for (int j = 0; j < k; ++j) {
      int best = 0;
      for (int c = 1; c < 4; ++c)
        if (profile_[4 * j + c] > profile_[4 * j + best]) best = c;
      shape_.set(cons, j, static_cast<std::uint64_t>(best));
    }
    if (ief > 0 && weight < ideal) return;
    for (int j = 0; j < k; ++j) {
      int s = static_cast<int>(shape_.at(cons, j));
      std::uint64_t ds = static_cast<std::uint64_t>(
          std::trunc(static_cast<double>(std::max(profile_[4 * j + s], rule_.consensusfloor)) *
                     rule_.splitparameter));
      for (int d = 0; d < 4; ++d) {
        std::uint64_t ld = profile_[4 * j + d];
        if (d == s || ld == 0) continue;
        if (((ief == 0 || ld >= ideal) &&
             static_cast<double>(ld) / static_cast<double>(weight) >= ief) ||
            ld >= ds) {
          pos = j;
          letter = d;
          return;
        }
      }
    }
  }

 private:
  const kmershape<W>& shape_;
  splitrule rule_;
  std::vector<std::uint64_t> profile_;
};

}  // namespace dozerur::engine
