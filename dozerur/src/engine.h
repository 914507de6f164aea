#pragma once
// Internal entry of the initial-contig engine shared by the public operations.
#include <cstdint>
#include <string>

#include "dozerur/dozerur.h"

namespace dozerur::engine {

struct assemblyjob {
  int k = 40;
  int p = 1;
  int i = 20;
  double splitparameter = 0.3;
  double idealerrorfraction = 0.04 / 3.0;
  bool stranded = false;  // strand-specific: no partner strand, no links file
  complementmode mode = complementmode::base;
  std::string reads, contigs, weights, ends, links;  // links empty when stranded
};

// Refuses, naming the operation, a k_mer outside 1 to largestk, a negative
// p_mer and an i_mer below 1.
void checknumbers(const std::string& op, std::int64_t k_mer, std::int64_t p_mer, optint i_mer);

// Checks the numbers of a call and fills in the seed block length.
assemblyjob makejob(std::int64_t k_mer, std::int64_t p_mer, optint i_mer, double splitparameter,
                    double idealerrorfraction, complementmode mode, bool stranded);

// Reads the reads file and writes the contigs, weights, read ends and (unless
// stranded) links files, each under a temporary name renamed into place.
void assemble(const assemblyjob& job);

}  // namespace dozerur::engine
