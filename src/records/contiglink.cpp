#include "records/contiglink.h"

namespace lumoro {

std::uint64_t nextcontigserial() {
  // One thread runs the whole assembly; the counter only ever grows.
  static std::uint64_t counter = 0;
  return ++counter;
}

}  // namespace lumoro
