#pragma once
// Reverse complement through the complement table `rdna` as it stands at the
// time of the call (in colour space the table maps each letter to itself, so
// the result is the plain reversal).
#include <string>
#include <string_view>

namespace lumoro {

// Throws Error naming the letter when the table has no entry for one.
std::string getreverse(std::string_view s);

}  // namespace lumoro
