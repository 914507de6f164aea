#include "contigs/poolupkeep.h"

#include "contigs/merging.h"

namespace lumoro {

namespace {

template <class C>
void refresh(const std::vector<C*>& contigpool) {
  for (C* c : contigpool) c->fresh = true;
}

template <class C>
void clean(const std::vector<C*>& contigpool) {
  for (C* c : contigpool) {
    std::vector<C*>().swap(c->pre);
    flaglist().swap(c->predirection);
    std::vector<C*>().swap(c->next);
    flaglist().swap(c->nextdirection);
  }
}

// Drops every link whose neighbour is not fresh, in one pass: the entries
// that stay keep their order, as a removal from the back would leave them.
template <class C>
void cutside(std::vector<C*>& side, flaglist& flags) {
  const std::size_t links = side.size();
  std::size_t kept = 0, keptflags = 0;
  for (std::size_t j = 0; j < links; ++j) {
    if (!side[j]->fresh) continue;
    side[kept++] = side[j];
    if (j < flags.size()) flags[keptflags++] = flags[j];
  }
  side.resize(kept);
  // Flags past the links (a broken list) stay behind the kept ones.
  if (flags.size() > links)
    flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(keptflags),
                flags.begin() + static_cast<std::ptrdiff_t>(links));
  else
    flags.resize(keptflags);
}

template <class C>
std::vector<C*> prune(const std::vector<C*>& contigpool) {
  refresh(contigpool);
  for (C* c : contigpool) {
    cutside(c->next, c->nextdirection);
    cutside(c->pre, c->predirection);
  }
  return mergecontig(contigpool, 1);
}

}  // namespace

std::vector<scontig*>& refreshcontig(std::vector<scontig*>& contigpool) {
  refresh(contigpool);
  return contigpool;
}
std::vector<contig*>& refreshcontig(std::vector<contig*>& contigpool) {
  refresh(contigpool);
  return contigpool;
}
std::vector<scontig*>& cleancontig(std::vector<scontig*>& contigpool) {
  clean(contigpool);
  return contigpool;
}
std::vector<contig*>& cleancontig(std::vector<contig*>& contigpool) {
  clean(contigpool);
  return contigpool;
}
std::vector<scontig*> prunecontig(const std::vector<scontig*>& contigpool) { return prune(contigpool); }
std::vector<contig*> prunecontig(const std::vector<contig*>& contigpool) { return prune(contigpool); }

}  // namespace lumoro
