#include "mapping/reference.h"

#include "control/errors.h"

namespace lumoro {

namespace {
[[noreturn]] void notbuilt(std::size_t contigs, std::size_t references) {
  throw Error("reference mapping is not built: cannot map " + std::to_string(contigs) +
              " contigs onto " + std::to_string(references) + " reference sequences");
}
}  // namespace

void mapref(const std::vector<scontig*>& contigpool, const std::vector<contig*>& refpool) {
  notbuilt(contigpool.size(), refpool.size());
}

void mapref(const std::vector<contig*>& contigpool, const std::vector<contig*>& refpool) {
  notbuilt(contigpool.size(), refpool.size());
}

}  // namespace lumoro
