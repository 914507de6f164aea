#pragma once
// The contig record of the default pipeline: its node list holds shared node
// slots. Fields are public and named as everywhere else in the system.
//
// Representation:
// - `sequence` and `reverse` are seqtext (seqtext.h): std::string-like texts
//   that grow cheaply at both ends; read them as std::string_view.
// - `nodelist` is a shared pointer to a slotlist (bilist.h): the list handed
//   to the constructor is the record's own list, never copied, and every
//   holder of that pointer sees reversal and growth.
// - `sum` is a Value (integer, or real once a step adds a real share);
//   `weight` is a real.
// - Link lists are vectors owned by the contig; when the contig absorbs a
//   partner it moves the partner's far-side lists in (the partner is not
//   used again).
// - `predistance` / `nextdistance` (and the older joiners' `presequence` /
//   `nextsequence`) are none until a linking step creates them; a list
//   Value holds one entry per link, parallel to `pre` / `next`.
// - `gapslots` owns the gap slots this contig's extension made, so that they
//   live as long as the contig.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "control/value.h"
#include "records/arena.h"
#include "records/contiglink.h"
#include "records/nodeslot.h"
#include "records/seqtext.h"

namespace lumoro {

struct scontig {
  seqtext sequence;
  Value sum;
  double weight = 0.0;
  std::shared_ptr<slotlist> nodelist;
  seqtext reverse;
  bool fresh = true;
  std::int64_t id = -1;
  // Creation order of the record (see nextcontigserial); never changes.
  std::uint64_t serial = nextcontigserial();
  std::vector<scontig*> pre;
  flaglist predirection;
  std::vector<scontig*> next;
  flaglist nextdirection;
  Value predistance;
  Value nextdistance;
  Value presequence;
  Value nextsequence;
  std::unique_ptr<arena<nodeslot>> gapslots;

  // Adopts `nodelist` as its own list. Throws Error on an empty or missing
  // node list (the mean weight would be undefined), on a slot of negative
  // weight or weights whose sum passes the 64-bit range, and on a letter
  // without a complement.
  scontig(std::shared_ptr<slotlist> nodelist, std::string sequence);
  scontig(const scontig&) = delete;
  scontig& operator=(const scontig&) = delete;

  // The reverse complement of `sequence` under the current `rdna`.
  std::string getreverse() const;
  // Turns the contig about: `sequence` and `reverse` exchanged, `nodelist`
  // reversed in place; links, sum, weight, fresh and id untouched.
  void flick();
  // Absorbs the single successor when the link is unambiguous and returns
  // (partner, flag of the link); otherwise re-points the successors' back
  // links from `current` to this contig and returns none. See extension.h.
  std::optional<std::pair<scontig*, bool>> extendnext(scontig* current, bool samedirection = true,
                                                      std::int64_t distance = 1);
  // The same on the start side.
  std::optional<std::pair<scontig*, bool>> extendpre(scontig* current, bool samedirection = true,
                                                     std::int64_t distance = 1);

  // A new gap slot [0, none, none], owned by this contig.
  nodeslot* makegap();
};

using contigpool_t = std::vector<scontig*>;

}  // namespace lumoro
