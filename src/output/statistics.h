#pragma once
// Length and coverage statistics of a pool, printed as lines of the progress
// log (or of the console between two switchoutput() calls).
#include <cstdint>
#include <string>
#include <vector>

#include "control/value.h"
#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro {

// (mean contig length, average coverage). The average is an integer
// quotient while every summed weight is an integer, a real one otherwise;
// both are the integer 0 for a pool without k-mer positions.
struct poolstat {
  std::int64_t meanlength = 0;
  Value averageweight = 0;
};

// The length report: "no contig" for an empty list, else total, count,
// longest, mean and N50; leaves `conlen` sorted ascending. Lengths that add
// up to 0 have an N50 of 0.
void stanumber(std::vector<std::int64_t>& conlen);

// "nodes:" with the pool's k-mer positions, then the length report.
poolstat stacontig(const std::vector<scontig*>& contigpool);
poolstat stacontig(const std::vector<contig*>& contigpool);

// "nodes:" and "paths:".
void stapath(const std::vector<scontig*>& contigpool);
void stapath(const std::vector<contig*>& contigpool);

// The length report of a list of sequences.
void stasequence(const std::vector<std::string>& sequences);

}  // namespace lumoro
