/*
 * Sums record numbers, keeping the result an integer when it can.
 */
#include "records/numbers.h"

#include "control/errors.h"

namespace lumoro {

Value addnumbers(const Value& a, const Value& b) {
  if (!a.isnumber() || !b.isnumber()) throw Error("record sum is not a number");
  // For example, 2 + 3 gives the integer 5, while 2 + 0.5 gives the real 2.5.
  if (a.isint() && b.isint()) return Value(static_cast<long long>(a.asint() + b.asint()));
  return Value(a.asreal() + b.asreal());
}

}  // namespace lumoro
