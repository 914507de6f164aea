#include "mapping/toolinputs.h"

#include <utility>

#include "control/errors.h"
#include "control/texts.h"
#include "input/fastareaders.h"

namespace lumoro {

std::vector<contig*> fastacontigs(const std::string& file, arena<snode>& nodes,
                                  arena<contig>& contigs) {
  std::vector<contig*> made;
  for (std::string& s : readfastafile(file)) {
    snode* n = nodes.make(std::move(s));
    try {
      made.push_back(contigs.make(n));
    } catch (const Error& e) {
      throw Error(shown(file) + ", record " + std::to_string(made.size() + 1) + ": " + e.what());
    }
  }
  return made;
}

std::string onefile(const Value& v, const char* option, const char* who) {
  if (v.istext()) return v.astext();
  if (v.islist() && v.aslist().size() == 1 && v.aslist().front().istext())
    return v.aslist().front().astext();
  throw Error(std::string(who) + " takes exactly one " + option + " file, not " + reprtext(v));
}

std::int64_t positivewhole(const Value& v, const char* name, const char* who) {
  if (v.isint() && v.asint() >= 1) return v.asint();
  throw Error(std::string(who) + " needs " + name + " as a whole number of at least 1, not " +
              reprtext(v));
}

}  // namespace lumoro
