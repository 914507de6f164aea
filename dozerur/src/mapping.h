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
// Cost: the index is built once per seed length that the queries need (one,
// when they share a length): 4 bytes per target letter plus a directory of
// about 2 bytes per letter, in two passes. Per query, p + 1 lookups per
// strand and a packed comparison (32 letters per step) per candidate, or a
// banded edit distance per candidate start.
#include <algorithm>
#include <cstdint>
#include <map>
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

// Every target position at which `len` letters without an unknown one fit in
// its target, bucketed by those letters: positions of a bucket ascending.
class seedindex {
 public:
  seedindex(const targetset& t, int len) : t_(t), len_(len) {
    if (t.text.size() >= 0xffffffffULL)
      throw failure("the targets hold " + std::to_string(t.text.size()) +
                    " letters, more than the 4294967294 that mapping takes");
    std::uint64_t n = 0;
    eachposition([&](std::uint64_t, std::uint64_t) { ++n; });
    bits_ = 4;
    while (bits_ < 31 && (1ULL << bits_) < n / 2) ++bits_;
    heads_.assign((std::size_t(1) << bits_) + 1, 0);
    eachposition([&](std::uint64_t, std::uint64_t key) { ++heads_[bucket(key) + 1]; });
    for (std::size_t b = 1; b < heads_.size(); ++b) heads_[b] += heads_[b - 1];
    positions_.resize(n);
    std::vector<std::uint32_t> fill(heads_.begin(), heads_.end() - 1);
    eachposition([&](std::uint64_t g, std::uint64_t key) {
      positions_[fill[bucket(key)]++] = static_cast<std::uint32_t>(g);
    });
  }

  // Calls f(g) for every indexed position whose letters spell key, ascending.
  template <class F>
  void each(std::uint64_t key, F f) const {
    const std::size_t b = bucket(key);
    for (std::uint32_t q = heads_[b]; q < heads_[b + 1]; ++q)
      if (t_.text.spell(positions_[q], len_) == key) f(static_cast<std::uint64_t>(positions_[q]));
  }

 private:
  std::size_t bucket(std::uint64_t key) const { return static_cast<std::size_t>(mix(key) >> (64 - bits_)); }
  template <class F>
  void eachposition(F f) const {
    const auto len = static_cast<std::uint64_t>(len_);
    for (std::size_t t = 0; t < t_.count(); ++t)
      for (std::uint64_t g = t_.start[t]; g + len <= t_.start[t + 1]; ++g)
        if (!t_.text.unknownspell(g, len_)) f(g, t_.text.spell(g, len_));
  }

  const targetset& t_;
  int len_;
  int bits_ = 4;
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
    codes_.resize(query.size());
    for (std::size_t j = 0; j < query.size(); ++j)
      codes_[j] = std::min<std::uint8_t>(lettercodes[static_cast<unsigned char>(query[j])], 4);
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
    } else {
      const int seed = static_cast<int>(std::min<std::uint64_t>(len, 32));
      const seedindex& index = indexfor(seed);
      for (std::uint64_t j = 0; j < pieces; ++j) {
        const std::uint64_t from = j * n / pieces;
        if (q.unknownspell(from, seed)) continue;
        index.each(q.spell(from, seed), [&](std::uint64_t g) { candidate(g, from, n); });
      }
      std::sort(starts_.begin(), starts_.end());
      starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
    }
    if (prm_.edits)
      keepaligned(orientation);
    else
      for (std::uint64_t g : starts_)
        if (packedtext::mismatches(q, 0, t_.text, g, n, prm_.p) <= prm_.p) found_.push_back({g, orientation});
  }

  // Starts worth trying when the block at query position `from` lies at g.
  void candidate(std::uint64_t g, std::uint64_t from, std::uint64_t n) {
    const std::size_t t = t_.holder(g);
    const std::uint64_t lo = t_.start[t], hi = t_.start[t + 1];
    if (!prm_.edits) {
      if (g >= lo + from && g - from + n <= hi) starts_.push_back(g - from);
      return;
    }
    // Indels before the block shift the start by at most p either way (and
    // p is below the query's length here, so nothing overflows).
    const auto centre = static_cast<std::int64_t>(g) - static_cast<std::int64_t>(from);
    const std::int64_t first = std::max(static_cast<std::int64_t>(lo), centre - prm_.p);
    const std::int64_t last = std::min(static_cast<std::int64_t>(hi) - 1, centre + prm_.p);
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
  const seedindex& indexfor(int seed) {
    auto& slot = indexes_[seed];
    if (!slot) slot = std::make_unique<seedindex>(t_, seed);
    return *slot;
  }

  const targetset& t_;
  mapparams prm_;
  std::map<int, std::unique_ptr<seedindex>> indexes_;
  std::vector<std::uint8_t> codes_, stretch_;
  std::vector<std::uint64_t> starts_;
  std::vector<std::int64_t> cost_, scratch_;
  std::vector<placement> found_;
};

}  // namespace dozerur::engine
