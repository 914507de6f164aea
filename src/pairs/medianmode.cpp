/*
 * Orders two Values: kinds rank none, number, text, then anything else, and within one kind the
 * typed compareitems overloads decide.
 */
#include "pairs/medianmode.h"

namespace lumoro {

namespace {

int kindrank(const Value& v) {
  if (v.isnone()) return 0;
  if (v.isnumber()) return 1;
  if (v.istext()) return 2;
  return 3;
}

}  // namespace

int compareitems(const Value& a, const Value& b) {
  const int ka = kindrank(a);
  const int kb = kindrank(b);
  if (ka != kb) return ka < kb ? -1 : 1;
  switch (ka) {
    case 0:
      return 0;
    case 1:
      // Two integers compare exactly; any mix with a real compares as doubles.
      if (a.isint() && b.isint()) return compareitems(a.asint(), b.asint());
      return compareitems(a.asreal(), b.asreal());
    case 2:
      return compareitems(std::string_view(a.astext()), std::string_view(b.astext()));
    default:
      return compareitems(a.aslist(), b.aslist());
  }
}

}  // namespace lumoro
