#pragma once
// One read's observation of a read-bridge link, as a distance entry holds it
// once link selection has kept it: [gap, bases]. The gap is in the link
// distance unit (1: the ends overlap by k_mer - 1 letters; k_mer: they abut;
// k_mer + g: g letters lie between them). The bases are the read's letters
// between the two ends, gap - k_mer of them (none when gap <= k_mer), written
// along the contig whose list holds the entry: after its end in a
// `nextdistance` entry, before its start in a `predistance` entry.
//
// In a contig's distance list the entry is the list Value [gap, 'bases'], so
// that listings show it as the rest of the system shows lists. Cost: O(gap).
#include <cstdint>
#include <string>

#include "control/value.h"

namespace lumoro {

struct readgap {
  std::int64_t gap = 0;
  std::string bases;
};

// [gap, 'bases'] as a list Value.
Value readgapvalue(const readgap& r);
// The readgap of a distance entry; throws Error naming `where` when the entry
// is not an [integer, text] list.
readgap readgapof(const Value& entry, const std::string& where);

}  // namespace lumoro
