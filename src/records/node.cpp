/*
 * Builds node records and their parked neighbour pairs, and maintains a node's k-mer list. The
 * list supports appending, popping by an index that may count from the end, and pointing every
 * listed k-mer back at its node. noderefweight reads the weight of whichever of the three node
 * kinds a reference holds.
 */
#include "records/node.h"

#include "control/errors.h"
#include "control/parameters.h"
#include "records/kmer.h"
#include "records/nodeslot.h"
#include "records/reverse.h"

namespace lumoro {

parkednodes::parkednodes(std::initializer_list<node*> l) { park(l.begin(), l.size()); }

parkednodes::parkednodes(const std::vector<node*>& l) { park(l.data(), l.size()); }

void parkednodes::park(node* const* first, std::size_t count) {
  // Parking nothing leaves both pointers null, which empty() reads as nothing parked.
  if (count == 0) return;
  if (count != 2 || first[0] == nullptr || first[1] == nullptr)
    throw Error("a node parks its two read neighbours or none, not " + std::to_string(count) +
                (count == 2 ? " with a missing one" : ""));
  previous_ = first[0];
  next_ = first[1];
}

node::node() : kmerlist(std::make_shared<kmerlist_t>()) {}

// A null or empty list is replaced by a fresh one, so only a non-empty list is shared with its
// giver.
node::node(std::shared_ptr<kmerlist_t> l)
    : kmerlist(l && !l->empty() ? std::move(l) : std::make_shared<kmerlist_t>()) {}

std::string node::getreverse() const { return lumoro::getreverse(sequence); }

void node::reducekmer() {
  for (kmer* k : *kmerlist) k->node = this;
}

void node::addkmer(kmer* k) { kmerlist->push_back(k); }

kmer* node::popkmer(std::int64_t i) {
  const std::int64_t n = static_cast<std::int64_t>(kmerlist->size());
  // For example, i = -1 on 4 k-mers gives j = 3, the last one.
  const std::int64_t j = i < 0 ? i + n : i;
  if (j < 0 || j >= n)
    throw Error("popkmer: index " + std::to_string(i) + " outside a node of " + std::to_string(n) +
                " k-mers");
  kmer* k = (*kmerlist)[static_cast<std::size_t>(j)];
  // The k-mers after j shift down one place.
  kmerlist->erase(kmerlist->begin() + j);
  return k;
}

std::int64_t noderefweight(const noderef& r) {
  // A null pointer of any kind counts as weight 0.
  return std::visit([](auto* p) -> std::int64_t { return p ? p->weight : 0; }, r);
}

}  // namespace lumoro
