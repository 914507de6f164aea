#pragma once
// FASTA and FASTQ read files, one file or a pair of mate files, into a read
// pool. Records are taken by their position in the file (two lines per FASTA
// record, four per FASTQ record). A read is kept when, after its line end and
// the trim are cut, it is longer than k_mer and holds only A, C, G and T in
// either case; kept reads are upper-cased. The mates of a pair are kept or
// dropped together. Reading ends at the end of a file, at a header of fewer
// than two characters, or when `i_n` reads (pairs) are kept; when fewer were
// kept the exhausted line goes to the current output. When the guard stops
// the reading while the file holds more than line ends, or one file of a
// pair ends before the other, a warning on standard error says where and what
// was not read (readtext.h); the reads kept stay as they are. Each file is
// read once; a warning reads the rest of the file it names.
//
// Dropped reads and broken framing are told on standard error, never on the
// console or in the progress log: at the end of a library, one line of what
// was read, kept and dropped and why (readtally.h), when any read was
// dropped; per file, the first record whose framing is wrong (a header
// without its sign, a FASTQ separator without "+", a quality line of
// another length than its sequence line) with its line, and a count of the
// rest (readtext.h). A pair whose two records carry different names (the
// mates out of step) is told once per pair of files, with the first such
// pair and the count (matenamecheck, readtext.h); the pairs stay as read.
// When `tally` is given, the library's figures are added to it.
#include <cstdint>
#include <optional>
#include <string>

#include "control/parameters.h"
#include "input/readpool.h"
#include "input/readtally.h"

namespace lumoro {

// The defaults of `i_n` and the trims are the values bound at start-up
// (params().reader_i_n and reader_t_n). A FASTQ record cut short by the end
// of the file is an Error naming the file and the record number.
ReadPool readfafile(const std::string& infile, std::int64_t i_n = params().reader_i_n,
                    std::int64_t t_n = params().reader_t_n, readtally* tally = nullptr);
ReadPool readfqfile(const std::string& infile, std::int64_t i_n = params().reader_i_n,
                    std::int64_t t_n = params().reader_t_n, readtally* tally = nullptr);
// `t_2` without a value trims the second file by `t_1`.
ReadPool readfapair(const std::string& infile1, const std::string& infile2,
                    std::int64_t i_n = params().reader_i_n,
                    std::int64_t t_1 = params().reader_t_n,
                    std::optional<std::int64_t> t_2 = std::nullopt,
                    readtally* tally = nullptr);
ReadPool readfqpair(const std::string& infile1, const std::string& infile2,
                    std::int64_t i_n = params().reader_i_n,
                    std::int64_t t_1 = params().reader_t_n,
                    std::optional<std::int64_t> t_2 = std::nullopt,
                    readtally* tally = nullptr);

}  // namespace lumoro
