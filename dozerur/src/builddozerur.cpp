// Kp graph of a distinct k-mer table: groups the k-mers of file 1 into nodes,
// a node being everything reachable from its first k-mer by steps of at most
// p_mer differing letters (in either orientation, unless strand-specific).
//
// The grouping is the engine's own (grouping.h), on packed k-mers, so that
// these operations and the initial contigs group alike. Nodes come in order
// of their first k-mer in the table, the first member taken as written, the
// others in the order of the program's own seed-block scan (memberorder).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dozerur/dozerur.h"
#include "engine.h"
#include "files.h"
#include "kmers.h"
#include "grouping.h"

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

// Lays the members of each group out in the order of a breadth-first scan
// over seed blocks of length blocklen, as the program's own builders take
// them: from the group's first k-mer, each member's forward blocks in order,
// then the blocks of its partner strand, each bucket from its last live entry
// back (descending table number); a k-mer joins in the orientation of the
// member that found it. The groups themselves are already exact; the scan
// only orders them. A bucket full of k-mers that are not near the member
// scanning it is met again by every member sharing it, so a group whose scan
// passes a work bound keeps table order and the grouping's orientations.
template <int W>
class memberorder {
 public:
  memberorder(const engine::kmershape<W>& shape, const engine::kpparams& prm, int blocklen,
              const std::vector<engine::kmer<W>>& keys, const std::vector<engine::kmer<W>>& unknowns)
      : shape_(shape), prm_(prm), blocklen_(blocklen), keys_(keys), unknowns_(unknowns) {}

  void apply(engine::grouping& g) {
    std::vector<std::uint32_t> order;
    std::vector<std::uint8_t> flip;
    for (std::size_t j = 0; j + 1 < g.bounds.size(); ++j) {
      const std::uint32_t b = g.bounds[j], e = g.bounds[j + 1];
      if (e - b < 2) continue;
      members_.assign(g.order.begin() + b, g.order.begin() + e);
      if (!scan(order, flip)) continue;
      std::copy(order.begin(), order.end(), g.order.begin() + b);
      std::copy(flip.begin(), flip.end(), g.flip.begin() + b);
    }
  }

 private:
  struct entry {
    std::uint64_t key;
    std::uint32_t member;  // index into members_
  };
  const engine::kmershape<W>& shape_;
  engine::kpparams prm_;
  int blocklen_;
  const std::vector<engine::kmer<W>>& keys_;
  const std::vector<engine::kmer<W>>& unknowns_;
  std::vector<std::uint32_t> members_;
  std::vector<engine::kmer<W>> texts_, partners_, utexts_, upartners_;
  std::vector<entry> index_;
  std::vector<std::uint32_t> liveend_;

  std::uint64_t blockkey(const engine::kmer<W>& x, const engine::kmer<W>* u, int b) const {
    const int from = b * blocklen_, to = from + blocklen_;
    std::uint64_t h = shape_.blockhash(x, from, to, static_cast<std::uint64_t>(b));
    if (u) h = engine::mix(h ^ shape_.blockhash(*u, from, to, static_cast<std::uint64_t>(b) + 977));
    return h;
  }
  int distance(std::uint32_t a, bool partner, std::uint32_t c) const {
    const auto& ta = partner ? partners_[a] : texts_[a];
    if (unknowns_.empty()) return shape_.distance(ta, texts_[c]);
    const auto& ua = partner ? upartners_[a] : utexts_[a];
    int d = 0;
    for (int w = 0; w < W; ++w) {
      std::uint64_t t = (ta.w[w] ^ texts_[c].w[w]) | (ua.w[w] ^ utexts_[c].w[w]);
      d += engine::kmershape<W>::bitcount((t | (t >> 1)) & 0x5555555555555555ULL);
    }
    return d;
  }

  bool scan(std::vector<std::uint32_t>& order, std::vector<std::uint8_t>& flip) {
    const std::size_t m = members_.size();
    const bool masked = !unknowns_.empty();
    texts_.resize(m);
    partners_.resize(m);
    utexts_.resize(masked ? m : 0);
    upartners_.resize(masked ? m : 0);
    for (std::size_t x = 0; x < m; ++x) {
      texts_[x] = keys_[members_[x]];
      partners_[x] = shape_.partner(texts_[x], prm_.rule);
      if (masked) {
        utexts_[x] = unknowns_[members_[x]];
        upartners_[x] = shape_.partner(utexts_[x], engine::strandrule{false, true});
        for (int w = 0; w < W; ++w) partners_[x].w[w] &= ~upartners_[x].w[w];
      }
    }
    index_.clear();
    for (std::uint32_t x = 0; x < m; ++x)
      for (int b = 0; b <= prm_.p; ++b)
        index_.push_back({blockkey(texts_[x], masked ? &utexts_[x] : nullptr, b), x});
    std::sort(index_.begin(), index_.end(), [](const entry& a, const entry& c) {
      return a.key != c.key ? a.key < c.key : a.member < c.member;
    });
    liveend_.assign(index_.size(), 0);
    for (std::size_t s = 0; s < index_.size();) {
      std::size_t e = s + 1;
      while (e < index_.size() && index_[e].key == index_[s].key) ++e;
      liveend_[s] = static_cast<std::uint32_t>(e);
      s = e;
    }
    std::vector<std::uint8_t> placed(m, 0), dir(m, 1);
    order.clear();
    std::size_t work = 0;
    const std::size_t bound = 64 * m + 4096;
    auto bucketscan = [&](std::uint32_t c, bool partner, std::uint8_t d) {
      const auto& t = partner ? partners_[c] : texts_[c];
      const engine::kmer<W>* u = masked ? (partner ? &upartners_[c] : &utexts_[c]) : nullptr;
      for (int b = 0; b <= prm_.p; ++b) {
        const std::uint64_t key = blockkey(t, u, b);
        auto it = std::lower_bound(index_.begin(), index_.end(), key,
                                   [](const entry& e, std::uint64_t v) { return e.key < v; });
        if (it == index_.end() || it->key != key) continue;
        const std::size_t start = static_cast<std::size_t>(it - index_.begin());
        const std::size_t end = liveend_[start];
        work += end - start;
        for (std::size_t q = end; q-- > start;) {
          const std::uint32_t cand = index_[q].member;
          if (placed[cand] || distance(c, partner, cand) > prm_.p) continue;
          placed[cand] = 1;
          dir[cand] = partner ? !d : d;
          order.push_back(cand);
        }
        std::size_t w = start;
        for (std::size_t q = start; q < end; ++q)
          if (!placed[index_[q].member]) index_[w++].member = index_[q].member;
        liveend_[start] = static_cast<std::uint32_t>(w);
      }
    };
    // Blocks of blocklen fit p + 1 times, so every close pair shares one
    // and the scan from the first member reaches the whole group.
    placed[0] = 1;
    order.push_back(0);
    for (std::size_t head = 0; head < order.size(); ++head) {
      const std::uint32_t c = order[head];
      bucketscan(c, false, dir[c]);
      if (prm_.rule.bothstrands) bucketscan(c, true, dir[c]);
      if (work > bound) return false;
    }
    if (order.size() != m) return false;
    flip.resize(m);
    for (std::size_t q = 0; q < m; ++q) {
      flip[q] = dir[order[q]] ? 0 : 1;
      order[q] = members_[order[q]];
    }
    return true;
  }
};

// The k-mers of file 1 packed for the engine's grouping: N, the only letter
// beyond A, C, G and T that file 1 may hold, is marked in a second k-mer of
// unknown positions (present only when some k-mer holds one). With blocklen
// given, members are laid out as memberorder describes.
template <int W>
engine::grouping groupkmers(kmertable& t, std::int64_t p, std::size_t blocklen, bool bothstrands,
                            complementmode mode) {
  const int k = static_cast<int>(t.k);
  engine::kmershape<W> shape(k);
  std::vector<engine::kmer<W>> keys(t.n), unknowns;
  const bool anyn = t.text.find('N') != std::string::npos;
  if (anyn) unknowns.resize(t.n);
  for (std::size_t x = 0; x < t.n; ++x) {
    const char* s = t.at(x);
    engine::kmer<W> key, unknown;
    for (int j = 0; j < k; ++j) {
      const bool n = s[j] == 'N';
      shape.pushback(key, n ? 0 : engine::lettercodes[static_cast<unsigned char>(s[j])]);
      shape.pushback(unknown, n ? 3 : 0);
    }
    keys[x] = key;
    if (anyn) unknowns[x] = unknown;
  }
  std::string().swap(t.text);
  engine::kpparams prm;
  prm.k = k;
  // p_mer at or above k_mer puts every k-mer within reach of every other.
  prm.p = static_cast<int>(std::min<std::int64_t>(p, k));
  prm.i = std::max(1, k / (prm.p + 1));
  prm.rule = engine::strandrule{mode == complementmode::base, bothstrands};
  engine::grouping g = engine::kpcluster(keys, prm, anyn ? &unknowns : nullptr);
  if (blocklen > 0) memberorder<W>(shape, prm, static_cast<int>(blocklen), keys, unknowns).apply(g);
  return g;
}

engine::grouping cluster(kmertable& t, std::int64_t p, std::size_t blocklen, bool bothstrands,
                         complementmode mode) {
  if (t.k <= 32) return groupkmers<1>(t, p, blocklen, bothstrands, mode);
  if (t.k <= 64) return groupkmers<2>(t, p, blocklen, bothstrands, mode);
  if (t.k <= 128) return groupkmers<4>(t, p, blocklen, bothstrands, mode);
  return groupkmers<8>(t, p, blocklen, bothstrands, mode);
}

// Checks the numbers of a call and gives the seed block length that orders
// members: i_mer when its p_mer + 1 blocks fit inside a k-mer, otherwise the
// largest length that fits (0 when p_mer reaches k_mer). The grouping itself
// is the exact closure whatever the length.
std::size_t blocklength(const std::string& op, std::int64_t k, std::int64_t p, optint i) {
  engine::checknumbers(op, k, p, i);
  const std::int64_t fit = k / (p + 1);
  return static_cast<std::size_t>(i && *i <= fit ? *i : fit);
}

}  // namespace

void builddozerurc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer, const std::string& file1,
                   const std::string& file2, const std::string& file3, const std::string& file4,
                   complementmode mode) {
  const std::string op = "builddozerurc";
  engine::checkdistinct(op, {file1}, {file2, file3, file4});
  const std::size_t blocklen = blocklength(op, k_mer, p_mer, i_mer);
  kmertable t = readkmers(op, file1, static_cast<std::size_t>(k_mer));
  engine::grouping g = cluster(t, p_mer, blocklen, true, mode);
  // Each output under a temporary name, all renamed only once all are
  // complete: a failure leaves the earlier outputs as they were.
  engine::outfile order(file2), flags(file3), bounds(file4);
  for (std::uint32_t v : g.order) order.putitem(v);
  for (std::uint8_t f : g.flip) flags.putitem(f ? 0 : 1);
  for (std::uint32_t b : g.bounds) bounds.putitem(b);
  engine::commitall({&order, &flags, &bounds});
}

void builddozerurtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                        const std::string& file1, const std::string& file2,
                        const std::string& file3) {
  const std::string op = "builddozerurtransc";
  engine::checkdistinct(op, {file1}, {file2, file3});
  const std::size_t blocklen = blocklength(op, k_mer, p_mer, i_mer);
  kmertable t = readkmers(op, file1, static_cast<std::size_t>(k_mer));
  engine::grouping g = cluster(t, p_mer, blocklen, false, complementmode::base);
  engine::outfile order(file2), bounds(file3);
  for (std::uint32_t v : g.order) order.putitem(v);
  for (std::uint32_t b : g.bounds) bounds.putitem(b);
  engine::commitall({&order, &bounds});
}

}  // namespace dozerur
