/*
 * Read-only end tests. endcheck rejects a lone link without a flag and then defers to the
 * extension's absorbable rule. overlapsearch is the core. At depth 1 it runs the single (k_mer -
 * 1)-letter test with tolerance p_mer. At other depths it tries overlaps L = k_mer - i that shrink
 * as i grows, with a tolerance scaled by L. searchnext and searchpre only choose which text is
 * left and which is right, taking the partner reversed when dir is false, and the public overloads
 * forward to them for both contig kinds.
 */
#include "pairs/endchecks.h"

#include <string>

#include "control/errors.h"
#include "control/parameters.h"
#include "records/distance.h"
#include "records/extension.h"

namespace lumoro {

namespace {

// The rule is the extension's own (absorbable), so that a joiner asks
// exactly what the extension will then decide.
template <class C, bool Next>
bool endcheck(const C* c) {
  const auto& side = Next ? c->next : c->pre;
  const auto& flags = Next ? c->nextdirection : c->predirection;
  // A lone link must carry its flag; such a side throws here instead of reaching absorbable.
  if (side.size() == 1 && flags.empty()) throw Error("contig link without a direction flag");
  return detail::absorbable<C, Next>(*c) != nullptr;
}

// One comparison of the last L letters of `left` with the first L of `right`.
bool overlapholds(std::string_view left, std::string_view right, std::int64_t L, std::int64_t t) {
  // L is at least 1 on every call: it is k_mer - 1 with k_mer of at least 2, or k_mer - i with i <
  // k_mer.
  const auto n = static_cast<std::size_t>(L);
  if (left.size() < n || right.size() < n)
    throw Error("overlap test of " + std::to_string(L) + " letters between contig ends of " +
                std::to_string(left.size()) + " and " + std::to_string(right.size()) + " letters");
  return withindistance(left.substr(left.size() - n), right.substr(0, n), t);
}

template <class C>
std::int64_t searchnext(const C* c1, const C* c2, bool dir, std::int64_t dis) {
  return overlapsearch(c1->sequence, dir ? c2->sequence.view() : c2->reverse.view(), dis);
}

template <class C>
std::int64_t searchpre(const C* c1, const C* c2, bool dir, std::int64_t dis) {
  return overlapsearch(dir ? c2->sequence.view() : c2->reverse.view(), c1->sequence, dis);
}

}  // namespace

std::int64_t overlapsearch(std::string_view left, std::string_view right, std::int64_t dis) {
  const std::int64_t k = params().k_mer;
  const std::int64_t p = params().p_mer;
  if (k < 2) throw Error("overlap test needs k_mer of at least 2, not " + std::to_string(k));
  // Depth 1 uses p_mer unscaled and is answered before the depth check; the loop's i = 1 would use
  // floor((p_mer + 1)(k_mer - 1) / k_mer) instead.
  if (dis == 1) return overlapholds(left, right, k - 1, p) ? 1 : 0;
  if (dis >= k)
    throw Error("overlap search to depth " + std::to_string(dis) + " leaves no letter at k_mer " +
                std::to_string(k));
  // L shrinks as i grows, so the first i that passes is the longest overlap. A dis below 1 skips
  // the loop and returns 0. Example: k_mer 25 and p_mer 2 give L 24 with tolerance 72/25 = 2 at i
  // 1, and L 15 with tolerance 45/25 = 1 at i 10.
  for (std::int64_t i = 1; i <= dis; ++i) {
    const std::int64_t L = k - i;
    // (p_mer + 1) * L / k_mer, rounded down (both factors are positive).
    if (overlapholds(left, right, L, (p + 1) * L / k)) return i;
  }
  return 0;
}

bool checkcontignext(const scontig* c) { return endcheck<scontig, true>(c); }
bool checkcontigpre(const scontig* c) { return endcheck<scontig, false>(c); }
bool checkcontignext(const contig* c) { return endcheck<contig, true>(c); }
bool checkcontigpre(const contig* c) { return endcheck<contig, false>(c); }

// Depth 1 returns exactly 1 or 0, so comparing with 1 gives the test's truth value.
bool overlapnext(const scontig* c1, const scontig* c2, bool dir) { return searchnext(c1, c2, dir, 1) == 1; }
bool overlappre(const scontig* c1, const scontig* c2, bool dir) { return searchpre(c1, c2, dir, 1) == 1; }
bool overlapnext(const contig* c1, const contig* c2, bool dir) { return searchnext(c1, c2, dir, 1) == 1; }
bool overlappre(const contig* c1, const contig* c2, bool dir) { return searchpre(c1, c2, dir, 1) == 1; }

std::int64_t overlapnext(const scontig* c1, const scontig* c2, bool dir, std::int64_t dis) {
  return searchnext(c1, c2, dir, dis);
}
std::int64_t overlappre(const scontig* c1, const scontig* c2, bool dir, std::int64_t dis) {
  return searchpre(c1, c2, dir, dis);
}
std::int64_t overlapnext(const contig* c1, const contig* c2, bool dir, std::int64_t dis) {
  return searchnext(c1, c2, dir, dis);
}
std::int64_t overlappre(const contig* c1, const contig* c2, bool dir, std::int64_t dis) {
  return searchpre(c1, c2, dir, dis);
}

}  // namespace lumoro
