/*
 * Converts a readgap to and from the [gap, bases] list form it takes in a contig's distance list,
 * checking that form when reading one back.
 */
#include "pairs/readgap.h"

#include "control/errors.h"

namespace lumoro {

Value readgapvalue(const readgap& r) {
  return Value(ValueList{Value(static_cast<long long>(r.gap)), Value(r.bases)});
}

readgap readgapof(const Value& entry, const std::string& where) {
  // Every element's type is checked before any of them is read.
  if (!entry.islist() || entry.aslist().size() != 2 || !entry.aslist()[0].isint() ||
      !entry.aslist()[1].istext())
    throw Error("distance entry of " + where + " is not a read-bridge observation [gap, bases]");
  return readgap{entry.aslist()[0].asint(), entry.aslist()[1].astext()};
}

}  // namespace lumoro
