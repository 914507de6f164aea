/*
 * Builds node contigs from a node list or from a single node or snode, then computes the reverse
 * from the finished sequence. Joining is left to the shared extension template, which may flick a
 * reversed partner and asks makegap for gap slots held in this contig's own arena.
 */
#include "records/contig.h"

#include <utility>

#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "records/extension.h"
#include "records/reverse.h"

namespace lumoro {

contig::contig(std::shared_ptr<nodelist_t> nodes, std::string multisequence)
    : sequence(std::move(multisequence)) {
  if (!nodes || nodes->empty()) throw Error("contig with no node: " + quotedinput(sequence));
  if (sequence.empty()) throw Error("contig from a list of nodes without its sequence");
  std::int64_t total = 0;
  // The list is read here before it is moved into nodelist below. Example: two nodes of weight 4
  // and 7 give sum 11 and weight 5.5, a real even when the mean is whole.
  for (const noderef& r : *nodes) total += noderefweight(r);
  sum = Value(static_cast<long long>(total));
  weight = Value(static_cast<double>(total) / static_cast<double>(nodes->size()));
  nodelist = std::move(nodes);
  reverse = getreverse();
}

namespace {
const std::string& nodesequence(const node* n) { return n->sequence; }
const std::string& nodesequence(const snode* n) {
  if (!n->sequence) throw Error("sequence node without a sequence cannot make a contig");
  return *n->sequence;
}

// Single-node form: the node's sequence, its weight times its k-mer
// positions (not clamped) as sum, its weight as it is as weight.
template <class N>
void fromnode(contig& c, N* n) {
  c.sequence = nodesequence(n);
  // Example: 25 letters with k_mer 21 give 5 positions, so weight 3 gives sum 15; a sequence
  // shorter than k_mer gives a zero or negative product.
  const std::int64_t positions = static_cast<std::int64_t>(c.sequence.size()) + 1 - params().k_mer;
  c.sum = Value(static_cast<long long>(n->weight * positions));
  c.weight = Value(static_cast<long long>(n->weight));
  c.nodelist = std::make_shared<nodelist_t>(nodelist_t{noderef(n)});
  c.reverse = c.getreverse();
}
}  // namespace

contig::contig(node* n) { fromnode(*this, n); }

contig::contig(snode* n) { fromnode(*this, n); }

std::string contig::getreverse() const { return lumoro::getreverse(sequence); }

void contig::flick() {
  swap(sequence, reverse);
  nodelist->reverse();
}

noderef contig::makegap() {
  // The arena is made at the first gap, so a contig that never gets a gap holds none.
  if (!gapnodes) gapnodes = std::make_unique<arena<node>>();
  return noderef(gapnodes->make());
}

std::optional<std::pair<contig*, bool>> contig::extendnext(contig* current, bool samedirection,
                                                           std::int64_t distance) {
  return detail::extendside<contig, true>(*this, current, samedirection, distance);
}

std::optional<std::pair<contig*, bool>> contig::extendpre(contig* current, bool samedirection,
                                                          std::int64_t distance) {
  return detail::extendside<contig, false>(*this, current, samedirection, distance);
}

}  // namespace lumoro
