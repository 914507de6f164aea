/*
 * Turns the first and last k-mers of sequences into mapping queries and, once they are mapped,
 * pairs each sequence's head hits with its tail hits. reducehitpairs does all the pairing;
 * preprocessingmatepair calls it without owners.
 */
#include "mapping/endpairs.h"

#include <string>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "mapping/maphits.h"

namespace lumoro {

snode* extractnode(std::string_view sequence, bool i, arena<snode>& nodes) {
  const std::int64_t k = params().k_mer;
  return nodes.make(std::string(i ? pyslicefrom(sequence, -k) : pyslice(sequence, 0, k)));
}

namespace detail {

std::vector<snode*> reducehitpairs(const std::vector<snode*>& nodepool, arena<snode>& nodes,
                                   std::vector<std::size_t>* owners, std::size_t ownercount) {
  // Entries are read two at a time as head and tail, so an odd count would leave a query without
  // its partner.
  if (nodepool.size() % 2 != 0)
    throw Error("hit-pair reduction: the end query list holds an odd number of entries (" +
                std::to_string(nodepool.size()) + ")");
  // Pair k takes owner index i / 2, so the owner count must reach the number of pairs: 6 queries
  // need at least 3 owners.
  if (owners && ownercount < nodepool.size() / 2)
    throw Error("hit-pair reduction: " + std::to_string(nodepool.size()) + " end queries need " +
                std::to_string(nodepool.size() / 2) + " sequences, given " +
                std::to_string(ownercount));
  // Every tuple is looked at before anything is changed.
  for (std::size_t i = 0; i < nodepool.size(); ++i)
    hittuple(nodepool[i]->contiginfo, "end query", i);

  std::int64_t m = 0;
  std::vector<snode*> pool;
  for (std::size_t i = 0; i + 1 < nodepool.size(); i += 2) {
    snode* head = nodepool[i];
    snode* tail = nodepool[i + 1];
    const auto& headhits = hittuple(head->contiginfo, "end query", i);
    const auto& tailhits = hittuple(tail->contiginfo, "end query", i + 1);
    if (headhits.empty() || tailhits.empty()) continue;
    // Reusing the end queries overwrites their tuples with one maphit, so hittuple throws on them
    // afterwards and a second reduction over the same pool fails.
    if (headhits.size() == 1 && tailhits.size() == 1) {
      const maphit h = headhits[0];
      const maphit t = tailhits[0];
      head->contiginfo = h;
      tail->contiginfo = t;
      pool.push_back(head);
      pool.push_back(tail);
      if (owners) owners->push_back(i / 2);
      continue;
    }
    // Head hits are the outer loop and tail hits the inner one: 2 head hits and 3 tail hits give 6
    // pairs, (h0,t0), (h0,t1) and so on, and m grows by 12.
    for (const maphit& h : headhits)
      for (const maphit& t : tailhits) {
        m += 2;
        snode* newhead = nodes.make();
        newhead->sequence = head->sequence;
        newhead->contiginfo = h;
        snode* newtail = nodes.make();
        newtail->sequence = tail->sequence;
        newtail->contiginfo = t;
        pool.push_back(newhead);
        pool.push_back(newtail);
        if (owners) owners->push_back(i / 2);
      }
  }
  // m counts only newly made records; reused end queries add nothing to it.
  if (owners) out().print("multi number", m);
  return pool;
}

}  // namespace detail

std::vector<snode*> preprocessingmatepair(const std::vector<snode*>& nodepool, arena<snode>& nodes) {
  return detail::reducehitpairs(nodepool, nodes, nullptr, 0);
}

}  // namespace lumoro
