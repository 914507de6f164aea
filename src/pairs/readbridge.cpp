#include "pairs/readbridge.h"

#include <algorithm>
#include <limits>

#include "records/nodepositions.h"
#include "control/errors.h"
#include "control/parameters.h"
#include "pairs/endchecks.h"
#include "pairs/joining.h"
#include "pairs/medianmode.h"
#include "pairs/readgap.h"
#include "pairs/singlelink.h"
#include "records/contigkinds.h"

namespace lumoro {

char gapobservation::at(std::size_t i) const {
  return turned ? params().rdna[static_cast<unsigned char>(text[length - 1 - i])] : text[i];
}

std::string gapobservation::bases() const {
  std::string s(length, '\0');
  for (std::size_t i = 0; i < length; ++i) s[i] = at(i);
  return s;
}

bool operator<(const gapobservation& a, const gapobservation& b) {
  if (a.gap != b.gap) return a.gap < b.gap;
  const std::size_t n = std::min<std::size_t>(a.length, b.length);
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a.at(i)), y = static_cast<unsigned char>(b.at(i));
    if (x != y) return x < y;
  }
  return a.length < b.length;
}

bool operator==(const gapobservation& a, const gapobservation& b) { return !(a < b) && !(b < a); }

template <class C>
basicreadgapstore<C>::basicreadgapstore(const std::vector<C*>& contigpool)
    : pre_(contigpool.size()), next_(contigpool.size()) {
  index_.reserve(contigpool.size());
  for (std::size_t i = 0; i < contigpool.size(); ++i)
    index_.emplace(contigpool[i], static_cast<std::uint32_t>(i));  // first place wins
}

template <class C>
std::int64_t basicreadgapstore<C>::indexof(const C* c) const {
  auto it = index_.find(c);
  return it == index_.end() ? -1 : static_cast<std::int64_t>(it->second);
}

template class basicreadgapstore<scontig>;
template class basicreadgapstore<contig>;

namespace {

template <class C>
struct placed {
  C* c = nullptr;
  std::int64_t index = 0;  // the slot's position in c's node list
  std::size_t pos = 0;     // c's place in the pool
};

// Reads one end's slot (slot view); false when it lies on no contig of the
// pool.
template <class C, class End>
bool place(const End* s, const basicreadgapstore<C>& store, placed<C>& p) {
  C* owner = slotcontig(s);
  const std::optional<std::int64_t> index = slotindex(s);
  if (!owner || !index) return false;
  const std::int64_t at = store.indexof(owner);
  if (at < 0) return false;
  p.c = owner;
  p.index = *index;
  p.pos = static_cast<std::size_t>(at);
  return true;
}

// Whether the slot names a contig outside the pool.
template <class C, class End>
bool namesgone(const End* s, const basicreadgapstore<C>& store) {
  const C* owner = slotcontig(s);
  return owner && store.indexof(owner) < 0;
}

void checkcomplements(std::string_view letters, std::size_t read) {
  const auto& rdna = params().rdna;
  for (char ch : letters) {
    if (rdna[static_cast<unsigned char>(ch)] == 0)
      throw Error(std::string("read ") + std::to_string(read) + " holds the letter '" + ch +
                  "', which has no complement");
  }
}

// Appends an observation to link (c2, f) of c1's side, creating the link and
// its mirror on c2 when it is new.
template <class C>
void record(basicreadgapstore<C>& store, const placed<C>& p1, bool side1,
            const placed<C>& p2, bool side2, bool f, const gapobservation& o1, const gapobservation& o2) {
  C* c1 = p1.c;
  C* c2 = p2.c;
  auto& s1 = side1 ? c1->next : c1->pre;
  auto& f1 = side1 ? c1->nextdirection : c1->predirection;
  auto& d1 = store.side(p1.pos, side1);
  auto& s2 = side2 ? c2->next : c2->pre;
  auto& f2 = side2 ? c2->nextdirection : c2->predirection;
  auto& d2 = store.side(p2.pos, side2);
  const std::int64_t j = findpair(s1, f1, c2, f);
  if (j < 0) {
    s1.push_back(c2);
    f1.push_back(f);
    d1.push_back({o1});
    s2.push_back(c1);
    f2.push_back(f);
    d2.push_back({o2});
    return;
  }
  d1[static_cast<std::size_t>(j)].push_back(o1);
  const std::int64_t j2 = findpair(s2, f2, c1, f);
  if (j2 < 0) throw Error("read-bridge link without its mirror entry");
  d2[static_cast<std::size_t>(j2)].push_back(o2);
}

template <class C, class Reads>
void collectreadgapsof(std::vector<C*>& contigpool, const readendlist<C>& nodepool,
                       const Reads& readpool, basicreadgapstore<C>& store) {
  if (nodepool.size() % 2 != 0 || nodepool.size() / 2 > readpool.size())
    throw Error("read-bridge linking: the read-to-node list holds " + std::to_string(nodepool.size()) +
                " slots for " + std::to_string(readpool.size()) + " reads (two per read expected)");
  const std::size_t reads = nodepool.size() / 2;
  // A read whose end slot, as last placed, names a contig that has left the
  // pool since (absorbed or removed) is ignored. Counting it because the
  // placement below puts it on the absorbing contig joins repeats: such reads
  // are mostly repeat reads.
  std::vector<bool> ignored(reads);
  for (std::size_t r = 0; r < reads; ++r)
    ignored[r] = namesgone(nodepool[2 * r], store) || namesgone(nodepool[2 * r + 1], store);
  // The reads that count take fresh positions: stale ones would misplace the
  // reads of contigs that grew at their start since the last placement, and
  // write wrong bases into the joined contigs.
  placepool(contigpool);
  for (std::size_t i = 0; i < contigpool.size(); ++i) {
    C* c = contigpool[i];
    c->fresh = true;
    c->pre.clear();
    c->predirection.clear();
    c->next.clear();
    c->nextdirection.clear();
    c->predistance = Value(ValueList{});
    c->nextdistance = Value(ValueList{});
    store.side(i, false).clear();
    store.side(i, true).clear();
  }

  const std::int64_t k = params().k_mer;
  const std::int64_t kmm = k - 1;
  for (std::size_t r = 0; r < reads; ++r) {
    placed<C> p1, p2;
    if (ignored[r] || !place(nodepool[2 * r], store, p1) || !place(nodepool[2 * r + 1], store, p2))
      continue;
    const std::string_view readtemp = readletters(readpool, r);
    const auto L = static_cast<std::int64_t>(readtemp.size());
    if (L > std::numeric_limits<std::int32_t>::max())
      throw Error("read " + std::to_string(r) + " is too long for read-bridge linking");
    const std::int64_t n = L - kmm;
    C* c1 = p1.c;
    C* c2 = p2.c;
    const std::int64_t cp1 = p1.index, cp2 = p2.index;
    const std::int64_t cl1 = static_cast<std::int64_t>(c1->nodelist->size()) - cp1;
    const std::int64_t cl2 = static_cast<std::int64_t>(c2->nodelist->size()) - cp2;

    for (const crossing x : crossings) {
      // Within one contig only the true-flag crossings (end to start) apply.
      if (c1 == c2 && !x.flag()) continue;
      const std::int64_t t = crossingspan(x, cp1, cl1, cp2, cl2);
      if (t >= n) continue;
      const std::int64_t g = n - t;
      // A failed overlap test ends the read: its later crossings are not tried.
      if (!overlapagrees(c1, c2, x, k - g)) break;
      const bool fromend = x.forward1;
      const bool tostart = x.forward2;
      const std::int64_t start = fromend ? cl1 + kmm : cp1 + k;
      const std::int64_t end = tostart ? L - cp2 - k : L - cl2 - kmm;
      gapobservation o1, o2;
      o1.gap = o2.gap = static_cast<std::int32_t>(g);
      if (end > start && start < L) {
        const std::int64_t stop = std::min(end, L);
        o1.text = o2.text = readtemp.data() + start;
        o1.length = o2.length = static_cast<std::uint32_t>(stop - start);
      }
      // Bases along each contig: the read runs forward along c1 from its end
      // and along c2 to its start; the other ends take the reverse.
      o1.turned = fromend ? 0 : 1;
      o2.turned = tostart ? 0 : 1;
      if ((o1.turned || o2.turned) && o1.length > 0)
        checkcomplements(std::string_view(o1.text, o1.length), r);
      record(store, p1, x.c1next(), p2, x.c2next(), x.flag(), o1, o2);
    }
  }
}

template <class C>
std::vector<C*>& setmatelinkof(std::vector<C*>& contigpool, basicreadgapstore<C>& store) {
  const std::int64_t cnumber = params().c_number;
  for (C* c : contigpool) {
    const std::int64_t at = store.indexof(c);
    if (at < 0) continue;
    for (bool nextside : {false, true}) {
      auto& partners = nextside ? c->next : c->pre;
      auto& flags = nextside ? c->nextdirection : c->predirection;
      auto& entries = store.side(static_cast<std::size_t>(at), nextside);
      const std::size_t n = entries.size();
      if (partners.size() < n || flags.size() < n)
        throw Error("read-bridge links out of step with their observations");
      std::vector<char> keep(n, 0);
      std::vector<Value> kept(n);
      for (std::size_t i = n; i-- > 0;) {
        auto& entry = entries[i];
        if (static_cast<std::int64_t>(entry.size()) < cnumber) continue;
        const gapobservation m = medium(entry);
        if (m.gap <= 1 && !(nextside ? overlapnext(c, partners[i], flags[i])
                                     : overlappre(c, partners[i], flags[i])))
          continue;
        keep[i] = 1;
        kept[i] = readgapvalue(readgap{m.gap, m.bases()});
      }
      // Removing from the last index to the first leaves the kept links in
      // their order; done as one compaction of the three lists.
      ValueList distances;
      std::size_t w = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (!keep[i]) continue;
        partners[w] = partners[i];
        flags[w] = flags[i];
        // A kept entry that has not moved stays as it is: moving it onto
        // itself would leave it empty.
        if (w != i) entries[w] = std::move(entries[i]);
        distances.push_back(std::move(kept[i]));
        ++w;
      }
      partners.resize(w);
      flags.resize(w);
      entries.resize(w);
      (nextside ? c->nextdistance : c->predistance) = Value(std::move(distances));
    }
  }
  return contigpool;
}

template <class C, class Reads>
std::vector<C*> matereadof(std::vector<C*> contigpool, const readendlist<C>& nodepool, const Reads& readpool) {
  basicreadgapstore<C> store(contigpool);
  collectreadgapsof(contigpool, nodepool, readpool, store);
  setmatelinkof(contigpool, store);
  store = basicreadgapstore<C>({});  // the observations are done with before joining
  return matecontig(contigpool);
}

}  // namespace

void collectreadgaps(std::vector<scontig*>& contigpool, const nodepool_t& nodepool,
                     const ReadPool& readpool, readgapstore& store) {
  collectreadgapsof(contigpool, nodepool, readpool, store);
}

std::vector<scontig*>& setmatelink(std::vector<scontig*>& contigpool, readgapstore& store) {
  return setmatelinkof(contigpool, store);
}

std::vector<scontig*> materead(std::vector<scontig*> contigpool, const nodepool_t& nodepool,
                               const ReadPool& readpool) {
  return matereadof(std::move(contigpool), nodepool, readpool);
}

std::vector<contig*> materead(std::vector<contig*> contigpool, const std::vector<node*>& nodepool,
                              const std::vector<read*>& readpool) {
  return matereadof(std::move(contigpool), nodepool, readpool);
}

}  // namespace lumoro
