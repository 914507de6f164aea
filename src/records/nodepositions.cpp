/*
 * Records, for every element of the node lists in a contig pool, the contig that holds it and its
 * position there, in one pass per pool. Slot contigs and node contigs each have their own pass.
 * The public functions run the matching pass and hand the pool back unchanged, so they can be
 * chained.
 */
#include "records/nodepositions.h"

#include <cstdint>
#include <variant>

namespace lumoro {

namespace {

void placeslots(const std::vector<scontig*>& contigpool) {
  for (scontig* c : contigpool) {
    // Positions restart at 0 for each contig.
    std::int64_t j = 0;
    for (nodeslot* s : *c->nodelist) {
      // A slot listed twice keeps the contig and position of its last appearance.
      s->contig = c;
      s->index = j++;
    }
  }
}

void placenodes(const std::vector<contig*>& contigpool) {
  for (contig* c : contigpool) {
    std::int64_t j = 0;
    for (noderef& r : *c->nodelist) {
      if (auto* n = std::get_if<node*>(&r)) {
        (*n)->contiginfo = nodeplace{contigref(c), j};
      } else if (auto* sn = std::get_if<snode*>(&r)) {
        (*sn)->contiginfo = nodeplace{contigref(c), j};
      } else if (auto* slot = std::get_if<nodeslot*>(&r)) {
        (*slot)->index = j;
      }
      // The counter advances for every element, so recorded positions equal list positions.
      ++j;
    }
  }
}

}  // namespace

std::vector<scontig*>& ssetnodeinfo(std::vector<scontig*>& contigpool) {
  placeslots(contigpool);
  return contigpool;
}

const std::vector<scontig*>& ssetnodeinfo(const std::vector<scontig*>& contigpool) {
  placeslots(contigpool);
  return contigpool;
}

std::vector<contig*>& setnodeinfo(std::vector<contig*>& contigpool) {
  placenodes(contigpool);
  return contigpool;
}

const std::vector<contig*>& setnodeinfo(const std::vector<contig*>& contigpool) {
  placenodes(contigpool);
  return contigpool;
}

}  // namespace lumoro
