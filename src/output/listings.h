#pragma once
// Plain-text pictures of a pool's structure for the progress log: per contig
// its number, length and weight, its links at each side with their flags
// (and, for scaffolds, their distance entries), and on request its bases.
// Making a listing numbers the pool: id = position + 1.
#include <string>
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// The listing text; ">" alone for an empty pool.
std::string listcontig(const std::vector<scontig*>& contigpool, bool sequence = false);
std::string listcontig(const std::vector<contig*>& contigpool, bool sequence = false);
// The same with each link's distance entry. Throws Error naming the contig
// when a link has no flag or distance entry at its index.
std::string listscaffold(const std::vector<scontig*>& contigpool, bool sequence = false);
std::string listscaffold(const std::vector<contig*>& contigpool, bool sequence = false);

// Output of a listing: to the file `infile` when it is not empty (created or
// replaced, the text exactly), otherwise to the current output as one item.
void showcontigstructure(const std::vector<scontig*>& contigpool, const std::string& infile = "");
void showcontigstructure(const std::vector<contig*>& contigpool, const std::string& infile = "");
void showscaffoldstructure(const std::vector<scontig*>& contigpool, const std::string& infile = "");
void showscaffoldstructure(const std::vector<contig*>& contigpool, const std::string& infile = "");
// listcontig with the bases.
void showcontig(const std::vector<scontig*>& contigpool, const std::string& infile = "");
void showcontig(const std::vector<contig*>& contigpool, const std::string& infile = "");

// Prints `text` to the current output as one item without a line end. An
// item that does not end with LF, TAB, VT, FF or CR leaves a pending blank on
// that stream (kept by the output object): the next item printed there is
// preceded by one blank.
void printitem(const std::string& text);

}  // namespace lumoro
