#pragma once
// Brute-force oracles for the kp grouping: the exact closure of "within p
// mismatches" over all pairs, and whether a group's members in their listed
// orientations are linked by steps within p. Quadratic: small inputs only.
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

}  // namespace dozerurtest
