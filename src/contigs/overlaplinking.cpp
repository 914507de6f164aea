#include "contigs/overlaplinking.h"

#include <functional>
#include <limits>
#include <string_view>
#include <utility>

#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"

namespace lumoro {

namespace {

// Which of the four cases run, and what a case does with the contig itself.
struct LinkMode {
  bool bothstrands = true;  // cases 2 and 4 (end to end, start to start)
  bool keepself = false;    // keep A in its own bucket in cases 2 and 4
  bool distances = false;   // append a distance 0 per link
};

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

std::uint64_t lettershash(std::string_view s) { return std::hash<std::string_view>{}(s); }

// The tag letter keeps a forward key ("s") apart from a reverse key ("r").
std::uint64_t keyhash(std::uint64_t letters, char tag) {
  return mix(letters + (tag == 's' ? 0x9e3779b97f4a7c15ULL : 0x3c6ef372fe94f82bULL));
}

// Every contig filed under its forward key (first kmd letters of `sequence`,
// tag "s") and its reverse key (first kmd letters of `reverse`, tag "r").
// One open-addressing table from key to key number, and one flat list in
// which the contigs of each key stand together, in pool order. Key numbers
// follow first appearance, so nothing here depends on hash order. A key is
// kept as its first occurrence (2 * contig place + tag) and its letters are
// read back from that contig: the index is built over the whole pool at
// every linking pass, so it is kept to a few words per contig.
template <class C>
class PrefixIndex {
 public:
  PrefixIndex(const std::vector<C*>& pool, std::int64_t kmd) : pool_(pool), kmd_(kmd) {
    const std::size_t occurrences = pool.size() * 2;
    if (occurrences >= std::numeric_limits<std::uint32_t>::max())
      throw Error("contig pool too large to link: " + std::to_string(pool.size()) + " contigs");
    std::size_t capacity = 16;
    while (capacity < occurrences * 2) capacity *= 2;
    table_.assign(capacity, Slot{});
    mask_ = capacity - 1;

    std::vector<std::uint32_t> keyof(occurrences);
    std::vector<std::uint32_t> count;
    for (std::size_t o = 0; o < occurrences; ++o) {
      const std::string_view letters = lettersof(o);
      const char tag = tagof(o);
      const std::uint64_t h = keyhash(lettershash(letters), tag);
      std::size_t pos = h & mask_;
      for (;;) {
        Slot& slot = table_[pos];
        if (slot.key == empty) {
          slot.check = checkof(h);
          slot.key = static_cast<std::uint32_t>(first_.size());
          first_.push_back(static_cast<std::uint32_t>(o));
          count.push_back(0);
          break;
        }
        if (matches(slot, h, letters, tag)) break;
        pos = (pos + 1) & mask_;
      }
      const std::uint32_t k = table_[pos].key;
      keyof[o] = k;
      ++count[k];
    }
    start_.resize(first_.size() + 1);
    start_[0] = 0;
    for (std::size_t k = 0; k < first_.size(); ++k) start_[k + 1] = start_[k] + count[k];
    std::vector<std::uint32_t> cursor(start_.begin(), start_.end() - 1);
    dgl_.resize(occurrences);
    for (std::size_t o = 0; o < occurrences; ++o) dgl_[cursor[keyof[o]]++] = pool[o / 2];
  }

  // The contigs filed under (letters, tag), as a range of the flat list.
  std::pair<C* const*, C* const*> bucket(std::string_view letters, std::uint64_t letterhash,
                                         char tag) const {
    const std::uint64_t h = keyhash(letterhash, tag);
    for (std::size_t pos = h & mask_;; pos = (pos + 1) & mask_) {
      const Slot& slot = table_[pos];
      if (slot.key == empty) return {nullptr, nullptr};
      if (matches(slot, h, letters, tag))
        return {dgl_.data() + start_[slot.key], dgl_.data() + start_[slot.key + 1]};
    }
  }

 private:
  static constexpr std::uint32_t empty = std::numeric_limits<std::uint32_t>::max();
  // The table position comes from the low bits of the hash; the slot keeps
  // the high ones to skip most other keys without reading their letters.
  struct Slot {
    std::uint32_t check = 0;
    std::uint32_t key = empty;
  };
  static std::uint32_t checkof(std::uint64_t h) { return static_cast<std::uint32_t>(h >> 32); }
  static char tagof(std::size_t o) { return o % 2 ? 'r' : 's'; }
  std::string_view lettersof(std::size_t o) const {
    const C* c = pool_[o / 2];
    return pyslice(o % 2 ? std::string_view(c->reverse) : std::string_view(c->sequence), 0, kmd_);
  }
  bool matches(const Slot& slot, std::uint64_t h, std::string_view letters, char tag) const {
    if (slot.check != checkof(h)) return false;
    const std::size_t o = first_[slot.key];
    return tagof(o) == tag && lettersof(o) == letters;
  }

  const std::vector<C*>& pool_;
  std::int64_t kmd_;
  std::vector<Slot> table_;
  std::size_t mask_ = 0;
  std::vector<std::uint32_t> first_;  // per key number: its first occurrence
  std::vector<std::uint32_t> start_;
  std::vector<C*> dgl_;
};

template <class C>
void appenddistances(Value& distances, std::size_t added, const C& owner) {
  if (added == 0) return;
  if (!distances.islist())
    throw Error("linking with distances: contig of length " + std::to_string(owner.sequence.size()) +
                " has no distance list");
  static const Value zero(0);
  auto& list = distances.aslist();
  list.insert(list.end(), added, zero);
}

// Appends the bucket to one side of `a`, with `flag`, leaving `a` itself out
// when `dropself` holds.
template <class C>
void appendbucket(C* a, std::vector<C*>& side, flaglist& flags, Value* distances,
                  std::pair<C* const*, C* const*> bucket, bool flag, bool dropself) {
  const std::size_t before = side.size();
  if (dropself) {
    for (auto p = bucket.first; p != bucket.second; ++p)
      if (*p != a) side.push_back(*p);
  } else {
    side.insert(side.end(), bucket.first, bucket.second);
  }
  const std::size_t added = side.size() - before;
  flags.insert(flags.end(), added, flag);
  if (distances) appenddistances(*distances, added, *a);
}

template <class C>
void linkpool(const std::vector<C*>& contigpool, std::int64_t distance, LinkMode mode) {
  const std::int64_t kmd = params().k_mer - distance;
  const PrefixIndex<C> index(contigpool, kmd);
  for (C* a : contigpool) {
    // The last kmd letters (the whole text when kmd is 0 or exceeds it).
    const std::string_view endletters = pyslicefrom(a->sequence, -kmd);
    const std::string_view startletters = pyslicefrom(a->reverse, -kmd);
    const std::uint64_t endhash = lettershash(endletters);
    const std::uint64_t starthash = lettershash(startletters);
    Value* nextdistances = mode.distances ? &a->nextdistance : nullptr;
    Value* predistances = mode.distances ? &a->predistance : nullptr;
    const bool dropself = !mode.keepself;

    appendbucket(a, a->next, a->nextdirection, nextdistances, index.bucket(endletters, endhash, 's'),
                 true, false);
    if (mode.bothstrands)
      appendbucket(a, a->next, a->nextdirection, nextdistances,
                   index.bucket(endletters, endhash, 'r'), false, dropself);
    appendbucket(a, a->pre, a->predirection, predistances, index.bucket(startletters, starthash, 'r'),
                 true, false);
    if (mode.bothstrands)
      appendbucket(a, a->pre, a->predirection, predistances,
                   index.bucket(startletters, starthash, 's'), false, dropself);
  }
}

template <class C>
std::vector<C*>& link(std::vector<C*>& contigpool, std::int64_t distance, LinkMode mode) {
  linkpool(contigpool, distance, mode);
  return contigpool;
}

constexpr LinkMode plain{true, false, false};
constexpr LinkMode samestrand{false, false, false};
constexpr LinkMode scaffold{true, false, true};
constexpr LinkMode cyclic{true, true, false};

}  // namespace

std::vector<scontig*>& linkcontig(std::vector<scontig*>& contigpool, std::int64_t distance) {
  return link(contigpool, distance, plain);
}
std::vector<contig*>& linkcontig(std::vector<contig*>& contigpool, std::int64_t distance) {
  return link(contigpool, distance, plain);
}

std::vector<scontig*>& linkcontigtrans(std::vector<scontig*>& contigpool, std::int64_t distance) {
  return link(contigpool, distance, samestrand);
}
std::vector<contig*>& linkcontigtrans(std::vector<contig*>& contigpool, std::int64_t distance) {
  return link(contigpool, distance, samestrand);
}

std::vector<scontig*>& linkscaffold(std::vector<scontig*>& contigpool) {
  return link(contigpool, 1, scaffold);
}
std::vector<contig*>& linkscaffold(std::vector<contig*>& contigpool) {
  return link(contigpool, 1, scaffold);
}

std::vector<scontig*>& linkcycliccontig(std::vector<scontig*>& contigpool, std::int64_t distance) {
  return link(contigpool, distance, cyclic);
}
std::vector<contig*>& linkcycliccontig(std::vector<contig*>& contigpool, std::int64_t distance) {
  return link(contigpool, distance, cyclic);
}

std::vector<scontig*>& linkcycliccontigtrans(std::vector<scontig*>& contigpool,
                                             std::int64_t distance) {
  return link(contigpool, distance, samestrand);
}
std::vector<contig*>& linkcycliccontigtrans(std::vector<contig*>& contigpool,
                                            std::int64_t distance) {
  return link(contigpool, distance, samestrand);
}

}  // namespace lumoro
