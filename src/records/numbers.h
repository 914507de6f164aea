#pragma once
// Record numbers that start as integers and may become reals (a contig's
// `sum`): kept as a Value holding an integer or a real, so that integer
// division and text forms follow the kind of the value.
#include <cstdint>

#include "control/value.h"

namespace lumoro {

// a + b: an integer when both are integers, else a real. Throws Error when
// either is not a number.
Value addnumbers(const Value& a, const Value& b);

}  // namespace lumoro
