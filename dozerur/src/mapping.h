#pragma once
// Placing short queries on a set of targets, either within p mismatches
// (Hamming, the query's whole length against an equally long stretch) or
// within p edits (the query against a stretch starting at the placement),
// on the target's forward strand for the query itself and, unless
// strand-specific, for its partner strand.
//
// Candidates come from seed blocks: p + 1 disjoint blocks of the query, the
// block length being the one asked for (i_mer, or k_mer / (p + 1)) cut to
// what fits p + 1 times in the query. A placement within p mismatches or
// edits leaves at least one block intact, so it is found by looking that
// block up in an index of every target position (at most 32 letters of a
// block make its key). A query of at most p letters has no block: every
// stretch is within reach then, and every start is tried.
//
// Unknown letters (anything but A, C, G, T, of either case) differ from every
// letter: they count against p and are never part of a seed.
//
// Cost: one index of the targets, built when the first query needs it: 4
// bytes per target letter and a directory of at most 4 more, a counting
// pass and a sort of each directory entry. Per query, p + 1 lookups per
// strand, each giving about (target letters) / 4^(block length) candidates
// (so short blocks on long targets are slow); a candidate costs a packed
// comparison (32 letters per step) for mismatches, or banded edit distances
// at 2p + 1 starts for edits.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "aligning.h"
#include "dozerur/dozerur.h"
#include "kmers.h"

namespace dozerur::engine {

// The targets end to end in one packed text; target t holds the positions
// [start[t], start[t + 1]).
struct targetset {
  packedtext text;
  std::vector<std::uint64_t> start{0};

  std::size_t count() const { return start.size() - 1; }
  void add(std::string_view s) {
    text.append(s);
    start.push_back(text.size());
  }
  // The target holding position g (empty targets hold none).
  std::size_t holder(std::uint64_t g) const {
    return static_cast<std::size_t>(std::upper_bound(start.begin(), start.end(), g) - start.begin()) - 1;
  }
};

// Every position of the concatenated targets, ordered by the 32 letters from
// there (letters past the end read as A), under a directory of the first d
// letters: the positions whose first n letters spell a key, for any n up to
// 32, are one run of this order, found through the directory and, for n
// above d, a binary search inside one directory entry. So one index serves
// every seed length.
class seedindex {
 public:
  explicit seedindex(const targetset& t) : t_(t) {
    const std::uint64_t n = t.text.size();
    if (n >= 0xffffffffULL)
      throw failure("the targets hold " + std::to_string(n) +
                    " letters, more than the 4294967294 that mapping takes");
    while (d_ < 13 && (4ULL << (2 * d_)) <= n) ++d_;
    heads_.assign((std::size_t(1) << (2 * d_)) + 1, 0);
    for (std::uint64_t g = 0; g < n; ++g) ++heads_[t.text.spell(g, d_) + 1];
    for (std::size_t b = 1; b < heads_.size(); ++b) heads_[b] += heads_[b - 1];
    positions_.resize(n);
    std::vector<std::uint32_t> fill(heads_.begin(), heads_.end() - 1);
    for (std::uint64_t g = 0; g < n; ++g) positions_[fill[t.text.spell(g, d_)]++] = static_cast<std::uint32_t>(g);
    for (std::size_t b = 0; b + 1 < heads_.size(); ++b)
      if (heads_[b + 1] - heads_[b] > 1)
        std::sort(positions_.begin() + heads_[b], positions_.begin() + heads_[b + 1],
                  [&](std::uint32_t x, std::uint32_t y) {
                    const std::uint64_t kx = t.text.spell(x, 32), ky = t.text.spell(y, 32);
                    return kx != ky ? kx < ky : x < y;
                  });
  }

  // Calls f(g) for every position g whose len letters (1 to 32) lie inside
  // the concatenated targets, hold no unknown letter and spell key.
  template <class F>
  void each(std::uint64_t key, int len, F f) const {
    const std::uint32_t *first, *last;
    if (len <= d_) {
      const int shift = 2 * (d_ - len);
      first = positions_.data() + heads_[key << shift];
      last = positions_.data() + heads_[(key + 1) << shift];
    } else {
      const std::size_t b = key >> (2 * (len - d_));
      first = std::lower_bound(positions_.data() + heads_[b], positions_.data() + heads_[b + 1], key,
                               [&](std::uint32_t g, std::uint64_t k) { return t_.text.spell(g, len) < k; });
      last = std::upper_bound(first, positions_.data() + heads_[b + 1], key,
                              [&](std::uint64_t k, std::uint32_t g) { return k < t_.text.spell(g, len); });
    }
    const std::uint64_t n = t_.text.size();
    for (const std::uint32_t* q = first; q < last; ++q)
      if (*q + static_cast<std::uint64_t>(len) <= n && !t_.text.unknownspell(*q, len)) f(static_cast<std::uint64_t>(*q));
  }

 private:
  const targetset& t_;
  int d_ = 1;
  std::vector<std::uint32_t> heads_, positions_;
};

struct mapparams {
  std::int64_t p = 1;
  std::int64_t blocklen = 0;  // asked for; 0 or less: as many as fit
  strandrule rule;
  bool edits = false;  // within p edits instead of p mismatches
};

// One placement: the start of the stretch in the concatenated targets and
// the orientation, 1 for the query itself and 0 for its partner strand.
struct placement {
  std::uint64_t at;
  std::uint8_t orientation;
};

// Places queries one at a time. Placements come by position, the query itself
// before its partner at one position.
//
// Within p edits, a start is placed when the query aligns to a stretch
// beginning there (on a target letter) with at most p edits, and neither
// neighbouring start aligns with fewer: the same indel placement is not
// reported again shifted by a letter, while placements of equal cost (as in
// a tandem repeat) all are.
class mapper {
 public:
  mapper(const targetset& t, mapparams prm) : t_(t), prm_(prm) {}

  const std::vector<placement>& place(std::string_view query) {
    found_.clear();
    if (query.empty()) return found_;
    codesof(query, codes_);
    placestrand(1);
    if (prm_.rule.bothstrands) {
      std::reverse(codes_.begin(), codes_.end());
      for (auto& c : codes_)
        if (c < 4) c = static_cast<std::uint8_t>(prm_.rule.partner(c));
      placestrand(0);
    }
    std::sort(found_.begin(), found_.end(), [](const placement& a, const placement& b) {
      return a.at != b.at ? a.at < b.at : a.orientation > b.orientation;
    });
    return found_;
  }

 private:
  void placestrand(std::uint8_t orientation) {
    packedtext q;
    for (std::uint8_t c : codes_) q.push(c);
    const auto n = static_cast<std::uint64_t>(codes_.size());
    const std::uint64_t pieces = static_cast<std::uint64_t>(prm_.p) + 1;
    std::uint64_t len = n / pieces;
    if (prm_.blocklen > 0) len = std::min(len, static_cast<std::uint64_t>(prm_.blocklen));
    starts_.clear();
    if (len == 0) {
      everystart(n);
      if (prm_.edits)
        keepaligned(orientation);
      else
        for (std::uint64_t s : starts_) found_.push_back({s, orientation});
      return;
    }
    const int seed = static_cast<int>(std::min<std::uint64_t>(len, 32));
    if (!index_) index_ = std::make_unique<seedindex>(t_);
    blocks_.clear();
    for (std::uint64_t j = 0; j < pieces; ++j) {
      const std::uint64_t from = j * n / pieces;
      if (!q.unknownspell(from, seed)) blocks_.push_back({from, q.spell(from, seed)});
    }
    for (std::size_t j = 0; j < blocks_.size(); ++j) {
      const std::uint64_t from = blocks_[j].from;
      if (prm_.edits) {
        index_->each(blocks_[j].key, seed, [&](std::uint64_t g) { candidates(g, from); });
        continue;
      }
      index_->each(blocks_[j].key, seed, [&](std::uint64_t g) {
        if (g < from || g - from + n > t_.text.size()) return;
        const std::uint64_t s = g - from;
        if (packedtext::mismatches(q, 0, t_.text, s, n, prm_.p) > prm_.p) return;
        // Each stretch is reported by the first of its blocks that the index
        // finds there, so that none is reported twice.
        for (std::size_t e = 0; e < j; ++e) {
          const std::uint64_t at = s + blocks_[e].from;
          if (t_.text.spell(at, seed) == blocks_[e].key && !t_.text.unknownspell(at, seed)) return;
        }
        const std::size_t t = t_.holder(s);
        if (s + n <= t_.start[t + 1]) found_.push_back({s, orientation});
      });
    }
    if (prm_.edits) {
      std::sort(starts_.begin(), starts_.end());
      starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
      keepaligned(orientation);
    }
  }

  // Starts worth trying for edits when the block at query position `from`
  // lies at g: indels before the block shift the start by at most p either
  // way (and p is below the query's length here, so nothing overflows).
  void candidates(std::uint64_t g, std::uint64_t from) {
    const std::size_t t = t_.holder(g);
    const auto centre = static_cast<std::int64_t>(g) - static_cast<std::int64_t>(from);
    const std::int64_t first = std::max(static_cast<std::int64_t>(t_.start[t]), centre - prm_.p);
    const std::int64_t last = std::min(static_cast<std::int64_t>(t_.start[t + 1]) - 1, centre + prm_.p);
    for (std::int64_t s = first; s <= last; ++s) starts_.push_back(static_cast<std::uint64_t>(s));
  }
  void everystart(std::uint64_t n) {
    for (std::size_t t = 0; t < t_.count(); ++t) {
      const std::uint64_t lo = t_.start[t], hi = t_.start[t + 1];
      if (prm_.edits)
        for (std::uint64_t s = lo; s < hi; ++s) starts_.push_back(s);
      else
        for (std::uint64_t s = lo; s + n <= hi; ++s) starts_.push_back(s);
    }
  }
  // Keeps the candidate starts within p edits that no neighbour beats; a
  // start that is no candidate is above p.
  void keepaligned(std::uint8_t orientation) {
    const std::int64_t over = prm_.p + 1;
    cost_.resize(starts_.size());
    for (std::size_t x = 0; x < starts_.size(); ++x) {
      const std::uint64_t s = starts_[x];
      const std::uint64_t end = t_.start[t_.holder(s) + 1];
      const std::uint64_t stop = std::min<std::uint64_t>(end, s + codes_.size() + static_cast<std::uint64_t>(prm_.p));
      stretch_.resize(stop - s);
      for (std::uint64_t g = s; g < stop; ++g) stretch_[g - s] = t_.text.code(g);
      cost_[x] = bandededit(codes_.data(), codes_.size(), stretch_.data(), stretch_.size(), prm_.p, true, scratch_);
    }
    for (std::size_t x = 0; x < starts_.size(); ++x) {
      if (cost_[x] >= over) continue;
      const std::uint64_t s = starts_[x];
      const bool beforebetter = x > 0 && starts_[x - 1] + 1 == s && cost_[x - 1] < cost_[x] &&
                                t_.holder(s - 1) == t_.holder(s);
      const bool afterbetter = x + 1 < starts_.size() && starts_[x + 1] == s + 1 && cost_[x + 1] < cost_[x] &&
                               t_.holder(s + 1) == t_.holder(s);
      if (!beforebetter && !afterbetter) found_.push_back({s, orientation});
    }
  }
  const targetset& t_;
  mapparams prm_;
  std::unique_ptr<seedindex> index_;  // made when a query first needs it
  std::vector<std::uint8_t> codes_, stretch_;
  std::vector<std::uint64_t> starts_;
  std::vector<std::int64_t> cost_, scratch_;
  std::vector<placement> found_;
  struct block {
    std::uint64_t from, key;
  };
  std::vector<block> blocks_;
};

}  // namespace dozerur::engine
