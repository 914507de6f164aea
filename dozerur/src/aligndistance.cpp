#include <cstdint>
#include <string_view>
#include <vector>

#include "aligning.h"
#include "dozerur/dozerur.h"
#include "kmers.h"

namespace dozerur {

// Edit distance over the whole of both texts, so that s2 running past the
// end of a shorter s1 counts its extra letters; the callers give a stretch
// of a target and the query that should lie there.
bool aligndistance6(std::string_view s1, std::string_view s2, std::int64_t maxd) {
  if (maxd < 0) return false;
  std::vector<std::uint8_t> a, b;
  engine::codesof(s2, a);
  engine::codesof(s1, b);
  std::vector<std::int64_t> scratch;
  return engine::bandededit(a.data(), a.size(), b.data(), b.size(), maxd, false, scratch) <= maxd;
}

}  // namespace dozerur
