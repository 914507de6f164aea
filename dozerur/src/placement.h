#pragma once
// Read placement: every read is laid on the contigs to weigh the nodes (each
// k-mer position placed adds one to its node) and to find the slot of each
// of its two ends. A k-mer is placed exactly where it matches the contig of
// the current anchor, else by table lookup (which sets a new anchor when
// its node is on a contig), else within p of where the anchor puts it; a
// read with no anchor tries single substitutions of k-mers every
// rescuestride positions; k-mers still unplaced are placed back from the
// next anchor. A read end whose node is on no contig gets one slot of no
// contig per node, a read end in no node at all the one catch-all slot.
//
// Cost: per k-mer one comparison along an anchor, a table probe off it;
// memory a few bytes per letter of the longest read.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"
#include "nodegraph.h"

namespace dozerur::engine {

template <int W>
class readplacer {
 public:
  // p: the clustering distance; rescuestride: the step between the k-mers
  // tried in a read without an anchor (k_mer / 4, at least 1, in the engine).
  readplacer(nodegraph<W>& g, int p, int rescuestride)
      : gr(g), p_(p), rescuestride_(std::max(1, rescuestride)) {}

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
    bool f = gr.rule_.bothstrands && rv < fw;
    const kmer<W>& c = f ? rv : fw;
    std::uint32_t v = gr.solid_.find(c, h);
    if (v == kmermap<W>::none) return nothing;
    std::uint32_t node = v >> 1;
    unsigned flip = (f ? 1u : 0u) ^ (v & 1) ^ gr.nflip_[node];
    dir = flip ? -1 : 1;
    return node;
  }
  // Node at a contig position, and whether the read k-mer with direction dir
  // matches it within p (exact tells whether it matches letter for letter).
  std::uint32_t expected(const anchor& a, std::int64_t j, const kmer<W>& fw, const kmer<W>& rv,
                         int& dist) const {
    std::int64_t q = a.pos + a.dir * (j - a.j);
    std::uint32_t len = gr.cstart_[a.contig + 1] - gr.cstart_[a.contig];
    if (q < 0 || q >= static_cast<std::int64_t>(len)) return nothing;
    onode o = gr.path_[gr.cstart_[a.contig] + static_cast<std::uint32_t>(q)];
    std::uint32_t v = o >> 1;
    bool t = (a.dir < 0) ^ ((o & 1) != 0);
    const kmer<W>& x = t ? rv : fw;
    dist = (x == gr.cons_[v]) ? 0 : gr.shape_.distance(x, gr.cons_[v]);
    return v;
  }
  // Node at the contig position where anchor a puts read position j, or
  // nothing when that falls off its contig.
  std::uint32_t nodeat(const anchor& a, std::int64_t j) const {
    std::int64_t q = a.pos + a.dir * (j - a.j);
    std::uint32_t len = gr.cstart_[a.contig + 1] - gr.cstart_[a.contig];
    if (q < 0 || q >= static_cast<std::int64_t>(len)) return nothing;
    return gr.path_[gr.cstart_[a.contig] + static_cast<std::uint32_t>(q)] >> 1;
  }
  // Table slot of a read k-mer's stored strand.
  std::uint64_t storedhash(const kmer<W>& fw, const kmer<W>& rv) const {
    bool f = gr.rule_.bothstrands && rv < fw;
    return kmershape<W>::hash(f ? rv : fw);
  }

  // Reads are placed a few lines behind reading them, so that the table
  // cells and node entries of each read's first k-mer, where its placement
  // starts, can be fetched from memory while earlier reads are placed.
  void placereads(const std::string& reads) {
    constexpr std::size_t lag = 16, half = 8;
    std::vector<std::string> ring(lag);
    std::vector<std::uint64_t> firsthash(lag);
    std::vector<kmer<W>> firstkey(lag);
    std::vector<std::uint8_t> hasfirst(lag, 0);
    kmerwindow<W> look(gr.shape_, gr.rule_);
    std::size_t got = 0, done = 0;
    // A read this long is placed straight from the line reader's buffer,
    // after those waiting, rather than copied.
    constexpr std::size_t longread = std::size_t(1) << 20;
    eachline(reads, [&](std::string_view read) {
      if (read.size() > longread) {
        for (; done < got; ++done) placeread(ring[done % lag]);
        placeread(read);
        ++got;
        ++done;
        return;
      }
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
        gr.solid_.prefetch(firsthash[slot]);
        break;
      }
      if (got >= half && got - half >= done) {
        const std::size_t e = (got - half) % lag;
        if (hasfirst[e]) {
          std::uint32_t v = gr.solid_.find(firstkey[e], firsthash[e]);
          if (v != kmermap<W>::none) {
            std::uint32_t u = v >> 1;
            __builtin_prefetch(&gr.ncontig_[u]);
            __builtin_prefetch(&gr.npos_[u]);
            __builtin_prefetch(&gr.nflip_[u]);
            if (u < gr.path_.size()) __builtin_prefetch(&gr.path_[u]);
            __builtin_prefetch(&gr.cons_[u]);
            __builtin_prefetch(&gr.weight_[u]);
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
    // The step to the next position, by far the most common, stays inline.
    __attribute__((always_inline)) void get(std::int64_t j) {
      if (j == at + 1) {
        const std::uint64_t c = code(text[static_cast<std::size_t>(j + shape.k - 1)]);
        shape.pushback(fw, c);
        shape.pushfront(rv, rule.partner(c));
        at = j;
      } else if (j != at) {
        jump(j);
      }
    }
    void jump(std::int64_t j) {
      if (j == at - 1) {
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
    std::vector<std::uint64_t> ok;  // bit j: position j starts a k-mer of A, C, G, T
    // Runs [from, to) of positions not placed yet, since the last anchor.
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
  } scratch_;
  static constexpr std::int64_t hashring = 32;  // table hashes fetched ahead, by position

  // Places one read: weighs the nodes of its placed k-mers and adds the
  // slots of its two ends. K-mers not placed when met wait, as runs, for the
  // next anchor, which places them back from where it stands; nothing of
  // the read is kept per position but one bit.
  void placeread(std::string_view read) {
    auto& okbits = scratch_.ok;
    auto& runs = scratch_.runs;
    const int p = p_;
    const int k = gr.k();
    const std::int64_t nk = static_cast<std::int64_t>(read.size()) - k + 1;
    if (nk <= 0) {
      std::uint32_t s = gr.catchall();
      gr.ends_.push_back(s);
      gr.ends_.push_back(s);
      return;
    }
    okbits.assign(static_cast<std::size_t>((nk + 63) / 64), 0);
    {
      int run = 0;
      for (std::size_t x = 0; x < read.size(); ++x) {
        run = readkmers::code(read[x]) > 3 ? 0 : std::min(run + 1, k);
        if (run == k) {
          const std::size_t j = x + 1 - static_cast<std::size_t>(k);
          okbits[j >> 6] |= 1ULL << (j & 63);
        }
      }
    }
    auto ok = [&](std::int64_t j) { return (okbits[static_cast<std::size_t>(j) >> 6] >> (j & 63)) & 1; };
    readkmers cur(gr.shape_, gr.rule_), look(gr.shape_, gr.rule_), back(gr.shape_, gr.rule_);
    cur.reset(read);
    look.reset(read);
    back.reset(read);
    std::uint64_t hash[hashring];
    std::int64_t placed = 0;
    std::uint32_t firstnode = nothing, lastnode = nothing;
    auto place = [&](std::int64_t j, std::uint32_t v) __attribute__((always_inline)) {
      ++gr.weight_[v];
      ++placed;
      if (j == 0) firstnode = v;
      if (j == nk - 1) lastnode = v;
    };
    // Read ends not placed themselves take their node from the first anchor
    // (for the first end) or the last one (for the last end) that reaches
    // them on its contig.
    std::uint32_t firstreach = nothing, lastreach = nothing;
    auto noteanchor = [&](const anchor& a) {
      std::uint32_t v = nodeat(a, 0);
      if (firstreach == nothing) firstreach = v;
      v = nodeat(a, nk - 1);
      if (v != nothing) lastreach = v;
    };
    // Places the waiting k-mers within p of where anchor a puts them.
    auto placeback = [&](const anchor& a, std::int64_t skip) {
      for (std::size_t r = runs.size(); r-- > 0;) {
        for (std::int64_t j = runs[r].second; j-- > runs[r].first;) {
          if (j == skip || !ok(j)) continue;
          back.get(j);
          int dist = 0;
          std::uint32_t e = expected(a, j, back.fw, back.rv, dist);
          if (e != nothing && dist <= p) place(j, e);
        }
      }
      runs.clear();
    };
    runs.clear();
    std::int64_t runfrom = -1;  // first position of the open run, or -1
    auto wait = [&](std::int64_t j) {
      if (runfrom < 0) runfrom = j;
    };
    auto closerun = [&](std::int64_t j) {
      if (runfrom >= 0) runs.push_back({runfrom, j});
      runfrom = -1;
    };
    anchor curanchor;
    bool anyanchor = false;
    std::int64_t fetched = 0;
    constexpr std::int64_t fetchahead = 12, alongahead = 16;
    static_assert(fetchahead + 1 < hashring);
    for (std::int64_t j = 0; j < nk; ++j) {
      if (!ok(j)) {
        wait(j);
        continue;
      }
      cur.get(j);
      int dist = 0;
      if (curanchor.set) {
        // Nodes are numbered in contig order: what the k-mers a little
        // further along the anchor will touch can be fetched now.
        std::int64_t ahead = curanchor.pos + curanchor.dir * (j + alongahead - curanchor.j);
        if (ahead >= 0 && ahead < static_cast<std::int64_t>(gr.cstart_[curanchor.contig + 1] -
                                                           gr.cstart_[curanchor.contig])) {
          std::size_t at = gr.cstart_[curanchor.contig] + static_cast<std::size_t>(ahead);
          __builtin_prefetch(&gr.cons_[at]);
          __builtin_prefetch(&gr.path_[at]);
          __builtin_prefetch(&gr.weight_[at]);
        }
        std::uint32_t v = expected(curanchor, j, cur.fw, cur.rv, dist);
        if (v != nothing && dist == 0) {
          closerun(j);
          place(j, v);
          continue;
        }
      }
      // A k-mer off its anchor is mostly the first of a run of them (an
      // error spoils k k-mers): fetch the table cells of those ahead.
      while (fetched < nk && fetched <= j + fetchahead) {
        if (ok(fetched)) {
          look.get(fetched);
          hash[fetched % hashring] = storedhash(look.fw, look.rv);
          gr.solid_.prefetch(hash[fetched % hashring]);
        }
        ++fetched;
      }
      int dir;
      std::uint32_t v = lookup(cur.fw, cur.rv, hash[j % hashring], dir);
      if (v != nothing) {
        closerun(j);
        place(j, v);
        if (gr.ncontig_[v] != nothing) {
          curanchor.set = true;
          curanchor.contig = gr.ncontig_[v];
          curanchor.pos = gr.npos_[v];
          curanchor.j = j;
          curanchor.dir = dir;
          anyanchor = true;
          noteanchor(curanchor);
          placeback(curanchor, -1);
        }
        continue;
      }
      if (curanchor.set) {
        std::uint32_t e = expected(curanchor, j, cur.fw, cur.rv, dist);
        if (e != nothing && dist <= p) {
          closerun(j);
          place(j, e);
          continue;
        }
      }
      wait(j);
    }
    closerun(nk);
    // No k-mer of the read is a repeated one on a contig: look for one
    // within a single substitution, and place the read from there, on both
    // sides of it.
    if (!anyanchor && p > 0) {
      anchor a;
      std::int64_t at = rescue(cur, ok, nk, a);
      if (at >= 0) {
        noteanchor(a);
        bool waiting = false;
        for (const auto& r : runs) waiting = waiting || (r.first <= at && at < r.second);
        if (waiting) place(at, gr.path_[gr.cstart_[a.contig] + static_cast<std::uint32_t>(a.pos)] >> 1);
        placeback(a, at);
      }
    }
    runs.clear();
    gr.unplaced_ += static_cast<std::uint64_t>(nk - placed);
    gr.ends_.push_back(endslot(firstnode != nothing ? firstnode : firstreach));
    gr.ends_.push_back(endslot(lastnode != nothing ? lastnode : lastreach));
  }
  // An anchor for a read none of whose k-mers is a repeated one on a
  // contig: the first k-mer (trying the read's ends first, then every
  // quarter k-mer length) one substitution away from such a k-mer.
  template <class okfn>
  std::int64_t rescue(readkmers& rk, const okfn& ok, std::int64_t nk, anchor& a) const {
    std::vector<std::int64_t> tries{0};
    if (nk > 1) tries.push_back(nk - 1);
    const std::int64_t stride = rescuestride_;
    for (std::int64_t j = stride; j < nk - 1; j += stride) tries.push_back(j);
    const int k = gr.k();
    for (std::int64_t j : tries) {
      if (!ok(j)) continue;
      rk.get(j);
      for (int i = 0; i < k; ++i) {
        std::uint64_t was = gr.shape_.at(rk.fw, i);
        for (std::uint64_t c = 0; c < 4; ++c) {
          if (c == was) continue;
          kmer<W> f = rk.fw, r = rk.rv;
          gr.shape_.set(f, i, c);
          if (gr.rule_.bothstrands) gr.shape_.set(r, k - 1 - i, gr.rule_.partner(c));
          int dir;
          std::uint32_t v = lookup(f, r, dir);
          if (v == nothing || gr.ncontig_[v] == nothing) continue;
          a.set = true;
          a.contig = gr.ncontig_[v];
          a.pos = gr.npos_[v];
          a.j = j;
          a.dir = dir;
          return j;
        }
      }
    }
    return -1;
  }

  // Slot of a read end from its node: the slot on its contig, or one of no
  // contig for that node, or the catch-all slot when it has none.
  std::uint32_t endslot(std::uint32_t v) {
    if (v == nothing) return gr.catchall();
    std::uint32_t s = gr.slotof(v);
    return s != nothing ? s : gr.offslotfor(v);
  }

 private:
  nodegraph<W>& gr;
  int p_;
  std::int64_t rescuestride_;
};

}  // namespace dozerur::engine
