/*
 * Reads FASTA inputs for the mapping tools and rejects any letter whose entry in the complement
 * table rdna is zero. Each sequence is wrapped in a one-node contig. It also checks that a tool
 * got exactly one file name and a whole-number parameter of at least 1.
 */
#include "mapping/toolinputs.h"

#include <utility>

#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "input/fastareaders.h"

namespace lumoro {

std::vector<std::string> complementablesequences(const std::string& file) {
  std::vector<std::string> sequences = readfastafile(file);
  const auto& rdna = params().rdna;
  for (std::size_t r = 0; r < sequences.size(); ++r)
    for (char c : sequences[r])
      if (rdna[static_cast<unsigned char>(c)] == 0)
        throw Error(shown(file) + ", record " + std::to_string(r + 1) + ": sequence " + shownletter(c) +
                    " has no complement");
  return sequences;
}

std::vector<contig*> fastacontigs(const std::string& file, arena<snode>& nodes,
                                  arena<contig>& contigs) {
  std::vector<contig*> made;
  // Each sequence is moved into its new node, which then becomes the contig's only node.
  for (std::string& s : complementablesequences(file)) made.push_back(contigs.make(nodes.make(std::move(s))));
  return made;
}

std::string onefile(const Value& v, const char* option, const char* who) {
  if (v.istext()) return v.astext();
  // A list is accepted only when it holds exactly one entry and that entry is a text.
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
