#pragma once
// Helpers shared by the mate-pair link builders and selections (matelinks.cpp,
// progressiveselection.cpp and the slim greedy pass): the pool's link reset,
// the placing of a pair's reads and the link they make, the recording of one
// gap estimate on both entries of a link, and the one-pass filter of a
// contig's link sides. Not part of the public interface.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "control/errors.h"
#include "control/value.h"
#include "input/readpool.h"
#include "pairs/linksides.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro::detail {

// Throws Error (naming `step` and the sizes) unless `nodepool` holds four
// records for each read pair of `readpool`.
void checkpairshape(const nodepool_t& nodepool, const ReadPool& readpool, const char* step);

// Every contig fresh, with six new empty link lists (the distance lists as
// empty list values).
void resetlinks(std::vector<scontig*>& contigpool);

// c without links: its four link and flag lists emptied with their memory
// released, both distance values empty lists. Leaves `fresh` as it is.
void droplinks(scontig* c);

// One read of a pair placed on a contig: the positions of its first and
// last k-mer there. `contig` is null when the read is not placed.
struct readplace {
  scontig* contig = nullptr;
  std::int64_t first = 0;
  std::int64_t last = 0;
  bool forward() const { return last > first; }
};

// The two reads of one pair; placed() when both are.
struct pairplace {
  readplace read1;
  readplace read2;
  bool placed() const { return read1.contig && read2.contig; }
};

// The reads of the pair whose four node records start at nodepool[i] (read
// 1's first and last k-mer, then read 2's), read pair i / 4 of `readpool`.
// A read is placed when both its records lie on one contig of `pool`, both
// have a position, and those are exactly its length - k apart; read 2 is
// only looked at when read 1 is placed. Cost: two hash lookups at most.
pairplace placepair(const nodepool_t& nodepool, const ReadPool& readpool, std::size_t i,
                    const std::unordered_set<const scontig*>& pool, std::int64_t k);

// The link two placed reads of a pair make: read 1 at position p1 of c1,
// read 2 at p3 of c3, each forward or reverse on its contig. Both forward:
// c1's end side to c3's start side (flag true); read 1 forward, read 2
// reverse: the two end sides (flag false); both reverse: c1's start side to
// c3's end side (flag true); read 1 reverse, read 2 forward: the two start
// sides (flag false). `span` is the letters from p1 to c1's linked end plus
// those from p3 to c3's, as the k-mer positions count them.
struct matelink {
  std::int64_t span;
  bool c1next;
  bool c3next;
  bool flag;
};
matelink linkbetween(const scontig* c1, std::int64_t p1, bool forward1, const scontig* c3,
                     std::int64_t p3, bool forward3, std::int64_t k);

// The links of one pass being built from read pairs. add() appends
// `estimate` to the link (c1's next side when c1next, else its pre side) <->
// (c3's next or pre side) with `flag`, creating both entries, each with its
// own one-element list, when the link is new. A link is found on a short
// side by scanning it (findpair); every link is also filed by (contig, side,
// partner, flag), so that a pair landing on a busy contig end costs a hash
// lookup, not a scan of that end.
class linkbook {
 public:
  void add(scontig* c1, bool c1next, scontig* c3, bool c3next, bool flag, const Value& estimate);

 private:
  struct key {
    const scontig* c;
    const scontig* partner;
    unsigned sideflag;  // bit 1: next side, bit 0: flag
    bool operator==(const key&) const = default;
  };
  struct keyhash {
    std::size_t operator()(const key& k) const noexcept {
      std::size_t h = std::hash<const void*>()(k.c);
      h ^= std::hash<const void*>()(k.partner) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      return h ^ k.sideflag;
    }
  };
  std::int64_t find(scontig* c, bool next, scontig* partner, bool flag) const;
  static_assert(sizeof(key) <= 24);
  std::unordered_map<key, std::size_t, keyhash> index_;
};

// A support threshold parameter (`s_number`, `c_number`) as one number;
// throws Error naming the parameter and its value otherwise.
double supportbound(const char* name, const Value& v);

// The distance of a kept link whose estimates have the median m: a median up
// to k_mer - 4 becomes the overlap that the end search to that depth finds
// (0 when none); then a value above k_mer - 4 and up to k_mer, or 0, becomes
// k_mer + 1. `next` tells the side of c that holds the link.
Value linkdistance(scontig* c, scontig* neighbour, bool flag, bool next, Value m);

// insertsize + offset in the kind of insertsize (integer or real).
Value estimatevalue(const Value& insertsize, std::int64_t offset);

// v itself; throws Error naming the length of c unless v is a list.
Value& distancelist(Value& v, const scontig* c);

// Keeps the links of one side for which `keep(i)` holds, in their order,
// with the distance entry that `keep` left at index i: one compaction pass,
// where removing entries one by one would shift the side once per removal.
// Throws Error unless the side has one flag and one distance entry per link.
template <class Keep>
void compactside(std::vector<scontig*>& side, flaglist& flags, Value& distances, Keep keep) {
  auto& d = distances.aslist();
  if (flags.size() != side.size() || d.size() != side.size())
    throw Error("link side of " + std::to_string(side.size()) + " links with " +
                std::to_string(flags.size()) + " flags and " + std::to_string(d.size()) +
                " distance entries");
  std::size_t kept = 0;
  for (std::size_t i = 0; i < side.size(); ++i) {
    if (!keep(i)) continue;
    side[kept] = side[i];
    flags[kept] = flags[i];
    if (kept != i) d[kept] = std::move(d[i]);
    ++kept;
  }
  side.resize(kept);
  flags.resize(kept);
  d.resize(kept);
}

// compactside over c's start side, then its end side, with `keep(s, i)`
// told the side. A side without links is left alone: it needs no distance
// list. Throws Error (distancelist) when a side with links has none.
// Cost: linear in the links of c plus the calls of keep.
template <class Keep>
void keeplinks(scontig* c, Keep keep) {
  for (const bool next : {false, true}) {
    const linkside<scontig> s = sideof(c, next);
    if (s.contigs().empty()) continue;
    compactside(s.contigs(), s.flags(), distancelist(s.distancevalue(), c),
                [&](std::size_t i) { return keep(s, i); });
  }
}

}  // namespace lumoro::detail
