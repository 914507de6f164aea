/*
 * Joins contigs that a single read spans across a gap, for both the node/contig and the
 * nodeslot/scontig records. Each entry point validates its inputs, prepares the records, and
 * defines how to get each read's letters and k-mer count. It then hands off to linkandfuse.
 * linkandfuse sets aside contigs linked on both ends, prepares the rest, links them read by read
 * across the crossings that fit, then fuses them. The two placeof overloads let that one template
 * read a node's position from either record kind.
 */
#include "pairs/olderreadbridge.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

#include "control/errors.h"
#include "control/parameters.h"
#include "pairs/chainfusing.h"
#include "pairs/singlelink.h"
#include "records/nodepositions.h"

namespace lumoro {

namespace {

template <class C>
struct placement {
  C* contig = nullptr;  // none: the node lies on no contig
  std::int64_t index = 0;
};

struct readletters {
  std::string_view sequence;
  std::int64_t kmers = 0;  // k-mer positions
};

// Throws when contiginfo holds no nodeplace, but gives an empty placement when the place names no
// contig record, a null one, or no index.
placement<contig> placeof(const node* n) {
  const auto* p = std::get_if<nodeplace>(&n->contiginfo);
  if (p == nullptr) throw Error("older read-bridge linker: a node's contig information is not a placement");
  const auto* c = std::get_if<contig*>(&p->contig);
  if (c == nullptr || *c == nullptr || !p->index) return {};
  return {*c, *p->index};
}

placement<scontig> placeof(const nodeslot* s) {
  if (s->contig == nullptr || !s->index) return {};
  return {s->contig, *s->index};
}

template <class Entry>
void checkinputs(const std::vector<Entry*>& nodepool, std::size_t reads) {
  // Refusing an empty pool also guards readpool.front() in materead_o.
  if (reads == 0) throw Error("older read-bridge linker: the read pool is empty");
  if (nodepool.size() % 2 != 0) {
    throw Error("older read-bridge linker: the node list holds " + std::to_string(nodepool.size()) +
                " entries, not two per read");
  }
  // Node pair r is matched with read r, so there may not be more pairs than reads.
  if (nodepool.size() / 2 > reads) {
    throw Error("older read-bridge linker: " + std::to_string(nodepool.size() / 2) + " node pairs need as many reads, the pool holds " +
                std::to_string(reads));
  }
  for (const Entry* e : nodepool) {
    if (e == nullptr) throw Error("older read-bridge linker: the node list holds an empty entry");
  }
}

// Steps 3 to 8 over records whose nodes are placed: set aside, prepare,
// link read by read, fuse. `readof(r)` gives read r's letters and k-mer
// count.
template <class C, class Entry, class ReadOf, class Fuse>
std::vector<C*> linkandfuse(const std::vector<C*>& contigpool, const std::vector<Entry*>& nodepool,
                            std::int64_t nodelength, ReadOf readof, Fuse fuse) {
  std::vector<C*> temppool;
  std::vector<C*> candidates;
  // A contig linked on both ends takes no bridge; it is left untouched and appended after the
  // fused result.
  for (C* c : contigpool) (!c->pre.empty() && !c->next.empty() ? temppool : candidates).push_back(c);
  const std::unordered_set<const C*> contigset(candidates.begin(), candidates.end());
  for (C* c : candidates) {
    c->fresh = true;
    // Each end's distance starts as nodelength when that end is free, 1 when it already has links.
    setenddistance(c, true, c->next.empty() ? nodelength : 1);
    setenddistance(c, false, c->pre.empty() ? nodelength : 1);
  }

  const std::int64_t k = params().k_mer;
  for (std::size_t r = 0; 2 * r < nodepool.size(); ++r) {
    const readletters read = readof(r);
    const placement<C> p1 = placeof(nodepool[2 * r]);
    // Both nodes must lie on distinct candidate contigs; the second is looked up only after the
    // first passes.
    if (p1.contig == nullptr || !contigset.count(p1.contig)) continue;
    const placement<C> p2 = placeof(nodepool[2 * r + 1]);
    if (p2.contig == nullptr || !contigset.count(p2.contig) || p2.contig == p1.contig) continue;
    C* c1 = p1.contig;
    C* c2 = p2.contig;
    const std::int64_t cp1 = p1.index, cp2 = p2.index;
    // cl counts node entries from the placed index to the contig's end; e.g. a nodelist of 50 with
    // the node at 12 gives 38.
    const std::int64_t cl1 = static_cast<std::int64_t>(c1->nodelist->size()) - cp1;
    const std::int64_t cl2 = static_cast<std::int64_t>(c2->nodelist->size()) - cp2;
    for (const crossing x : crossings) {
      const std::int64_t span = crossingspan(x, cp1, cl1, cp2, cl2);
      // Every crossing is tried, so one read can make several joins; e.g. a read of 70 k-mers
      // across span 50 gives gap 20, and the overlap is then checked at k - 20.
      if (span >= read.kmers) continue;
      const std::int64_t gap = read.kmers - span;
      if (!shortensboth(c1, c2, x, gap) || !overlapagrees(c1, c2, x, k - gap)) continue;
      joinends(c1, c2, x, gap, nodelength);
      // Where the gap letters start along the read. A read that enters c2 as
      // stored after leaving c1 through its start is measured back from its
      // own end, past the k-mers it places on c2: its k-mer count may come
      // from another k_mer than today's, and then counting forward from c1
      // would cut elsewhere.
      const auto length = static_cast<std::int64_t>(read.sequence.size());
      // Example with k = 31: leaving c1 forward with cl1 = 5 starts at letter 35; a 100-letter
      // read entering c2 forward with gap 40 and cp2 = 3 starts at 57.
      const std::int64_t from = x.forward1 ? cl1 + k - 1 : x.forward2 ? length - gap - cp2 : cp1 + k;
      storegaptexts(c1, c2, x, lettersbetween(read.sequence, x, from, cl2, gap - k));
    }
  }

  std::vector<C*> result = fuse(candidates, nodelength);
  result.insert(result.end(), temppool.begin(), temppool.end());
  return result;
}

}  // namespace

std::vector<contig*> materead_o(const std::vector<contig*>& contigpool, const std::vector<node*>& nodepool,
                                const std::vector<read*>& readpool) {
  checkinputs(nodepool, readpool.size());
  for (const read* r : readpool) {
    if (r == nullptr) throw Error("older read-bridge linker: the read pool holds an empty entry");
  }
  setnodeinfo(contigpool);
  // nodelength is the largest kl of any read.
  std::int64_t nodelength = readpool.front()->kl;
  for (const read* r : readpool) nodelength = std::max(nodelength, r->kl);
  auto readof = [&](std::size_t i) { return readletters{readpool[i]->sequence, readpool[i]->kl}; };
  return linkandfuse(contigpool, nodepool, nodelength, readof, fusecontig);
}

std::vector<scontig*> smateread_o(const std::vector<scontig*>& contigpool, const nodepool_t& nodepool,
                                  const ReadPool& readpool) {
  checkinputs(nodepool, readpool.size());
  ssetnodeinfo(contigpool);
  std::int64_t nodelength = 0;
  // Here nodelength is the longest read in letters, and each read's k-mer count is its length
  // minus (k_mer - 1).
  for (std::string_view s : readpool) nodelength = std::max(nodelength, static_cast<std::int64_t>(s.size()));
  const std::int64_t kmm = params().k_mer - 1;
  auto readof = [&](std::size_t i) {
    const std::string_view s = readpool[i];
    return readletters{s, static_cast<std::int64_t>(s.size()) - kmm};
  };
  return linkandfuse(contigpool, nodepool, nodelength, readof, sfusecontig);
}

}  // namespace lumoro
