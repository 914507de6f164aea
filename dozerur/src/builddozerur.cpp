// Kp graph of a distinct k-mer table: groups the k-mers of file 1 into nodes,
// a node being everything reachable from its first k-mer by steps of at most
// p_mer differing letters (in either orientation, unless strand-specific).
//
// Candidates come from a seed index: each k-mer is filed under p_mer + 1
// disjoint blocks of its text; two k-mers within p_mer agree on at least one
// whole block, so every qualifying pair meets in some bucket and the grouping
// is the exact closure whatever block length is used. Buckets shrink as their
// k-mers are placed, so a placed k-mer is met at most once more per bucket.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dozerur/dozerur.h"
#include "files.h"
#include "kmers.h"

namespace dozerur {
namespace {

[[noreturn]] void fail(const std::string& op, const std::string& what) {
  throw failure(op + ": " + what);
}

std::string readwhole(const std::string& op, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) fail(op, "cannot open " + path + ": " + std::strerror(errno));
  std::string data;
  std::vector<char> chunk(1 << 20);
  for (;;) {
    std::size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
    data.append(chunk.data(), got);
    if (got < chunk.size()) break;
  }
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) fail(op, "cannot read " + path);
  return data;
}

// All k-mers of file 1 back to back, k letters each.
struct kmertable {
  std::size_t k = 0;
  std::size_t n = 0;
  std::string text;
  const char* at(std::size_t i) const { return text.data() + i * k; }
};

kmertable readkmers(const std::string& op, const std::string& path, std::size_t k) {
  std::string data = readwhole(op, path);
  kmertable t;
  t.k = k;
  t.text.reserve(data.size());
  std::size_t pos = 0, line = 0;
  while (pos < data.size()) {
    ++line;
    std::size_t eol = data.find('\n', pos);
    std::size_t end = eol == std::string::npos ? data.size() : eol;
    std::size_t len = end - pos;
    if (len > 0 && data[end - 1] == '\r') --len;
    if (len != k)
      fail(op, path + " line " + std::to_string(line) + ": " + std::to_string(len) +
                   " letters, expected k_mer = " + std::to_string(k));
    for (std::size_t j = 0; j < len; ++j) {
      char c = data[pos + j];
      if (c != 'A' && c != 'C' && c != 'G' && c != 'T' && c != 'N')
        fail(op, path + " line " + std::to_string(line) + ": letter '" + std::string(1, c) +
                     "' is not one of A, C, G, T, N");
    }
    t.text.append(data, pos, len);
    ++t.n;
    pos = eol == std::string::npos ? data.size() : eol + 1;
  }
  if (t.n >= std::numeric_limits<std::uint32_t>::max())
    fail(op, path + ": too many k-mers (" + std::to_string(t.n) + ")");
  return t;
}

struct grouping {
  std::vector<std::uint32_t> order;  // table numbers, node after node
  std::vector<char> forward;         // per order position: joined as written
  std::vector<std::uint64_t> bounds; // node j = order[bounds[j], bounds[j+1])
};

std::uint64_t blockhash(const char* s, std::size_t len, std::uint64_t block) {
  std::uint64_t h = engine::mix(block + 0x9e3779b97f4a7c15ULL);
  std::size_t i = 0;
  for (; i + 8 <= len; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s + i, 8);
    h = engine::mix(h ^ w) + i;
  }
  std::uint64_t w = 0;
  std::memcpy(&w, s + i, len - i);
  return engine::mix(h ^ w ^ (static_cast<std::uint64_t>(len) << 56));
}

void reversecomplement(const char* s, std::size_t k, complementmode mode, char* out) {
  for (std::size_t i = 0; i < k; ++i) {
    char c = s[k - 1 - i];
    if (mode == complementmode::base) {
      switch (c) {
        case 'A': c = 'T'; break;
        case 'C': c = 'G'; break;
        case 'G': c = 'C'; break;
        case 'T': c = 'A'; break;
        default: break;  // N stays N
      }
    }
    out[i] = c;
  }
}

grouping cluster(const kmertable& t, std::int64_t p, std::size_t blocklen, bool bothstrands,
                 complementmode mode) {
  grouping g;
  const std::size_t n = t.n, k = t.k;
  g.order.reserve(n);
  g.forward.reserve(n);
  g.bounds.push_back(0);
  if (n == 0) return g;
  if (blocklen == 0) {
    // p_mer reaches k_mer: any two k-mers are within p_mer as written.
    for (std::size_t i = 0; i < n; ++i) {
      g.order.push_back(static_cast<std::uint32_t>(i));
      g.forward.push_back(1);
    }
    g.bounds.push_back(n);
    return g;
  }
  const std::size_t blocks = static_cast<std::size_t>(p) + 1;

  struct entry {
    std::uint64_t key;
    std::uint32_t kmer;
  };
  std::vector<entry> index;
  index.reserve(n * blocks);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t b = 0; b < blocks; ++b)
      index.push_back({blockhash(t.at(i) + b * blocklen, blocklen, b), static_cast<std::uint32_t>(i)});
  std::sort(index.begin(), index.end(), [](const entry& a, const entry& b) {
    return a.key != b.key ? a.key < b.key : a.kmer < b.kmer;
  });
  // liveend[s], for a bucket starting at s: one past its last live entry.
  std::vector<std::uint32_t> liveend(index.size());
  for (std::size_t s = 0; s < index.size();) {
    std::size_t e = s + 1;
    while (e < index.size() && index[e].key == index[s].key) ++e;
    liveend[s] = static_cast<std::uint32_t>(e);
    s = e;
  }

  std::vector<char> placed(n, 0);
  std::vector<char> dir(n, 1);
  std::string rc(k, 'A');
  std::size_t head = 0;  // queue = order[head, order.size())

  auto scan = [&](const char* probe, bool sameorientation, char d) {
    for (std::size_t b = 0; b < blocks; ++b) {
      std::uint64_t key = blockhash(probe + b * blocklen, blocklen, b);
      auto it = std::lower_bound(index.begin(), index.end(), key,
                                 [](const entry& e, std::uint64_t v) { return e.key < v; });
      if (it == index.end() || it->key != key) continue;
      const std::size_t start = static_cast<std::size_t>(it - index.begin());
      const std::size_t end = liveend[start];
      if (end == start) continue;
      // From the last live entry back to the first: later k-mers first.
      for (std::size_t j = end; j-- > start;) {
        std::uint32_t cand = index[j].kmer;
        if (placed[cand]) continue;
        if (indistance(std::string_view(probe, k), std::string_view(t.at(cand), k), p)) {
          placed[cand] = 1;
          dir[cand] = sameorientation ? d : static_cast<char>(!d);
          g.order.push_back(cand);
        }
      }
      std::size_t w = start;
      for (std::size_t j = start; j < end; ++j)
        if (!placed[index[j].kmer]) index[w++].kmer = index[j].kmer;
      liveend[start] = static_cast<std::uint32_t>(w);
    }
  };

  for (std::size_t s = 0; s < n; ++s) {
    if (placed[s]) continue;
    placed[s] = 1;
    dir[s] = 1;
    g.order.push_back(static_cast<std::uint32_t>(s));
    while (head < g.order.size()) {
      std::uint32_t c = g.order[head++];
      // Forward keys first, so that a candidate within reach in both
      // orientations joins in the member's own orientation.
      scan(t.at(c), true, dir[c]);
      if (bothstrands) {
        // rc(candidate) within p of c  <=>  candidate within p of rc(c).
        reversecomplement(t.at(c), k, mode, rc.data());
        scan(rc.data(), false, dir[c]);
      }
    }
    g.bounds.push_back(g.order.size());
  }
  for (std::uint32_t c : g.order) g.forward.push_back(dir[c]);
  return g;
}

// One item of a number list: the number and its comma.
void number(engine::outfile& out, std::uint64_t v) {
  out.putnumber(v);
  out.put(',');
}

// The seed block length: i_mer when its p_mer + 1 blocks fit inside a k-mer,
// otherwise the largest length that fits (0 when p_mer reaches k_mer).
std::size_t blocklength(const std::string& op, std::int64_t k, std::int64_t p, optint i) {
  if (k < 1) fail(op, "k_mer " + std::to_string(k) + " is below 1");
  if (p < 0) fail(op, "p_mer " + std::to_string(p) + " is negative");
  if (i && *i < 1) fail(op, "i_mer " + std::to_string(*i) + " is below 1");
  const std::int64_t fit = k / (p + 1);
  return static_cast<std::size_t>(i && *i <= fit ? *i : fit);
}

}  // namespace

void builddozerurc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer, const std::string& file1,
                   const std::string& file2, const std::string& file3, const std::string& file4,
                   complementmode mode) {
  const std::string op = "builddozerurc";
  const std::size_t blocklen = blocklength(op, k_mer, p_mer, i_mer);
  kmertable t = readkmers(op, file1, static_cast<std::size_t>(k_mer));
  grouping g = cluster(t, p_mer, blocklen, true, mode);
  // Each output under a temporary name, all renamed only once all are
  // complete: a failure leaves the earlier outputs as they were.
  engine::outfile order(file2), flags(file3), bounds(file4);
  for (std::uint32_t v : g.order) number(order, v);
  for (char f : g.forward) number(flags, f ? 1 : 0);
  for (std::uint64_t b : g.bounds) number(bounds, b);
  engine::commitall({&order, &flags, &bounds});
}

void builddozerurtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                        const std::string& file1, const std::string& file2,
                        const std::string& file3) {
  const std::string op = "builddozerurtransc";
  const std::size_t blocklen = blocklength(op, k_mer, p_mer, i_mer);
  kmertable t = readkmers(op, file1, static_cast<std::size_t>(k_mer));
  grouping g = cluster(t, p_mer, blocklen, false, complementmode::base);
  engine::outfile order(file2), bounds(file3);
  for (std::uint32_t v : g.order) number(order, v);
  for (std::uint64_t b : g.bounds) number(bounds, b);
  engine::commitall({&order, &bounds});
}

}  // namespace dozerur
