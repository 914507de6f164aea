#pragma once
// Lookup of a query in a seed index of contig orientations: the entries filed
// under the query's first i_mer letters whose oriented strings go on with
// the rest of the query. The caller builds the index and files each entry
// under the first i_mer letters of its oriented string.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"

namespace lumoro {

template <class C>
struct seedhit {
  C* contig = nullptr;
  bool direction = true;  // true: the contig as stored; false: its reverse
};

// (findpool, finddirection): the contig and direction of each matching entry,
// in the entries' order. `dg` is any map from seed text to a list of
// seedhit<C> with find()/end(); i_mer must be set to an integer.
template <class SeedIndex,
          class C = std::remove_pointer_t<decltype(SeedIndex::mapped_type::value_type::contig)>>
std::pair<std::vector<C*>, std::vector<bool>> getpool(std::string_view sequence, const SeedIndex& dg) {
  std::pair<std::vector<C*>, std::vector<bool>> found;
  if (!params().i_mer.isint()) throw Error("seed lookup needs i_mer set to an integer");
  const std::int64_t imer = params().i_mer.asint();
  const std::string seed(pyslice(sequence, 0, imer));
  auto at = dg.find(seed);
  if (at == dg.end()) return found;
  const std::string_view rest = pyslicefrom(sequence, imer);
  const auto restlength = static_cast<std::int64_t>(rest.size());
  for (const auto& hit : at->second) {
    std::string_view oriented = hit.direction ? std::string_view(hit.contig->sequence)
                                              : std::string_view(hit.contig->reverse);
    if (pyslice(oriented, imer, imer + restlength) == rest) {
      found.first.push_back(hit.contig);
      found.second.push_back(hit.direction);
    }
  }
  return found;
}

}  // namespace lumoro
