#include "contigs/merging.h"

#include "control/errors.h"
#include "control/parameters.h"
#include "records/contigkinds.h"
#include "records/extension.h"

namespace lumoro {

namespace {

// Whether the extension could absorb at this side. The extension decides;
// this only tells apart the first call of a side that can absorb nothing,
// which would merely point every back link from C to C again (a scan of each
// neighbour's list that costs the square of the links at a busy end).
// A single link without its flag is left to the extension too.
template <class C, bool Next>
bool mayabsorb(const C& c) {
  const auto& side = Next ? c.next : c.pre;
  const auto& flags = Next ? c.nextdirection : c.predirection;
  return side.size() == 1 && (flags.empty() || detail::absorbable<C, Next>(c) != nullptr);
}

template <class C, bool Next>
void growside(C* c, std::int64_t d) {
  if (!mayabsorb<C, Next>(*c)) return;
  auto temp = Next ? c->extendnext(c, true, d) : c->extendpre(c, true, d);
  while (temp) {
    C* current = temp->first;
    const bool samedirection = temp->second;
    current->fresh = false;
    temp = Next ? c->extendnext(current, samedirection, d) : c->extendpre(current, samedirection, d);
  }
}

template <class C>
std::vector<C*> merge(const std::vector<C*>& contigpool, std::int64_t d) {
  std::vector<C*> result;
  for (C* c : contigpool) {
    if (!c->fresh) continue;
    growside<C, true>(c, d);
    growside<C, false>(c, d);
    c->fresh = false;
    const std::int64_t positions =
        static_cast<std::int64_t>(c->sequence.size()) + 1 - params().k_mer;
    if (positions == 0)
      throw Error("cannot weigh a contig of " + std::to_string(c->sequence.size()) +
                  " letters: it holds no k-mer of length " + std::to_string(params().k_mer));
    if (!c->sum.isnumber()) throw Error("contig sum is not a number");
    setcontigweight(*c, c->sum.asreal() / static_cast<double>(positions));
    result.push_back(c);
  }
  return result;
}

}  // namespace

std::vector<scontig*> mergecontig(const std::vector<scontig*>& contigpool, std::int64_t d) {
  return merge(contigpool, d);
}
std::vector<contig*> mergecontig(const std::vector<contig*>& contigpool, std::int64_t d) {
  return merge(contigpool, d);
}

}  // namespace lumoro
