#pragma once
// The containment test: whether a sequence (the query) lies wholly inside a
// target contig, on its forward strand or as its reverse complement, judged
// from the mapping hits of the query's two end k-mers and one confirming
// alignment. One engine serves the removal of contained contigs
// (killselfmap), the self-map listings and reference mapping; each states
// its rules as a containmentsettings value.
//
// For every hit pair in order (head hit c1, cp1, cd1; tail hit c2, cp2, cd2;
// query q):
//   1. both targets must be contigs of the target set (by identity);
//   2. a candidate needs c1 == c2, cd1 == cd2, the span rule and the self
//      exclusion of the settings; a user may pass over a candidate before
//      its alignment (the removal: a target already found inside q);
//   3. the window length lrs is q's length, or |cp1 - cp2| + k_mer;
//   4. forward check: align c1's letters from cp1 (lrs letters, cut at the
//      target's end) against q's sequence; reverse check: the letters from
//      cp2 against q's reverse. Which check runs follows the gates of the
//      settings; a pair yields at most one containment, forward first;
//   5. a containment is handed to the action.
// The tolerance is formed only for candidate pairs, so a parameter it reads
// (m_mer) is never read by a call without candidates.
//
// Cost: one alignment per candidate pair (at most two with the plain gates);
// the checks before it are constant time, the target set a hash lookup.
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "records/contig.h"
#include "records/node.h"
#include "records/scontig.h"

namespace lumoro {

// Whether s2 lies at s1 with at most maxd differences.
using aligner = std::function<bool(std::string_view s1, std::string_view s2, std::int64_t maxd)>;
// The companion library's alignment test.
aligner companionaligner();

// One reduced hit pair and the query that owns it.
template <class Q>
struct hitpair {
  maphit head;
  maphit tail;
  Q* query = nullptr;
};

using containmentaction = std::function<void(std::int64_t pairindex, contig* target,
                                             std::int64_t start, std::int64_t lrs, bool forward)>;

struct containmentsettings {
  // |cp1 - cp2| must equal the query's length - k_mer; off: any distance.
  bool spanrule = true;
  // The target must not be the query's own record.
  bool selfexclusion = false;
  // lrs is the query's length; off: |cp1 - cp2| + k_mer (the hit span).
  bool querywindow = true;
  // Plain gates: forward when cd1 is non-zero, reverse whenever forward was
  // not tried or failed. Ordered gates: forward only when cd1 is non-zero
  // and cp2 > cp1, reverse only when cp1 > cp2.
  bool orderedgates = false;
  // When set: a candidate (pair index, its target) for which it returns
  // true is passed over without an alignment.
  std::function<bool(std::int64_t pairindex, const contig* target)> passover;
  // The alignment tolerance of a window of lrs letters.
  std::function<std::int64_t(std::int64_t lrs)> tolerance;
};

// lrs / m_mer, rounded down (m_mer read at the call). Throws Error naming
// `who` when m_mer holds no positive number.
std::function<std::int64_t(std::int64_t)> mmertolerance(const char* who);
// int(lrs * (1.0 - bubbleidentity)), truncated toward zero.
std::int64_t bubbletolerance(std::int64_t lrs);

// The hit pairs of `queries` on `targets`: both end k-mers of every query
// mapped in one call, then reduced to one pair per head and tail hit
// combination, each owned by its query. mapendpairs is the real mapping
// (one library call; the mapping and the reduction print their progress
// lines); tests hand over pairs of their own.
template <class Q>
using pairmapper = std::function<std::vector<hitpair<Q>>(const std::vector<contig*>& targets,
                                                        const std::vector<Q*>& queries)>;
template <class Q>
std::vector<hitpair<Q>> mapendpairs(const std::vector<contig*>& targets,
                                    const std::vector<Q*>& queries);

// The set of contigs that hits must name.
using targetset = std::unordered_set<const contig*>;

// Runs the test over `pairs` in order, calling `action` with the pair's
// index for every containment found.
template <class Q>
void containmenttest(const std::vector<hitpair<Q>>& pairs, const targetset& targets,
                     const containmentsettings& settings, const aligner& align,
                     const containmentaction& action);

// The contigs of `contigpool` shorter than this are the queries of the
// removal of contained contigs.
inline constexpr std::int64_t containedbound = 2000;

// Removal of contained contigs: the pool without every contig shorter than
// containedbound letters that lies inside another contig of the pool, in
// pool order, the same records. Only `fresh` is written (true on the kept,
// false on the removed). A contig inside one that is itself removed goes
// too, whatever the pool order (A inside B inside C leaves C). The one
// exception: of short contigs that lie inside each other (copies, or each
// the other's reverse complement) the last one tested stays, unless it
// lies inside a further contig.
std::vector<contig*> killselfmap(const std::vector<contig*>& contigpool,
                                 const pairmapper<contig>& mapper = mapendpairs<contig>,
                                 const aligner& align = companionaligner());

// The decision step of killselfmap over given hit pairs (queries: the short
// contigs of the pool): every contig made fresh, then each one found inside
// another contig of the pool marked not fresh. A candidate pair of query q
// on target t is passed over only when t has already been found inside q,
// so that contigs inside each other do not remove each other. Returns the
// fresh ones in pool order.
std::vector<contig*> removecontained(const std::vector<contig*>& contigpool,
                                     const std::vector<hitpair<contig>>& pairs,
                                     const aligner& align);

}  // namespace lumoro
