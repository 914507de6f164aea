// Node consensus, split point, node splitting and the older profile
// consensus. The thresholds are exact: reals are IEEE doubles computed
// without contraction, products are truncated toward zero before an
// at-least comparison, and ties keep the earlier letter of A, C, G, T.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "records/kmer.h"
#include "records/node.h"

namespace lumoro {

namespace {

constexpr char letters[4] = {'A', 'C', 'G', 'T'};

// n >= v for an integer count against a parameter that is an integer or a
// real (compared as numbers, not as texts).
bool atleast(std::int64_t n, const Value& v) {
  if (v.isint()) return n >= v.asint();
  return static_cast<double>(n) >= v.asreal();
}

bool iszero(const Value& v) { return v.isint() ? v.asint() == 0 : v.asreal() == 0.0; }

// trunc(m * sp): the product of an integer and the split parameter,
// truncated toward zero.
std::int64_t truncproduct(std::int64_t m, const Value& sp) {
  if (sp.isint()) return m * sp.asint();
  const double x = static_cast<double>(m) * sp.asreal();
  return static_cast<std::int64_t>(std::trunc(x));
}

// c / w >= ief, real division.
bool ratioatleast(std::int64_t c, std::int64_t w, const Value& ief) {
  if (w == 0) throw Error("node of total weight 0 in a support test");
  return static_cast<double>(c) / static_cast<double>(w) >= ief.asreal();
}

// The shared support clause: ((ief = 0 or c >= idealnumber) and c / W >= ief)
// or c >= threshold, evaluated left to right with early stop.
bool supported(std::int64_t c, std::int64_t w, std::int64_t threshold) {
  const Parameters& p = params();
  const bool ief0 = iszero(p.idealerrorfraction);
  if ((ief0 || atleast(c, p.idealnumber)) && ratioatleast(c, w, p.idealerrorfraction)) return true;
  return c >= threshold;
}

int letterindex(char c, const char* where) {
  const int i = dti(c);
  if (i < 0) {
    throw Error(std::string(where) + ": k-mer " + shownletter(c) + " is not one of A, C, G, T");
  }
  return i;
}

std::string kmerletters(const kmer* k, std::size_t l) {
  std::string s = k->getsequence();
  if (s.size() < l) throw Error("k-mer of " + std::to_string(s.size()) + " letters in a node of k_mer " +
                                std::to_string(l));
  return s;
}

}  // namespace

std::pair<std::int64_t, char> node::findsplit() {
  Parameters& p = params();
  const std::int64_t kl = p.k_mer;
  const std::size_t l = kl > 0 ? static_cast<std::size_t>(kl) : 0;
  const kmerlist_t& skl = *kmerlist;
  const std::size_t lkl = skl.size();

  if (lkl == 1) {
    weight = skl[0]->weight;
    sequence = skl[0]->getsequence();
    return {-1, 'N'};
  }

  if (lkl == 2) {
    const kmer* f = skl[0];
    const kmer* s = skl[1];
    const std::int64_t s0w = f->weight;
    const std::int64_t s1w = s->weight;
    weight = s0w + s1w;
    const std::int64_t selfweight = weight;
    const bool ief0 = iszero(p.idealerrorfraction);
    auto test = [&](std::int64_t m, std::int64_t big) {
      if (!(ief0 || atleast(selfweight, p.idealnumber))) return false;
      return supported(m, selfweight, truncproduct(big, p.splitparameter));
    };
    if (s0w != s1w) {
      const kmer* major = s0w > s1w ? f : s;
      const kmer* minor = s0w > s1w ? s : f;
      const std::string majors = kmerletters(major, l);
      if (test(minor->weight, major->weight)) {
        const std::string minors = kmerletters(minor, l);
        for (std::size_t i = 0; i < l; ++i)
          if (majors[i] != minors[i]) return {static_cast<std::int64_t>(i), minors[i]};
      }
      sequence = majors;
      return {-1, 'N'};
    }
    const std::string s0s = kmerletters(f, l);
    const std::string s1s = kmerletters(s, l);
    if (test(s0w, s1w)) {
      for (std::size_t i = 0; i < l; ++i)
        if (s0s[i] != s1s[i]) return {static_cast<std::int64_t>(i), std::max(s0s[i], s1s[i])};
      sequence = s0s;
      return {-1, 'N'};
    }
    std::string lower(l, 'A');
    for (std::size_t i = 0; i < l; ++i) lower[i] = std::min(s0s[i], s1s[i]);
    sequence = lower;
    return {-1, 'N'};
  }

  // Profile of none or three and more k-mers in the shared table.
  std::int64_t total = 0;
  for (const kmer* k : skl) total += k->weight;
  weight = total;
  auto& dl = p.dlist;
  for (auto& row : dl) {
    if (row.size() < l) row.resize(l, 0);
    std::fill(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(l), 0);
  }
  for (const kmer* k : skl) {
    const std::string s = kmerletters(k, l);
    const std::int64_t kmerweight = k->weight;
    for (std::size_t j = 0; j < l; ++j) dl[static_cast<std::size_t>(letterindex(s[j], "findsplit"))][j] += kmerweight;
  }
  std::string selfsequence(l, 'A');
  for (std::size_t j = 0; j < l; ++j) {
    int best = 0;
    for (int b = 1; b < 4; ++b)
      if (dl[static_cast<std::size_t>(b)][j] > dl[static_cast<std::size_t>(best)][j]) best = b;
    selfsequence[j] = letters[best];
  }
  sequence = selfsequence;
  const std::int64_t selfweight = weight;
  const Value& ief = p.idealerrorfraction;
  if (ief.asreal() > 0.0 && !atleast(selfweight, p.idealnumber)) return {-1, 'N'};
  for (std::size_t i = 0; i < l; ++i) {
    const char ssi = selfsequence[i];
    const std::int64_t ds = truncproduct(dl[static_cast<std::size_t>(dti(ssi))][i], p.splitparameter);
    for (int b = 0; b < 4; ++b) {
      const char d = letters[b];
      const std::int64_t ld = dl[static_cast<std::size_t>(b)][i];
      if (d != ssi && ld != 0 && supported(ld, selfweight, ds)) return {static_cast<std::int64_t>(i), d};
    }
  }
  return {-1, 'N'};
}

std::vector<node*> node::splitnode(arena<node>& nodes) {
  const std::size_t l = params().k_mer > 0 ? static_cast<std::size_t>(params().k_mer) : 0;
  std::vector<node*> result;
  // Pieces still to be split, the most recent on top: a piece's own
  // remainder is finished before the part it split off, at every level.
  std::vector<node*> pending{this};
  while (!pending.empty()) {
    node* x = pending.back();
    pending.pop_back();
    for (;;) {
      const auto [pos, d] = x->findsplit();
      if (pos < 0) {
        x->reducekmer();
        result.push_back(x);
        break;
      }
      node* y = nodes.make();
      // One pass in place: X keeps the k-mers without d at pos in their
      // order; Y takes the others in reverse order (as a downward scan that
      // pops each one and appends it would).
      kmerlist_t& xl = *x->kmerlist;
      kmerlist_t& yl = *y->kmerlist;
      std::size_t keep = 0;
      for (std::size_t i = 0; i < xl.size(); ++i) {
        kmer* k = xl[i];
        const std::string s = k->getsequence();
        const std::size_t at = static_cast<std::size_t>(pos);
        if (at >= s.size() || at >= l) throw Error("split position outside a k-mer");
        if (s[at] == d)
          yl.push_back(k);
        else
          xl[keep++] = k;
      }
      xl.resize(keep);
      std::reverse(yl.begin(), yl.end());
      pending.push_back(y);
    }
  }
  return result;
}

bool node::findsequence1() {
  const std::int64_t kl = params().k_mer;
  const std::size_t l = kl > 0 ? static_cast<std::size_t>(kl) : 0;
  const kmerlist_t& skl = *kmerlist;
  if (skl.empty()) return false;
  std::int64_t total = 0;
  for (const kmer* k : skl) total += k->weight;
  std::vector<std::array<std::int64_t, 4>> profile(l, std::array<std::int64_t, 4>{0, 0, 0, 0});
  for (const kmer* k : skl) {
    const std::string s = kmerletters(k, l);
    for (std::size_t j = 0; j < l; ++j)
      profile[j][static_cast<std::size_t>(letterindex(s[j], "findsequence1"))] += k->weight;
  }
  std::string consensus(l, 'A');
  for (std::size_t j = 0; j < l; ++j) {
    int best = 0;
    for (int b = 1; b < 4; ++b)
      if (profile[j][static_cast<std::size_t>(b)] > profile[j][static_cast<std::size_t>(best)]) best = b;
    consensus[j] = letters[best];
  }
  weight = total;
  list = std::make_unique<std::vector<std::array<std::int64_t, 4>>>(std::move(profile));
  sequence = consensus;
  return true;
}

std::pair<std::int64_t, char> node::finddifference1() const {
  const Parameters& p = params();
  const Value& ief = p.idealerrorfraction;
  const std::int64_t w = weight;
  if (ief.asreal() > 0.0 && !atleast(w, p.idealnumber)) return {-1, 'N'};
  if (sequence.empty()) return {-1, 'N'};
  if (!list || list->size() < sequence.size())
    throw Error("finddifference1 needs the profile of findsequence1 for the node's consensus");
  const bool ief0 = iszero(ief);
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const auto& counts = (*list)[i];
    const char si = sequence[i];
    const std::int64_t cc = counts[static_cast<std::size_t>(letterindex(si, "finddifference1"))];
    for (int b = 0; b < 4; ++b) {
      const char d = letters[b];
      if (d == si) continue;
      const std::int64_t c = counts[static_cast<std::size_t>(b)];
      if (((ief0 || atleast(c, p.idealnumber)) && ratioatleast(c, w, ief)) ||
          static_cast<double>(c) >= 0.6 * static_cast<double>(cc))
        return {static_cast<std::int64_t>(i), d};
    }
  }
  return {-1, 'N'};
}

}  // namespace lumoro
