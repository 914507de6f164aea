/*
 * Builds the reverse complement of a text through the current rdna table, letter by letter from
 * the end.
 */
#include "records/reverse.h"

#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"

namespace lumoro {

std::string getreverse(std::string_view s) {
  const auto& rdna = params().rdna;
  std::string r(s.size(), '\0');
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Output letter i comes from input letter n - 1 - i.
    const unsigned char c = static_cast<unsigned char>(s[n - 1 - i]);
    const char m = rdna[c];
    // A zero entry marks a letter with no complement.
    if (m == 0) throw Error("sequence " + shownletter(static_cast<char>(c)) + " has no complement");
    r[i] = m;
  }
  return r;
}

}  // namespace lumoro
