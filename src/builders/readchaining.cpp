#include "builders/readchaining.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "records/kmer.h"
#include "records/read.h"
#include "records/seqtext.h"

namespace lumoro {

namespace {

bool interior(const kmer* k) {
  if (k->read == nullptr) throw Error("read-linked chaining: a k-mer of a candidate node has no read");
  return k->index != 0 && k->index != k->read->kl - 1;
}

// The node of the k-mer in slot `at` of the read, checked.
node* slotnode(const read* r, std::int64_t at) {
  if (at < 0 || at >= static_cast<std::int64_t>(r->kmerlist.size()))
    throw Error("read-linked chaining: k-mer position " + std::to_string(at) + " outside a read of " +
                std::to_string(r->kmerlist.size()) + " k-mer slots");
  const kmer* k = r->kmerlist[static_cast<std::size_t>(at)];
  if (k == nullptr)
    throw Error("read-linked chaining: k-mer slot " + std::to_string(at) + " of a read is unfilled");
  if (k->node == nullptr)
    throw Error("read-linked chaining: the k-mer " + quotedinput(k->getsequence()) +
                " belongs to no node (its node never got its consensus)");
  return k->node;
}

// The first interior k-mer of the node, or none.
const kmer* interiorkmer(const node* n) {
  for (const kmer* k : *n->kmerlist)
    if (interior(k)) return k;
  return nullptr;
}

struct neighbours {
  node* previous;
  node* next;
};

// Takes a free node's parked read neighbours off it.
neighbours takeparked(node* n) {
  if (n->parked.size() != 2)
    throw Error("read-linked chaining: free node " + quotedinput(n->sequence) +
                " carries no read neighbours; it was in neither node list when they were linked");
  neighbours got{n->parked[0], n->parked[1]};
  n->parked.clear();
  return got;
}

class chainer {
 public:
  chainer(std::vector<node*>& bpool, const chainswitches& switches)
      : bpool_(bpool), forwardonly_(switches.forwardonly) {
    const std::int64_t k = params().k_mer;
    if (k < 1) throw Error("read-linked chaining needs k_mer of at least 1, it is " + std::to_string(k));
    k_ = static_cast<std::size_t>(k);
    kmm_ = k_ - 1;
  }

  std::size_t notideal() const { return notideal_; }

  // The chain started at `start`: its nodes and its text.
  std::pair<std::shared_ptr<nodelist_t>, std::string> grow(node* start) {
    start->fresh = 0;
    checklength(start);
    auto nodes = std::make_shared<nodelist_t>();
    nodes->push_back(noderef(start));
    seqtext text(start->sequence);
    const neighbours first = takeparked(start);

    walk(start, first.next, true, *nodes, text);
    walk(start, first.previous, false, *nodes, text);
    // The walks leave room to spare at both ends of the list; the chain is
    // kept for the run, so it keeps only its nodes.
    return {std::make_shared<nodelist_t>(nodes->begin(), nodes->end()), text.str()};
  }

 private:
  // One end of the chain, from `start` through `next` while it is free. At
  // the forward end a neighbour lies as the chain when its read-previous
  // entry is the current end, reversed when its read-next one is; at the
  // backward end the other way round.
  void walk(node* start, node* next, bool forward, nodelist_t& nodes, seqtext& text) {
    node* end = start;
    while (next->fresh == 1) {
      const neighbours nb = takeparked(next);
      node* const toward = forward ? nb.previous : nb.next;
      node* const away = forward ? nb.next : nb.previous;
      node* successor;
      if (toward == end) {
        successor = away;
      } else if (!forwardonly_ && away == end) {
        successor = toward;
      } else {
        demote(next);
        return;
      }
      const std::optional<char> letter = forward ? forwardletter(text, next) : backwardletter(text, next);
      if (!letter) {
        demote(next);
        return;
      }
      next->fresh = 0;
      if (forward) {
        nodes.push_back(noderef(next));
        text += *letter;
      } else {
        nodes.push_front(noderef(next));
        text.prepend(std::string_view(&*letter, 1));
      }
      end = next;
      next = successor;
    }
  }

  void checklength(const node* n) const {
    if (n->sequence.size() != k_)
      throw Error("read-linked chaining: node " + quotedinput(n->sequence) + " has " +
                  std::to_string(n->sequence.size()) + " letters, k_mer is " + std::to_string(k_));
  }

  void demote(node* n) {
    n->fresh = 2;
    bpool_.push_back(n);
    ++notideal_;
  }

  // The letter the node adds at the chain's end, when its k-mer (or, on both
  // strands, its reverse complement) starts with the chain's last k_mer - 1.
  std::optional<char> forwardletter(const seqtext& text, const node* n) const {
    checklength(n);
    const std::string_view tail = text.view().substr(text.size() - kmm_);
    const std::string_view s = n->sequence;
    if (s.substr(0, kmm_) == tail) return s[kmm_];
    if (forwardonly_) return std::nullopt;
    const std::string r = n->getreverse();
    if (std::string_view(r).substr(0, kmm_) == tail) return r[kmm_];
    return std::nullopt;
  }

  // The letter the node adds at the chain's start, when its k-mer (or its
  // reverse complement) ends with the chain's first k_mer - 1.
  std::optional<char> backwardletter(const seqtext& text, const node* n) const {
    checklength(n);
    const std::string_view head = text.view().substr(0, kmm_);
    const std::string_view s = n->sequence;
    if (s.substr(1) == head) return s[0];
    if (forwardonly_) return std::nullopt;
    const std::string r = n->getreverse();
    if (std::string_view(r).substr(1) == head) return r[0];
    return std::nullopt;
  }

  std::vector<node*>& bpool_;
  bool forwardonly_;
  std::size_t k_ = 0;
  std::size_t kmm_ = 0;
  std::size_t notideal_ = 0;
};

}  // namespace

void linkreadneighbours(std::vector<node*>& apool, std::vector<node*>& bpool, const chainswitches& switches) {
  // Decided from the last node to the first, as demoted nodes must reach
  // bpool in that order; apool is then closed up in one pass.
  std::vector<char> keep(apool.size(), 0);
  for (std::size_t i = apool.size(); i-- > 0;) {
    node* n = apool[i];
    if (n->fresh == 0) continue;
    if (const kmer* k = interiorkmer(n)) {
      node* next = slotnode(k->read, k->index + 1);
      node* previous = slotnode(k->read, k->index - 1);
      if (!switches.liveneighbours || (next->fresh > 0 && previous->fresh > 0)) {
        if (!n->parked.empty())
          throw Error("read-linked chaining: node " + quotedinput(n->sequence) + " is listed twice");
        n->parked = {previous, next};
        keep[i] = 1;
        continue;
      }
    }
    n->fresh = 2;
    bpool.push_back(n);
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < apool.size(); ++i)
    if (keep[i]) apool[kept++] = apool[i];
  apool.resize(kept);
}

std::vector<contig*> chainreadneighbours(const std::vector<node*>& apool, std::vector<node*>& bpool,
                                         arena<contig>& owner, const chainswitches& switches) {
  chainer c(bpool, switches);
  std::vector<std::pair<std::shared_ptr<nodelist_t>, std::string>> chains;
  for (node* n : apool)
    if (n->fresh == 1) chains.push_back(c.grow(n));
  if (c.notideal() > 0) out().print("notideal=", c.notideal());
  std::vector<contig*> result;
  result.reserve(chains.size() + bpool.size());
  for (auto& [nodes, text] : chains) result.push_back(owner.make(std::move(nodes), std::move(text)));
  for (node* n : bpool) result.push_back(owner.make(n));
  return result;
}

}  // namespace lumoro
