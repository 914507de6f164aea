#pragma once
// The entry to read input: the kind of a library is taken from the extension
// of its first file name (the text after the last "."), the complement table
// is set for base or colour space, and the first file's reader reads the
// library: fa/fasta as FASTA, fq/fatq/fastq as FASTQ, csfa/csfasta as colour
// space. Also the read-record forms of the result and the input-file tag.
#include <cstdint>
#include <string>
#include <vector>

#include "control/parameters.h"
#include "control/value.h"
#include "input/readpool.h"
#include "input/readtally.h"
#include "records/arena.h"
#include "records/read.h"

namespace lumoro {

// Reads one library. `infile1` names the first file; `infile2` the mate
// file, or none (or the empty text) for single-end reads. Lists of names
// (several libraries) are read library by library, mate list matched by
// position, and the pools joined in order.
//
// An extension outside the accepted ones writes "file format can not read:"
// and the name to the current output and throws an Error naming the file
// (reported on standard error), the table unchanged. When the run's
// libraries (params().infile1 and infile2) or the given names mix
// colour-space and base-space files, an Error names the two files before
// anything is read. Each library's dropped reads are told on standard
// error by its reader; `tally`, when given, adds up the figures of every
// library read (so that an empty pool can say why).
ReadPool inputreadlist(const Value& infile1, const Value& infile2 = Value(),
                       std::int64_t i_n = params().reader_i_n,
                       std::int64_t t_n = params().reader_t_n, readtally* tally = nullptr);

// The same reads as records, made in `owner` after the table switch, so each
// read's reverse uses its own file's setting. Weight 1.
std::vector<read*> inputread(arena<read>& owner, const Value& infile1,
                             const Value& infile2 = Value(),
                             std::int64_t i_n = params().reader_i_n,
                             std::int64_t t_n = params().reader_t_n);
std::vector<sread*> inputsread(arena<sread>& owner, const Value& infile1,
                               const Value& infile2 = Value(),
                               std::int64_t i_n = params().reader_i_n,
                               std::int64_t t_n = params().reader_t_n);
std::vector<read*> inputsingleread(arena<read>& owner, const Value& infile1,
                                   std::int64_t i_n = params().reader_i_n,
                                   std::int64_t t_n = params().reader_t_n);
// One record per text, in order.
std::vector<read*> createread(arena<read>& owner, const ReadPool& readlist);
std::vector<read*> createread(arena<read>& owner, const std::vector<std::string>& readlist);

// Complement table for base space (A-T, C-G) and for colour space (each of
// A, C, G, T to itself). Only those four entries are written.
void setsolexardna();
void setsolidrdna();

// The input-file tag: the text after the last "/" of a name; for a list the
// tags of its items joined by "+"; "None" for no value.
std::string fixstring(const Value& a);

// Error when the named read files (-i1 and -i2 names, each a name, a list or
// none) hold both colour-space and base-space files by their extensions.
void checkreadspaces(const Value& infile1, const Value& infile2);

}  // namespace lumoro
