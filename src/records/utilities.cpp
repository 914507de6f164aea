/*
 * Cuts sequences into overlapping k-mers of length params().k_mer and stores them as owned strings
 * in consecutive node slots. The slots can then be read back, filtered by weight, as text, contig
 * or nothing.
 */
#include "records/utilities.h"

#include "control/errors.h"
#include "control/parameters.h"

namespace lumoro {

std::vector<std::string> getkmer(std::string_view s) {
  const std::int64_t k = params().k_mer;
  // n is the k-mer count: a 7-letter s at k 3 gives 5 starts, 0 to 4.
  const std::int64_t n = static_cast<std::int64_t>(s.size()) + 1 - k;
  std::vector<std::string> out;
  // Returning here keeps a non-positive n from reaching reserve, where the size_t cast would wrap.
  if (n <= 0 || k < 0) return out;
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i)
    out.emplace_back(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(k)));
  return out;
}

namespace {
template <class C>
nodepool_t& fillslots(const std::vector<C*>& contigpool, nodepool_t& nodepool) {
  std::size_t i = 0;
  for (const C* c : contigpool) {
    for (std::string& t : getkmer(c->sequence)) {
      // The slot index i runs on across contigs, so an overflow throws with every earlier slot
      // already overwritten.
      if (i >= nodepool.size())
        throw Error("getnode: the pool has more k-mers than the " + std::to_string(nodepool.size()) +
                    " node slots");
      nodeslot* s = nodepool[i++];
      s->contig = nullptr;
      s->text = std::make_unique<std::string>(std::move(t));
    }
  }
  return nodepool;
}
}  // namespace

nodepool_t& getnode(const std::vector<scontig*>& contigpool, nodepool_t& nodepool) {
  return fillslots(contigpool, nodepool);
}

nodepool_t& getnode(const std::vector<contig*>& contigpool, nodepool_t& nodepool) {
  return fillslots(contigpool, nodepool);
}

slotitem slotelement1(const nodeslot& s) {
  // Text is checked before contig.
  if (s.text) return slotitem(*s.text);
  if (s.contig) return slotitem(s.contig);
  return slotitem(std::monostate{});
}

std::vector<slotitem> getset(const nodepool_t& nodepool, double w) {
  std::vector<slotitem> out;
  for (const nodeslot* s : nodepool)
    if (static_cast<double>(s->weight) >= w) out.push_back(slotelement1(*s));
  return out;
}

}  // namespace lumoro
