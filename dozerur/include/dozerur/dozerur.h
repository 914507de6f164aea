#pragma once
// dozerur: turns reads into the kp graph (k-mers joined when they differ in at
// most p_mer positions) and initial contigs, and maps or aligns short
// sequences onto contigs. Every file operation exchanges its data
// through files: it reads what its caller wrote and closed, and when it returns
// its outputs are complete and closed. Outputs are written under a temporary
// name and renamed into place; an operation that cannot finish throws
// dozerur::failure and leaves no new output.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dozerur {

struct failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How reverse complements are taken: base space complements and reverses,
// colour space only reverses.
enum class complementmode { base, colour };

// The largest k_mer the operations accept; a larger one is refused.
inline constexpr std::int64_t largestk = 256;

// The seed block length; no value means k_mer / (p_mer + 1).
using optint = std::optional<std::int64_t>;

// Reads file1 (one read per line) and writes file2 (contigs), file3 (node
// weights), file4 (two read ends per read) and file5 (contig links).
void preprocessingcontigc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                          double splitparameter, double idealerrorfraction,
                          const std::string& file1, const std::string& file2,
                          const std::string& file3, const std::string& file4,
                          const std::string& file5,
                          complementmode mode = complementmode::base);

// Strand-specific initial contigs: reads file1, writes files 2 to 4.
void preprocessingcontigtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                               double splitparameter, double idealerrorfraction,
                               const std::string& file1, const std::string& file2,
                               const std::string& file3, const std::string& file4,
                               complementmode mode = complementmode::base);

// Kp graph of distinct k-mers: reads file1, writes files 2 to 4.
void builddozerurc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                   const std::string& file1, const std::string& file2,
                   const std::string& file3, const std::string& file4,
                   complementmode mode = complementmode::base);

// Strand-specific kp graph of distinct k-mers: reads file1, writes files 2 and 3.
void builddozerurtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                        const std::string& file1, const std::string& file2,
                        const std::string& file3);

// Whether s1 and s2 lie within p of each other.
bool indistance(std::string_view s1, std::string_view s2, std::int64_t p);

// The mapping operations read the targets of f1 and the queries of f2, one
// sequence per line (every line counts, an empty one too), and write number
// lists, each number followed by ",": for each hit, grouped by query in query
// order, its target index (f3) and the 0-based start of the matched stretch
// in the target's forward sequence (f4); then each query's first hit position
// followed by the hit count (the last file), queries + 1 numbers.
//
// A query is placed on both strands: as itself (orientation 1) and as its
// reverse complement (orientation 0; a plain reversal in colour space). The
// hits of a query come by target index, then offset, orientation 1 before 0
// at one offset (a palindrome placed at one offset gives both). Letters other
// than A, C, G, T (either case) are unknown and differ from every letter,
// another unknown one included; an empty query has no hits. Seeds are p_mer + 1
// disjoint blocks of the query of i_mer letters (no value: k_mer / (p_mer + 1)),
// shortened to what fits in the query, which only changes the speed: the hits
// are exactly those the measure allows. k_mer must be from 1 to largestk,
// p_mer not negative, i_mer at least 1.
//
// Cost: an index of every target position (4 to 8 bytes per target letter,
// targets up to 2^32 - 2 letters in all), then p_mer + 1 lookups per query
// strand and a packed comparison per candidate (a few banded alignments for
// the align forms); short blocks on long targets give many candidates. The
// queries are read and their hits written one at a time.

// Hits within p_mer mismatches: the whole query against a stretch of its
// length inside one target. Writes f3, f4, f5 (orientation, 1 or 0) and f6.
void mapdozerurc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                 const std::string& f1, const std::string& f2, const std::string& f3,
                 const std::string& f4, const std::string& f5, const std::string& f6,
                 complementmode mode = complementmode::base);

// Hits within p_mer edits (substitution, insertion, deletion: one each): the
// whole query against a stretch of one target beginning at the offset, which
// is a letter of the target. Of neighbouring offsets only those that no
// neighbour beats are hits, so one gapped placement is not repeated one
// letter over, while equal placements (a tandem repeat) all are. Every hit
// within p_mer mismatches is one unless a neighbouring offset aligns with
// fewer edits. Same files as mapdozerurc.
void aligndozerurc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                   const std::string& f1, const std::string& f2, const std::string& f3,
                   const std::string& f4, const std::string& f5, const std::string& f6,
                   complementmode mode = complementmode::base);

// Strand-specific mapdozerurc: the query itself only. Writes f3 (target
// index), f4 (the offset) and f5 (each query's first hit position, then the
// hit count).
void mapdozerurtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                      const std::string& f1, const std::string& f2, const std::string& f3,
                      const std::string& f4, const std::string& f5);

// Strand-specific aligndozerurc, with the files of mapdozerurtransc.
void aligndozerurtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                        const std::string& f1, const std::string& f2,
                        const std::string& f3, const std::string& f4,
                        const std::string& f5);

// Whether s2 aligns to s1 with at most maxd edits (substitution, insertion,
// deletion: one each) over the whole of both texts, so a length difference
// counts; letters compare as in the mapping operations. A negative maxd gives
// false. Cost: O(|s2| * maxd), stopping once no alignment is left within maxd.
bool aligndistance6(std::string_view s1, std::string_view s2, std::int64_t maxd);

}  // namespace dozerur
