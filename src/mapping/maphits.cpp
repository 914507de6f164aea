/*
 * Gives checked access to the two mapped states of a query's contiginfo. Each accessor returns the
 * alternative it expects by reference, or throws Error naming the query and the state it found.
 */
#include "mapping/maphits.h"

#include "control/errors.h"

namespace lumoro {

const std::vector<maphit>& hittuple(const contiginfo_t& info, std::string_view kind,
                                    std::size_t index) {
  // The returned reference points into info, so it stays valid only until that contiginfo is
  // reassigned.
  if (const auto* hits = std::get_if<std::vector<maphit>>(&info)) return *hits;
  throw Error(std::string(kind) + " " + std::to_string(index) + " holds no hit tuple: " +
              (std::holds_alternative<maphit>(info) ? "its hits were already reduced to one"
                                                    : "it was never mapped"));
}

const maphit& singlehit(const contiginfo_t& info, std::string_view kind, std::size_t index) {
  if (const auto* hit = std::get_if<maphit>(&info)) return *hit;
  throw Error(std::string(kind) + " " + std::to_string(index) + " holds no single hit: " +
              (std::holds_alternative<nodeplace>(info) ? "it was never mapped"
                                                       : "it holds a hit tuple, not a reduced pair"));
}

}  // namespace lumoro
