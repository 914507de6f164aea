#pragma once
// Helpers shared by the mate-pair link builders (matelinks.cpp and the slim
// greedy pass): the pool's link reset and the recording of one gap estimate
// on both entries of a link. Not part of the public interface.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "control/value.h"
#include "input/readpool.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro::detail {

// Throws Error (naming `step` and the sizes) unless `nodepool` holds four
// records for each read pair of `readpool`.
void checkpairshape(const nodepool_t& nodepool, const ReadPool& readpool, const char* step);

// Every contig fresh, with six new empty link lists (the distance lists as
// empty list values).
void resetlinks(std::vector<scontig*>& contigpool);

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

}  // namespace lumoro::detail
