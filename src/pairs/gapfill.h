#pragma once
// The fill that a join puts between two contig ends that do not meet: the
// gap letters at the growing end of the root (after its end, or before its
// start), their reverse complement at the other end of `reverse`, and one new
// gap slot per letter in the node list beside them, so that a contig of L
// letters keeps L + 1 - k_mer node-list entries once the extension has added
// its own k_mer - 1 slots and the partner. Used by the read-bridge and
// scaffold joiner and by the chain fuser.
//
// Cost: linear in the letters added (the records grow at either end in
// amortised time proportional to what is added; the slots go in as one
// block). Throws Error for a letter without a complement, before anything
// is changed.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "records/reverse.h"

namespace lumoro {

template <class C, bool Next>
void fillgap(C* root, std::string_view bases) {
  const std::string rc = getreverse(bases);
  using Slot = typename std::remove_reference_t<decltype(*root->nodelist)>::value_type;
  std::vector<Slot> gaps;
  gaps.reserve(bases.size());
  for (std::size_t i = 0; i < bases.size(); ++i) gaps.push_back(root->makegap());
  if (Next) {
    root->nodelist->append(gaps.begin(), gaps.end());
    root->sequence.append(bases);
    root->reverse.prepend(rc);
  } else {
    root->nodelist->prepend(gaps.begin(), gaps.end());
    root->sequence.prepend(bases);
    root->reverse.append(rc);
  }
}

}  // namespace lumoro
