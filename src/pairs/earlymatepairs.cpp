/*
 * matepair_old checks the whole hit list and estimates the pair length before touching any contig.
 * It then frees all ends, links facing ends pair by pair and fuses the result. Pairs are handled
 * in order, and joinends overwrites ends, so each pair is judged against the distances that
 * earlier pairs left.
 */
#include "pairs/earlymatepairs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include "control/errors.h"
#include "control/parameters.h"
#include "pairs/chainfusing.h"
#include "pairs/insertsize.h"
#include "pairs/singlelink.h"

namespace lumoro {

namespace {

const std::string step = "early mate-pair linker";

}  // namespace

std::vector<contig*> matepair_old(const std::vector<contig*>& contigpool, const std::vector<snode*>& nodepool,
                                  std::int64_t nodelength) {
  if (nodepool.size() % 2 != 0) {
    throw Error(step + ": the hit list holds " + std::to_string(nodepool.size()) +
                " entries, not two per mate pair");
  }
  // Each entry is checked first so that a bad hit throws before freeallends changes the pool.
  for (std::size_t i = 0; i < nodepool.size(); ++i) endhitof(nodepool, i, step);
  std::int64_t pairlength = 0;
  try {
    pairlength = estimatepairlength(contigpool, nodepool);
  } catch (const Error& e) {
    throw Error(step + ": no pair length: " + e.what());
  }

  freeallends(contigpool, nodelength);
  const std::unordered_set<const contig*> contigset(contigpool.begin(), contigpool.end());
  const std::int64_t k = params().k_mer;
  for (std::size_t i = 0; i + 1 < nodepool.size(); i += 2) {
    const std::optional<hitcrossing> h = hitcrossingof(nodepool, i, contigset, step);
    if (!h || h->span >= pairlength) continue;
    contig* c1 = h->c1;
    contig* c2 = h->c2;
    const crossing x = h->x;
    // Example: pairlength 300 and span 250 give d = 50.
    std::int64_t d = pairlength - h->span;
    if (!shortensboth(c1, c2, x, d)) continue;
    if (d < k) {
      const auto [up, down] = junctiontexts(c1, c2, x);
      // Example: at k_mer 25 with d 20, the search depth is 5, and an overlap o of 3 gives d = 22.
      const std::int64_t o = inoverlap(up, down, k - d);
      if (o == -1 || o >= k) continue;
      d = k - o;
    }
    joinends(c1, c2, x, d, nodelength);
    // The gap text holds d - k_mer letters 'N'; it is empty when d is at most k_mer.
    storegaptexts(c1, c2, x, std::string(static_cast<std::size_t>(std::max<std::int64_t>(d - k, 0)), 'N'));
  }
  // nodelength, the free-end distance that freeallends set, serves as the fuser's maxlength.
  return fusecontig(contigpool, nodelength);
}

}  // namespace lumoro
