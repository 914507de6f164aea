#pragma once
// Colour-space FASTA read files. Three leading lines are skipped; then each
// record is a header and a colour line (a primer base, then one of "0123" or
// "." per colour). A colour string is kept when it holds no "." after its
// first character. The pair reader joins its two files by the name triple
// (the first three "_"-separated numbers of each header), going once through
// both files in ascending order of triples. The converters turn each kept
// colour string into letters through cstd, dropping the primer base and the
// first colour (T30121 becomes ACGC). Reading that a short header stops
// while data follows, and a file of a pair that ends first, are warned on
// standard error as for base-space files (readtext.h), and so are dropped
// reads: a read with a missing colour, its mate, and records whose name the
// other file of a pair lacks (readtally.h); `tally`, when given, adds them up.
#include <cstdint>
#include <optional>
#include <string>

#include "control/parameters.h"
#include "input/readpool.h"
#include "input/readtally.h"

namespace lumoro {

ReadPool readcsfafile(const std::string& infile, std::int64_t i_n = params().reader_i_n,
                      std::int64_t t_n = params().reader_t_n, readtally* tally = nullptr);
// `t_2` without a value derives both trims from the lengths of the two first
// headers: the file whose first header is longer is trimmed by the
// difference more.
ReadPool readcsfapair(const std::string& infile1, const std::string& infile2,
                      std::int64_t i_n = params().reader_i_n,
                      std::int64_t t_1 = params().reader_t_n,
                      std::optional<std::int64_t> t_2 = std::nullopt,
                      readtally* tally = nullptr);

// The kept colour strings, unconverted.
ReadPool readfullcsfafile(const std::string& infile, std::int64_t i_n = params().reader_i_n,
                          std::int64_t t_n = params().reader_t_n, readtally* tally = nullptr);
ReadPool readfullcsfapair(const std::string& infile1, const std::string& infile2,
                          std::int64_t i_n = params().reader_i_n,
                          std::int64_t t_1 = params().reader_t_n,
                          std::optional<std::int64_t> t_2 = std::nullopt,
                      readtally* tally = nullptr);

}  // namespace lumoro
