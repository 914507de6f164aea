#pragma once
// Inputs of the mapping tools (self-map, self-mate, reference mapping):
// FASTA files made into one-node contigs, and the start-up checks of the
// tools' file names and parameters. Each check throws Error naming the
// value and the tool before the tool writes anything.
#include <cstdint>
#include <string>
#include <vector>

#include "control/value.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro {

// One contig built on one snode per record of the FASTA file `file`, in
// file order; the records are made in `nodes` and `contigs`. A letter
// without a complement throws Error naming the file and the letter.
std::vector<contig*> fastacontigs(const std::string& file, arena<snode>& nodes,
                                  arena<contig>& contigs);

// The sequences of the FASTA file `file`, each letter checked against the
// complement table: a letter without a complement throws Error naming the
// file and the letter.
std::vector<std::string> complementablesequences(const std::string& file);

// The one file name that `option` gave (a text, or a list of one text);
// anything else throws Error.
std::string onefile(const Value& v, const char* option, const char* who);

// The whole number >= 1 that parameter `name` holds; anything else throws.
std::int64_t positivewhole(const Value& v, const char* name, const char* who);

}  // namespace lumoro
