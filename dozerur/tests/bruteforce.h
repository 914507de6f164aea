#pragma once
// Brute-force oracles: for the kp grouping, the exact closure of "within p
// mismatches" over all pairs, and whether a group's members in their listed
// orientations are linked by steps within p; for mapping, every placement of
// a query by trying every target offset, and the full edit-distance table.
// Quadratic or worse: small inputs only.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace dozerurtest {

// The reverse complement of a letter text; a plain reversal in colour space.
// Letters other than A, C, G, T keep their place.
inline std::string revcomp(const std::string& s, bool colour = false) {
  std::string r(s.rbegin(), s.rend());
  if (!colour)
    for (char& c : r) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : c == 'T' ? 'A' : c;
  return r;
}

// Mismatches over the length of `a`; `b` is at least as long.
inline int hamming(const std::string& a, const std::string& b) {
  int d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d += a[i] != b[i];
  return d;
}

// Groups of indices into `ks` joined by steps within p (with `bothstrands`,
// also against the other strand): each group ascending, the list sorted.
inline std::vector<std::vector<std::int64_t>> closure(const std::vector<std::string>& ks, int p, bool bothstrands,
                                                      bool colour = false) {
  std::vector<std::size_t> parent(ks.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](std::size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  std::vector<std::string> rc;
  if (bothstrands)
    for (const auto& s : ks) rc.push_back(revcomp(s, colour));
  for (std::size_t a = 0; a < ks.size(); ++a)
    for (std::size_t b = a + 1; b < ks.size(); ++b)
      if (hamming(ks[a], ks[b]) <= p || (bothstrands && hamming(ks[a], rc[b]) <= p)) parent[find(a)] = find(b);
  std::vector<std::vector<std::int64_t>> groups(ks.size());
  for (std::size_t a = 0; a < ks.size(); ++a) groups[find(a)].push_back(static_cast<std::int64_t>(a));
  std::erase_if(groups, [](const auto& g) { return g.empty(); });
  std::sort(groups.begin(), groups.end());
  return groups;
}

// How many of `texts` are reached from the first by steps within p; a group
// that lines up reaches all of them.
inline std::size_t reachedwithin(const std::vector<std::string>& texts, int p) {
  if (texts.empty()) return 0;
  std::vector<char> reached(texts.size(), 0);
  std::vector<std::size_t> todo{0};
  reached[0] = 1;
  std::size_t count = 1;
  while (!todo.empty()) {
    const std::size_t a = todo.back();
    todo.pop_back();
    for (std::size_t b = 0; b < texts.size(); ++b)
      if (!reached[b] && hamming(texts[a], texts[b]) <= p) {
        reached[b] = 1;
        ++count;
        todo.push_back(b);
      }
  }
  return count;
}

// Letter codes of the mapping operations: A, C, G, T of either case, and 4
// for every other letter, which equals no letter.
inline int lettercode(char c) {
  switch (c) {
    case 'A': case 'a': return 0;
    case 'C': case 'c': return 1;
    case 'G': case 'g': return 2;
    case 'T': case 't': return 3;
    default: return 4;
  }
}
inline bool sameletter(char a, char b) { return lettercode(a) < 4 && lettercode(a) == lettercode(b); }

// Edit distance between a and b; with prefix, between a and the closest
// prefix of b. Full table, no band.
inline std::int64_t editdistance(const std::string& a, const std::string& b, bool prefix = false) {
  std::vector<std::int64_t> row(b.size() + 1), next(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<std::int64_t>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    next[0] = static_cast<std::int64_t>(i);
    for (std::size_t j = 1; j <= b.size(); ++j)
      next[j] = std::min({row[j - 1] + (sameletter(a[i - 1], b[j - 1]) ? 0 : 1), row[j] + 1, next[j - 1] + 1});
    std::swap(row, next);
  }
  return prefix ? *std::min_element(row.begin(), row.end()) : row[b.size()];
}

// One hit as the mapping files give it: target index, offset, orientation.
struct maphit {
  std::int64_t target, offset, orientation;
  auto operator<=>(const maphit&) const = default;
};

// Every hit of one query, tried at every offset of every target: within p
// mismatches over the query's length, or (edits) within p edits of a stretch
// starting at the offset with no neighbouring offset doing better. partner
// is the query's other strand, or empty for none. Hits by target, offset,
// orientation 1 first.
inline std::vector<maphit> placeall(const std::vector<std::string>& targets, const std::string& query,
                                    const std::string& partner, std::int64_t p, bool edits) {
  std::vector<maphit> hits;
  if (query.empty()) return hits;
  for (std::size_t t = 0; t < targets.size(); ++t) {
    const std::string& target = targets[t];
    for (int orientation : {1, 0}) {
      if (orientation == 0 && partner.empty()) continue;
      const std::string& q = orientation ? query : partner;
      if (!edits) {
        for (std::size_t o = 0; o + q.size() <= target.size(); ++o) {
          std::int64_t d = 0;
          for (std::size_t j = 0; j < q.size(); ++j) d += !sameletter(q[j], target[o + j]);
          if (d <= p) hits.push_back({static_cast<std::int64_t>(t), static_cast<std::int64_t>(o), orientation});
        }
        continue;
      }
      // A stretch longer than the query by more than p costs more than p, and
      // so does every alignment that needs it: cutting it off changes no
      // decision below.
      std::vector<std::int64_t> cost(target.size());
      for (std::size_t s = 0; s < target.size(); ++s)
        cost[s] = editdistance(q, target.substr(s, q.size() + static_cast<std::size_t>(p) + 1), true);
      for (std::size_t s = 0; s < target.size(); ++s) {
        const bool beaten = (s > 0 && cost[s - 1] < cost[s]) || (s + 1 < target.size() && cost[s + 1] < cost[s]);
        if (cost[s] <= p && !beaten)
          hits.push_back({static_cast<std::int64_t>(t), static_cast<std::int64_t>(s), orientation});
      }
    }
  }
  std::sort(hits.begin(), hits.end(), [](const maphit& a, const maphit& b) {
    return a.target != b.target ? a.target < b.target
           : a.offset != b.offset ? a.offset < b.offset
                                  : a.orientation > b.orientation;
  });
  return hits;
}

}  // namespace dozerurtest
