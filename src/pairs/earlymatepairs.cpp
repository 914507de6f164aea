#include "pairs/earlymatepairs.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "control/errors.h"
#include "control/parameters.h"
#include "pairs/chainfusing.h"
#include "pairs/insertsize.h"
#include "pairs/singlelink.h"

namespace lumoro {

namespace {

constexpr const char* step = "early mate-pair linker";

}  // namespace

std::vector<contig*> matepair_old(const std::vector<contig*>& contigpool, const std::vector<snode*>& nodepool,
                                  std::int64_t nodelength) {
  if (nodepool.size() % 2 != 0) {
    throw Error(std::string(step) + ": the hit list holds " + std::to_string(nodepool.size()) +
                " entries, not two per mate pair");
  }
  for (const snode* q : nodepool) endhitof(q, step);
  std::int64_t pairlength = 0;
  try {
    pairlength = estimatepairlength(contigpool, nodepool);
  } catch (const Error& e) {
    throw Error(std::string(step) + ": no pair length: " + e.what());
  }

  freeallends(contigpool, nodelength);
  const std::unordered_set<const contig*> contigset(contigpool.begin(), contigpool.end());
  const std::int64_t k = params().k_mer;
  for (std::size_t i = 0; i + 1 < nodepool.size(); i += 2) {
    const endhit first = endhitof(nodepool[i], step);
    if (first.target == nullptr || !contigset.count(first.target)) continue;
    const endhit second = endhitof(nodepool[i + 1], step);
    if (second.target == nullptr || !contigset.count(second.target) || second.target == first.target) continue;
    contig* c1 = first.target;
    contig* c2 = second.target;
    const std::int64_t cp1 = first.offset, cp2 = second.offset;
    const std::int64_t cl1 = static_cast<std::int64_t>(c1->sequence.size()) + 1 - k - cp1;
    const std::int64_t cl2 = static_cast<std::int64_t>(c2->sequence.size()) + 1 - k - cp2;
    const crossing x{first.forward, second.forward};
    const std::int64_t t = crossingspan(x, cp1, cl1, cp2, cl2);
    if (t >= pairlength) continue;
    std::int64_t d = pairlength - t;
    if (!shortensboth(c1, c2, x, d)) continue;
    if (d < k) {
      const auto [up, down] = junctiontexts(c1, c2, x);
      const std::int64_t o = inoverlap(up, down, k - d);
      if (o == -1 || o >= k) continue;
      d = k - o;
    }
    joinends(c1, c2, x, d, nodelength);
    storegaptexts(c1, c2, x, std::string(static_cast<std::size_t>(std::max<std::int64_t>(d - k, 0)), 'N'));
  }
  return fusecontig(contigpool, nodelength);
}

}  // namespace lumoro
