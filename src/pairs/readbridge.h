#pragma once
// Read-bridge linking: every link of a pool is rebuilt from single reads
// whose first and last k-mers lie on contig ends, the links that enough reads
// support are kept (each reduced to its median observation), and the contigs
// are joined along the unambiguous ones (joining.h), each gap filled with
// the bases the reads showed.
//
// A read r is placed through the node slots of its first and last k-mer
// (matepool entries 2r and 2r + 1). Its two ends can face the two contigs in
// four ways, tried in this order without reading the read's own letters:
//   end to start   c1.next / c2.pre,  flag true,  t = cl1 + cp2
//   end to end     c1.next / c2.next, flag false, t = cl1 + cl2 - 1 (c1 != c2)
//   start to end   c1.pre  / c2.next, flag true,  t = cp1 + cl2
//   start to start c1.pre  / c2.pre,  flag false, t = cp1 + cp2 + 1 (c1 != c2)
// (cp: the slot's index; cl: slots from it to the contig's end, both
// included). With n = read length - k_mer + 1 k-mer positions, a case with
// t < n observes the gap g = n - t. When the ends then overlap
// (o = k_mer - g > 0) they must agree exactly over o letters; a read whose
// overlap test fails records nothing more (its later cases are abandoned).
// The bases between the ends go to each of the two entries along its own
// contig (reverse-complemented where the table of the cases says).
//
// Which reads count is decided before the node positions are placed: a read
// is ignored when an end slot, as last placed, names a contig that is no
// longer in the pool (absorbed or removed since). The others then take fresh
// positions (ssetnodeinfo at entry), and a read whose slot still lies on no
// contig of the pool is ignored too: a contig that
// grew at its start since the last placement would otherwise keep stale slot
// indexes, and its reads would write wrong bases into the joined contigs.
//
// Observations are kept compactly (gapobservation): the bases are read back
// from the read pool (whose letters must stay in place during the call),
// never copied per observation. Only the median of each
// kept link becomes a readgap in the contig's distance list.
//
// Cost: two passes over the reads' slots (one bit per read kept between
// them); each observation is a findpair scan of the two contig sides
// involved; selection sorts each link's observations once; joining is linear
// along each chain. Pool membership is one identity hash built per call.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "input/readpool.h"
#include "records/nodeslot.h"
#include "records/contig.h"
#include "records/read.h"
#include "records/scontig.h"

namespace lumoro {

// One read's observation of one link, as it stands along one contig: the gap
// and the bases, which are `length` letters of a read starting at `text`,
// reverse-complemented when `turned`. Orders by gap, then by the bases
// letter by letter.
struct gapobservation {
  const char* text = nullptr;
  std::int32_t gap = 0;
  std::uint32_t length : 31 = 0;
  std::uint32_t turned : 1 = 0;

  // The bases as letters (rdna complements when turned).
  std::string bases() const;
  // The letter at position i of the bases.
  char at(std::size_t i) const;
};
static_assert(sizeof(gapobservation) <= 16, "one observation per read and link end: keep it small");

bool operator<(const gapobservation& a, const gapobservation& b);
bool operator==(const gapobservation& a, const gapobservation& b);

// The observations of every link of a pool, parallel to the contigs' link
// lists: entry(c, side)[j] belongs to link j of that side of pool contig c.
// One form per contig kind (scontig, contig).
template <class C>
class basicreadgapstore {
 public:
  using entrylist = std::vector<std::vector<gapobservation>>;

  explicit basicreadgapstore(const std::vector<C*>& contigpool);
  // The contig's position in the pool, or -1 for a contig outside it.
  std::int64_t indexof(const C* c) const;
  entrylist& side(std::size_t contigindex, bool nextside) {
    return nextside ? next_[contigindex] : pre_[contigindex];
  }

 private:
  std::unordered_map<const C*, std::uint32_t> index_;  // looked up, never iterated
  std::vector<entrylist> pre_, next_;
};

using readgapstore = basicreadgapstore<scontig>;

// Steps of read-bridge linking before selection: the reads to ignore noted
// from the slots as last placed, node positions placed, every contig made
// fresh with six new empty link lists, and one observation per counted read
// and case recorded in `store` (built on `contigpool`). Throws Error when
// `nodepool` does not hold two slots for each read it covers.
void collectreadgaps(std::vector<scontig*>& contigpool, const nodepool_t& nodepool,
                     const ReadPool& readpool, readgapstore& store);

// Read-bridge link selection: on each side of each contig (start side first,
// indexes from the last), a link with fewer than c_number observations is
// removed; otherwise its observations are sorted and the median (index
// size / 2) kept; a median gap of at most 1 whose (k_mer - 1)-letter overlap
// test fails removes the link too. Kept entries become readgaps [gap, bases]
// in the contig's distance lists. Returns the list passed in.
std::vector<scontig*>& setmatelink(std::vector<scontig*>& contigpool, readgapstore& store);

// The whole step: collection, selection, then joining (matecontig). Returns
// the joined pool.
std::vector<scontig*> materead(std::vector<scontig*> contigpool, const nodepool_t& nodepool,
                               const ReadPool& readpool);

// The same over node contigs, written once with the above: the read ends
// are the nodes of the read-end node list, read through the slot view
// (contigkinds.h) after the pool's nodes are placed (setnodeinfo), and the
// reads are read records, taken by their `sequence`.
std::vector<contig*> materead(std::vector<contig*> contigpool, const std::vector<node*>& nodepool,
                              const std::vector<read*>& readpool);

}  // namespace lumoro
