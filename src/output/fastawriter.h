#pragma once
// Result FASTA files: the contig and scaffold files of a run. Each record is
// a header carrying the contig's number, length, coverage and links, then
// the bases in lines of at most 60 letters; every line ends with CR LF. The
// file appears under its name only when it is complete (resultfile.h).
#include <string>
#include <vector>

#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// Numbers the pool (id = position + 1) and writes it to `infile`. Throws
// Error naming the file when it cannot be written, or naming the contig
// when its weight is not a finite number; no file of that name is then
// made or replaced. An empty pool gives a file of one CR LF and keeps ids.
void writecfafile(const std::string& infile, const std::vector<scontig*>& contigpool);
void writecfafile(const std::string& infile, const std::vector<contig*>& contigpool);

// "T" for a flag that holds, "F" otherwise.
inline const char* showdirection(bool d) { return d ? "T" : "F"; }

// The coverage of a header: the weight rounded up to a whole number, in
// decimal without a point. Throws Error for a weight that is not finite.
std::string coveragetext(double weight);

// A plain FASTA file of texts: "> id:<i>" headers from 0, lines of 2000
// letters, LF line ends; an empty list gives an empty file.
void writefastafile(const std::vector<std::string>& readlist, const std::string& infile);

}  // namespace lumoro
