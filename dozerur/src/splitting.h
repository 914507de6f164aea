#pragma once
// Node splitting: a kp node holding several well-supported sequences is split
// again, each piece getting its consensus k-mer.
//
// Cost: O(m k log m) for a node of m members. The letter profile of a piece
// is counted afresh only for the smaller side of each split; the larger side
// gets its parent's profile minus the smaller one, so every member is counted
// O(log m) times, and profiles are kept for at most O(log m) waiting pieces.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kmers.h"

namespace dozerur::engine {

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
    struct waiting {
      std::vector<member> members;
      std::vector<std::uint64_t> profile;  // empty: count it when taken
      std::uint64_t weight = 0;
    };
    std::vector<waiting> stack;
    stack.push_back({std::move(x), {}, 0});
    std::vector<std::uint64_t> small;
    while (!stack.empty()) {
      waiting cur = std::move(stack.back());
      stack.pop_back();
      kmer<W> cons;
      std::uint64_t weight = 0;
      int pos = -1, letter = -1;
      if (cur.members.size() <= 2) {
        findsplit(cur.members, cons, weight, pos, letter);
      } else {
        if (cur.profile.empty()) {
          count(cur.members, profile_, weight);
        } else {
          profile_.swap(cur.profile);
          weight = cur.weight;
        }
        fromprofile(weight, cons, pos, letter);
      }
      if (pos < 0) {
        out.push_back(piece{cons, weight, std::move(cur.members)});
        continue;
      }
      // Members carrying the letter move out, in reverse order; the others
      // keep theirs.
      std::vector<member>& keep = cur.members;
      std::vector<member> y;
      std::size_t kept = 0;
      for (std::size_t i = 0; i < keep.size(); ++i) {
        if (static_cast<int>(shape_.at(keep[i].text, pos)) == letter)
          y.push_back(keep[i]);
        else
          keep[kept++] = keep[i];
      }
      keep.resize(kept);
      std::reverse(y.begin(), y.end());
      waiting off{std::move(y), {}, 0}, on{std::move(keep), {}, 0};
      // The larger side inherits the profile when it holds enough members
      // to need one.
      waiting& larger = off.members.size() > on.members.size() ? off : on;
      const waiting& smaller = &larger == &off ? on : off;
      if (larger.members.size() > 2) {
        std::uint64_t sw = 0;
        count(smaller.members, small, sw);
        larger.profile.swap(profile_);
        for (std::size_t j = 0; j < small.size(); ++j) larger.profile[j] -= small[j];
        larger.weight = weight - sw;
        profile_.assign(4 * static_cast<std::size_t>(shape_.k), 0);
      }
      stack.push_back(std::move(off));
      stack.push_back(std::move(on));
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
    count(m, profile_, weight);
    fromprofile(weight, cons, pos, letter);
  }

 private:
  // Weighted letter counts per position, and the summed weight.
  void count(const std::vector<member>& m, std::vector<std::uint64_t>& profile,
             std::uint64_t& weight) const {
    const int k = shape_.k;
    profile.assign(4 * static_cast<std::size_t>(k), 0);
    weight = 0;
    for (const member& x : m) {
      weight += x.weight;
      for (int j = 0; j < k; ++j) profile[4 * j + shape_.at(x.text, j)] += x.weight;
    }
  }
  // Consensus and first split of three or more members from their profile.
  void fromprofile(std::uint64_t weight, kmer<W>& cons, int& pos, int& letter) const {
    pos = -1;
    letter = -1;
    const int k = shape_.k;
    const double ief = rule_.idealerrorfraction;
    const std::uint64_t ideal = rule_.idealnumber;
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

  const kmershape<W>& shape_;
  splitrule rule_;
  std::vector<std::uint64_t> profile_;
};

}  // namespace dozerur::engine
