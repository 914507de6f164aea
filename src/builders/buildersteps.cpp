/*
 * Shared builder steps: a timestamped phase line and a count line written through out(), the
 * splitting of one node or a whole node list into pieces, and the check that every node enters
 * free.
 */
#include "builders/buildersteps.h"

#include <chrono>
#include <string>

#include "control/errors.h"
#include "control/output.h"

namespace lumoro {

void phaseline(const char* label) {
  using namespace std::chrono;
  out().print(label, duration<double>(system_clock::now().time_since_epoch()).count());
}

void countline(std::size_t a, std::size_t b) { out().print("cl a", a, "cl b", b, "cl ", a + b); }

std::vector<node*> splitat(node* n, std::size_t position, arena<node>& nodes) {
  // Checked before splitnode is called, so an empty node stops the run with an error naming its
  // list position.
  if (n->kmerlist->empty())
    throw Error("node " + std::to_string(position) + " of the node list holds no k-mer to split");
  return n->splitnode(nodes);
}

std::vector<node*> splitpool(const std::vector<node*>& nodepool, arena<node>& nodes) {
  std::vector<node*> pool;
  // A lower bound only: each node that splits adds more than one piece to the pool.
  pool.reserve(nodepool.size());
  for (std::size_t i = 0; i < nodepool.size(); ++i)
    for (node* piece : splitat(nodepool[i], i, nodes)) pool.push_back(piece);
  return pool;
}

void requirefree(const std::vector<node*>& nodepool, const char* builder) {
  for (std::size_t i = 0; i < nodepool.size(); ++i)
    if (nodepool[i]->fresh != 1)
      throw Error(std::string(builder) + ": node " + std::to_string(i) + " of the node list is not free (fresh " +
                  std::to_string(nodepool[i]->fresh) + ")");
}

}  // namespace lumoro
