#pragma once
// FASTA variants beside the two-line read files: multi-line FASTA (reference
// and mapping inputs), weighted FASTA (small-RNA input, a count in the
// header) and weight-header FASTA. Sequences are upper-cased as they are
// read; none of these readers trims or tests against k_mer.
#include <cstdint>
#include <string>
#include <vector>

#include "control/parameters.h"

namespace lumoro {

// A read with its weight, as the weighted readers give it.
struct weightedread {
  std::string sequence;
  std::int64_t weight = 0;
  friend bool operator==(const weightedread&, const weightedread&) = default;
};

// One text per record (a line beginning with ">"), its sequence lines joined.
// A record ends at the next header or a blank line; lines outside records are
// skipped.
std::vector<std::string> readfastafile(const std::string& infile);

// Two-line records whose header's second blank-separated field is the weight.
// A read holding anything but A, C, G, T is dropped (not counted), and the
// drops are told on standard error as the read-file readers tell them. Prints the
// exhausted line when fewer than `i_n` reads were kept. A header without a
// whole-number weight is an Error naming the file and line. Reading stopped
// by a short header while data follows is warned on standard error, as the
// read-file readers do (readtext.h).
std::vector<weightedread> readfawfile(const std::string& infile,
                                      std::int64_t i_n = params().reader_i_n);

// Records whose header is one character and the weight: multi-line
// (readfastaweight) or two-line (readfaweight). Reading that a blank line or
// a lone ">" stops while data follows is warned on standard error.
std::vector<weightedread> readfastaweight(const std::string& infile);
std::vector<weightedread> readfaweight(const std::string& infile);

}  // namespace lumoro
