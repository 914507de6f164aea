/*
 * Fuses linked chains. fuse visits each contig still fresh as a root, grows its end side and then
 * its start side with growside, closes it with closegrown and collects it. growside walks
 * neighbour by neighbour: absorbable names the single partner, fillgap inserts gap letters before
 * a distant join, and the contig's extension absorbs the partner and reports the contig and
 * orientation to continue from. The candidate set is built once from the input list and shared by
 * every walk.
 */
#include "pairs/chainfusing.h"

#include <string>
#include <string_view>
#include <unordered_set>

#include "control/errors.h"
#include "control/parameters.h"
#include "pairs/gapfill.h"
#include "pairs/singlelink.h"
#include "records/extension.h"
#include "records/reverse.h"

namespace lumoro {

namespace {

template <class C>
using poolset = std::unordered_set<const C*>;

// The gap letters of a link of distance d held on side `atnext` of c.
template <class C>
std::string_view gapletters(const C* c, bool atnext, std::int64_t d, std::int64_t k) {
  const Value& v = atnext ? c->nextsequence : c->presequence;
  // Example: d 30 at k_mer 25 needs 5 gap letters on that side.
  const std::int64_t n = d - k;
  if (!v.istext() || static_cast<std::int64_t>(v.astext().size()) != n) {
    throw Error("contig " + std::to_string(c->id) + " of " + std::to_string(c->sequence.size()) +
                " letters: its link of distance " + std::to_string(d) + " at its " +
                (atnext ? "end" : "start") + " does not carry " + std::to_string(n) + " gap letters");
  }
  return v.astext();
}

template <class C, bool Next>
void growside(C* c, std::int64_t maxlength, const poolset<C>& candidates) {
  std::int64_t d = enddistance(c, Next);
  // Distance 1 (held back) and maxlength (free) leave nothing to grow.
  if (d == 1 || d == maxlength) return;
  const std::int64_t k = params().k_mer;
  C* current = c;
  bool samedirection = true;
  while (true) {
    C* p = detail::absorbable<C, Next>(*c);
    // A partner that is not fresh or not in the pool stops the walk. repointside then turns its
    // back link to the root, using the last absorbed contig and its orientation.
    if (p != nullptr && (!p->fresh || !candidates.count(p))) {
      detail::repointside<C, Next>(*c, current, samedirection);
      return;
    }
    if (p != nullptr && d > k) {
      // The link's letters are held on current's far side (the root's own
      // side at the first join), in current's orientation from before the
      // extension turned it.
      const std::string_view letters = gapletters(current, Next == samedirection, d, k);
      fillgap<C, Next>(c, samedirection ? std::string(letters) : getreverse(letters));
      // Only the first join sets the root's own distance to k_mer; later gaps belong to absorbed
      // contigs.
      if (current == c) setenddistance(c, Next, k);
      d = k;
    }
    auto temp = Next ? c->extendnext(current, samedirection, d) : c->extendpre(current, samedirection, d);
    if (!temp) return;
    current = temp->first;
    samedirection = temp->second;
    // Marking the absorbed contig not fresh keeps later roots from taking it and makes fuse skip
    // it.
    current->fresh = false;
    d = enddistance(current, Next == samedirection);
    if (d == maxlength) return;
  }
}

template <class C>
std::vector<C*> fuse(const std::vector<C*>& contigpool, std::int64_t maxlength) {
  const poolset<C> candidates(contigpool.begin(), contigpool.end());
  std::vector<C*> fused;
  for (C* c : contigpool) {
    // Contigs absorbed by earlier roots are skipped, so each contig ends up in at most one fused
    // contig.
    if (!c->fresh) continue;
    growside<C, true>(c, maxlength, candidates);
    growside<C, false>(c, maxlength, candidates);
    closegrown(*c);
    fused.push_back(c);
  }
  return fused;
}

}  // namespace

std::vector<contig*> fusecontig(const std::vector<contig*>& contigpool, std::int64_t maxlength) {
  return fuse(contigpool, maxlength);
}

std::vector<scontig*> sfusecontig(const std::vector<scontig*>& contigpool, std::int64_t maxlength) {
  return fuse(contigpool, maxlength);
}

}  // namespace lumoro
