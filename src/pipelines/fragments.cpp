/*
 * Builds a library's fragment pseudo-pairs. getfragment checks that there are four node entries
 * and two reads per pair, copies the node list and cuts each pair's reads to their outer k_mer + 1
 * letters. It then rewrites each pair's two inner entries with the slots that innerstep finds one
 * step inwards. When a slot lies off the pool, lacks an index, or no step exists, both inner
 * entries become the shared nofragmentslot() instead.
 */
#include "pipelines/fragments.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "control/errors.h"
#include "control/parameters.h"

namespace lumoro {

namespace {

// The slot one step from the anchor (contig a, index ai) towards the target
// (contig t, index ti), or nullptr when there is none to take.
nodeslot* innerstep(scontig* a, std::int64_t ai, scontig* t, std::int64_t ti) {
  const slotlist& list = *a->nodelist;
  const auto n = static_cast<std::int64_t>(list.size());
  // Every index given here is one step from the anchor's own index, so a throw means the slot's
  // recorded index disagrees with its contig's list.
  auto slotat = [&](std::int64_t i) -> nodeslot* {
    if (i < 0 || i >= n)
      throw Error("fragment pairs: slot index " + std::to_string(i) + " lies outside a contig of " +
                  std::to_string(n) + " slots");
    return list[static_cast<std::size_t>(i)];
  };
  // Entering t: at its first slot when a meets t's start, else at its last.
  auto entry = [&]() -> nodeslot* {
    const slotlist& tl = *t->nodelist;
    if (tl.empty()) return nullptr;
    bool atstart = std::find(t->pre.begin(), t->pre.end(), a) != t->pre.end();
    return atstart ? tl.front() : tl.back();
  };
  // On one contig the step goes towards the target's index: ai 3, ti 7 gives slot 4; ai 7, ti 3
  // gives slot 6; ai 5, ti 5 gives slot 4.
  if (a == t) {
    if (ai < ti) return slotat(ai + 1);
    // Equal indexes at the first slot would step off the contig.
    if (ai == 0) return nullptr;
    return slotat(ai - 1);
  }
  auto count = [&](const std::vector<scontig*>& side) {
    return std::count(side.begin(), side.end(), t);
  };
  // The step leaves the contig only from its end slot; a target linked more than once on that side
  // gives no slot. A target linked on both sides is reached through next, which is tested first.
  if (std::find(a->next.begin(), a->next.end(), t) != a->next.end()) {
    if (ai + 1 == n) return count(a->next) > 1 ? nullptr : entry();
    return slotat(ai + 1);
  }
  if (std::find(a->pre.begin(), a->pre.end(), t) != a->pre.end()) {
    if (ai == 0) return count(a->pre) > 1 ? nullptr : entry();
    return slotat(ai - 1);
  }
  return nullptr;
}

}  // namespace

nodeslot* nofragmentslot() {
  // One function-local object, so every call returns the same address and pairs can be tested
  // against it by pointer.
  static nodeslot no;
  return &no;
}

fragmentset getfragment(const contigpool_t& contigpool, const nodepool_t& nodepool,
                        const ReadPool& readpool) {
  // Pair p uses entries 4p to 4p+3 and reads 2p and 2p+1, so entry i goes with read i / 2.
  if (nodepool.size() % 4 != 0)
    throw Error("fragment pairs: the read-to-node list holds " + std::to_string(nodepool.size()) +
                " entries, not four per read pair");
  if (readpool.size() < nodepool.size() / 2)
    throw Error("fragment pairs: " + std::to_string(readpool.size()) + " reads for " +
                std::to_string(nodepool.size() / 4) + " read pairs");
  const std::unordered_set<const scontig*> contigset(contigpool.begin(), contigpool.end());
  nodeslot* no = nofragmentslot();
  const auto kpp = static_cast<std::size_t>(params().k_mer + 1);

  fragmentset result;
  // The copy keeps entries 4p and 4p+3; only 4p+1 and 4p+2 are rewritten below.
  result.fragmentpool = nodepool;
  ReadPool& cut = result.fragmentread;
  cut.reserve(nodepool.size() / 2);
  nodepool_t& pool = result.fragmentpool;
  const std::size_t total = nodepool.size();
  for (std::size_t i = 0; i < total; i += 4) {
    std::string_view r1 = readpool[i / 2];
    std::string_view r2 = readpool[i / 2 + 1];
    cut.push_back(r1.substr(0, std::min(kpp, r1.size())));
    // Read 2 keeps its tail: a 100-letter read with k_mer 31 gives substr(68), its last 32
    // letters; a shorter read is kept whole.
    cut.push_back(r2.substr(r2.size() - std::min(kpp, r2.size())));

    nodeslot* e[4] = {nodepool[i], nodepool[i + 1], nodepool[i + 2], nodepool[i + 3]};
    auto unusable = [&] {
      pool[i + 1] = no;
      pool[i + 2] = no;
    };
    bool pooled = true;
    for (nodeslot* s : e)
      if (!s->contig || !contigset.count(s->contig)) {
        pooled = false;
        break;
      }
    // A placed slot always carries its index; one without is no placement.
    if (pooled)
      for (nodeslot* s : e)
        if (!s->index) pooled = false;
    if (!pooled) {
      unusable();
      continue;
    }
    // Read 1 steps from its outer slot towards read 2's inner slot, and read 2 does the reverse.
    nodeslot* first = innerstep(e[0]->contig, *e[0]->index, e[1]->contig, *e[1]->index);
    if (!first) {
      unusable();
      continue;
    }
    nodeslot* second = innerstep(e[3]->contig, *e[3]->index, e[2]->contig, *e[2]->index);
    if (!second) {
      unusable();
      continue;
    }
    pool[i + 1] = first;
    pool[i + 2] = second;
  }
  return result;
}

}  // namespace lumoro
