#include "control/errors.h"
#include "mapping/containment.h"

namespace lumoro {

template <class Q>
std::vector<hitpair<Q>> mapendpairs(const std::vector<contig*>&, const std::vector<Q*>&) {
  throw Error("graph mapping is not built yet");
}

template std::vector<hitpair<contig>> mapendpairs<contig>(const std::vector<contig*>&,
                                                          const std::vector<contig*>&);
template std::vector<hitpair<scontig>> mapendpairs<scontig>(const std::vector<contig*>&,
                                                            const std::vector<scontig*>&);

}  // namespace lumoro
