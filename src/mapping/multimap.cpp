/*
 * Runs the mapping exchange over a query list for a fixed number of passes, logging the query
 * counts and the k, p and i mer values. Each next pass gets only the queries whose hit tuple came
 * back empty. p_mer is raised after every pass and restored by a scope guard, also when the
 * exchange throws.
 */
#include "mapping/multimap.h"

#include "control/output.h"
#include "control/parameters.h"

namespace lumoro {

namespace {
constexpr int passes = 1;

// Sets p_mer back when the call ends, whichever way.
struct restorepmer {
  // Captures p_mer when the guard is built, so the destructor restores the value seen on entry.
  std::int64_t value = params().p_mer;
  ~restorepmer() { params().p_mer = value; }
};
}  // namespace

std::vector<snode*> multimap(const std::vector<contig*>& contigpool,
                             const std::vector<snode*>& nodepool, const mapoperation& operation) {
  std::vector<snode*> totalnodepool = nodepool;
  const std::size_t ltn = totalnodepool.size();
  std::vector<snode*> passlist = nodepool;
  {
    restorepmer restore;
    for (int pass = 0; pass < passes; ++pass) {
      out().print("total nodepool, nodepool", ltn, passlist.size());
      const Parameters& p = params();
      out().print("k, p, i mer =", p.k_mer, p.p_mer, p.i_mer);
      const auto& mapped = mapdozerurpc(contigpool, passlist, operation);
      std::vector<snode*> left;
      for (snode* q : mapped) {
        const auto* hits = std::get_if<std::vector<maphit>>(&q->contiginfo);
        // A query whose contiginfo is not a hit list, or whose list holds hits, is dropped from
        // the next pass.
        if (hits && hits->empty()) left.push_back(q);
      }
      passlist = std::move(left);
      params().p_mer += 1;
    }
  }
  out().print("total nodepool, nodepool", ltn, passlist.size());
  // The whole input list is returned, not the list left after the pass.
  return totalnodepool;
}

}  // namespace lumoro
