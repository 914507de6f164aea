/*
 * The containment engine and its main use. mapendpairs maps both end k-mers of every query and
 * turns the reduced result into hit pairs. containmenttest filters each pair by the rules of a
 * containmentsettings value and runs at most two alignments, handing each containment to an
 * action. removecontained, reached through killselfmap, uses that action to clear `fresh` on short
 * contigs lying inside others. The tolerance functions read their parameters only when called.
 */
#include "mapping/containment.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include <dozerur/dozerur.h>

#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "mapping/endpairs.h"
#include "mapping/maphits.h"
#include "mapping/multimap.h"
#include "records/arena.h"

namespace lumoro {

aligner companionaligner() {
  return [](std::string_view s1, std::string_view s2, std::int64_t maxd) {
    return dozerur::aligndistance6(s1, s2, maxd);
  };
}

std::function<std::int64_t(std::int64_t)> mmertolerance(const char* who) {
  // m_mer is read at each call, not when the function is built.
  return [who](std::int64_t lrs) -> std::int64_t {
    const Value& m = params().m_mer;
    // An integer m_mer divides with floordiv, a real one with floor. For example, lrs 1500 gives
    // 15 with m_mer 100 and 600 with 2.5.
    if (m.isint() && m.asint() > 0) return floordiv(lrs, m.asint());
    if (m.isreal() && m.asreal() > 0 && std::isfinite(m.asreal()))
      return static_cast<std::int64_t>(std::floor(static_cast<double>(lrs) / m.asreal()));
    // A zero, negative or non-finite value, or a value that is neither integer nor real, ends in
    // this Error.
    throw Error(std::string(who) + " needs m_mer (-m) as a positive number to form its alignment " +
                "tolerance; m_mer is " + reprtext(m));
  };
}

std::int64_t bubbletolerance(std::int64_t lrs) {
  // The cast truncates toward zero. For example, lrs 1000 with bubbleidentity 0.95 gives 50.
  return static_cast<std::int64_t>(static_cast<double>(lrs) * (1.0 - params().bubbleidentity));
}

template <class Q>
std::vector<hitpair<Q>> mapendpairs(const std::vector<contig*>& targets,
                                    const std::vector<Q*>& queries) {
  // The arena owns the nodes that `ends` and `reduced` point to, so it has to live until the loop
  // below has read them.
  arena<snode> nodes;
  const std::vector<snode*> ends = multimap(targets, makeendnodepool(queries, nodes));
  const auto reduced = preprocessingmatepseudo(ends, queries, nodes);
  std::vector<hitpair<Q>> pairs;
  pairs.reserve(reduced.hitpairowners.size());
  // hitpairpool holds two entries per owner, the head at 2k and the tail at 2k + 1.
  for (std::size_t k = 0; k < reduced.hitpairowners.size(); ++k)
    pairs.push_back({singlehit(reduced.hitpairpool[2 * k]->contiginfo, "hit pair entry", 2 * k),
                     singlehit(reduced.hitpairpool[2 * k + 1]->contiginfo, "hit pair entry", 2 * k + 1),
                     reduced.hitpairowners[k]});
  return pairs;
}

template std::vector<hitpair<contig>> mapendpairs<contig>(const std::vector<contig*>&,
                                                          const std::vector<contig*>&);
template std::vector<hitpair<scontig>> mapendpairs<scontig>(const std::vector<contig*>&,
                                                            const std::vector<scontig*>&);

namespace {

const contig* asself(const contig* q) { return q; }
// An scontig query is never its own target, so self exclusion never passes over one.
const contig* asself(const scontig*) { return nullptr; }

}  // namespace

template <class Q>
void containmenttest(const std::vector<hitpair<Q>>& pairs, const targetset& targets,
                     const containmentsettings& settings, const aligner& align,
                     const containmentaction& action) {
  const std::int64_t k = params().k_mer;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const hitpair<Q>& pair = pairs[i];
    // Hits whose target is not a contig are skipped, as are contigs outside the target set.
    contig* const* c1 = std::get_if<contig*>(&pair.head.target);
    if (!c1 || !targets.contains(*c1)) continue;
    contig* const* c2 = std::get_if<contig*>(&pair.tail.target);
    if (!c2 || !targets.contains(*c2)) continue;
    contig* target = *c1;
    const Q* q = pair.query;
    const std::int64_t cp1 = pair.head.offset, cp2 = pair.tail.offset;
    const bool cd1 = pair.head.orientation, cd2 = pair.tail.orientation;
    const std::int64_t qlength = static_cast<std::int64_t>(q->sequence.size());
    const std::int64_t span = std::llabs(cp1 - cp2);
    if (target != *c2 || cd1 != cd2) continue;
    // For example, with a query of 100 letters and k_mer 31, the two hits must be exactly 69
    // apart.
    if (settings.spanrule && span != qlength - k) continue;
    if (settings.selfexclusion && asself(q) == target) continue;
    if (settings.passover && settings.passover(static_cast<std::int64_t>(i), target)) continue;

    const std::int64_t lrs = settings.querywindow ? qlength : span + k;
    // This comes after every cheap check and the passover, so m_mer is read only for real
    // candidates.
    const std::int64_t tolerance = settings.tolerance(lrs);
    auto window = [&](std::int64_t start) { return pyslice(target->sequence, start, start + lrs); };
    // Under ordered gates, equal cp1 and cp2 try neither strand.
    const bool tryforward = cd1 && (!settings.orderedgates || cp2 > cp1);
    // A forward success skips the reverse check, so a pair yields at most one containment.
    if (tryforward && align(window(cp1), q->sequence, tolerance)) {
      action(static_cast<std::int64_t>(i), target, cp1, lrs, true);
      continue;
    }
    const bool tryreverse = settings.orderedgates ? cp1 > cp2 : true;
    if (tryreverse && align(window(cp2), q->reverse, tolerance))
      action(static_cast<std::int64_t>(i), target, cp2, lrs, false);
  }
}

template void containmenttest<contig>(const std::vector<hitpair<contig>>&, const targetset&,
                                      const containmentsettings&, const aligner&,
                                      const containmentaction&);
template void containmenttest<scontig>(const std::vector<hitpair<scontig>>&, const targetset&,
                                       const containmentsettings&, const aligner&,
                                       const containmentaction&);

std::vector<contig*> removecontained(const std::vector<contig*>& contigpool,
                                     const std::vector<hitpair<contig>>& pairs,
                                     const aligner& align) {
  // Long contigs are never queries, so resetting them here is what keeps them all kept.
  for (contig* c : contigpool) c->fresh = true;
  const targetset targets(contigpool.begin(), contigpool.end());
  // (inner, outer) of every containment found so far; looked up only.
  std::set<std::pair<const contig*, const contig*>> inside;
  // Passes over query q on target t once t is known to be inside q. For copies A and B, the pair
  // of A on B removes A and stores (A, B). The later pair of B on A finds (A, B) and is skipped,
  // so B stays.
  const auto mutual = [&](std::int64_t i, const contig* target) {
    return inside.contains({target, pairs[static_cast<std::size_t>(i)].query});
  };
  const containmentsettings settings{.spanrule = true, .selfexclusion = true, .querywindow = true,
                                     .orderedgates = false, .passover = mutual,
                                     .tolerance = mmertolerance("the removal of contained contigs")};
  containmenttest(pairs, targets, settings, align,
                  [&](std::int64_t i, contig* target, std::int64_t, std::int64_t, bool) {
                    contig* q = pairs[static_cast<std::size_t>(i)].query;
                    // A contig inside one that is itself removed still goes, through its own pair.
                    q->fresh = false;
                    inside.insert({q, target});
                  });
  std::vector<contig*> kept;
  kept.reserve(contigpool.size());
  for (contig* c : contigpool)
    if (c->fresh) kept.push_back(c);
  return kept;
}

std::vector<contig*> killselfmap(const std::vector<contig*>& contigpool,
                                 const pairmapper<contig>& mapper, const aligner& align) {
  std::vector<contig*> queries;
  for (contig* c : contigpool)
    if (static_cast<std::int64_t>(c->sequence.size()) < containedbound) queries.push_back(c);
  const std::vector<hitpair<contig>> pairs = mapper(contigpool, queries);
  return removecontained(contigpool, pairs, align);
}

}  // namespace lumoro
