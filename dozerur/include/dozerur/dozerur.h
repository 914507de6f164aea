#pragma once
// dozerur: turns reads into the kp graph (k-mers joined when they differ in at
// most p_mer positions) and initial contigs. Every operation exchanges its data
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

// Maps the queries of f2 onto the targets of f1 (one sequence per line each),
// exactly on both strands within p_mer mismatches, seeded by i_mer blocks (no
// value: k_mer / (p_mer + 1)). Writes f3 (target index of each hit), f4 (its
// 0-based start in the target's forward sequence), f5 (1 forward, 0 reverse
// complement) and f6 (each query's first hit position, then the hit count),
// numbers each followed by ",", hits grouped by query in query order.
void mapdozerurc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                 const std::string& f1, const std::string& f2, const std::string& f3,
                 const std::string& f4, const std::string& f5, const std::string& f6,
                 complementmode mode = complementmode::base);

// As mapdozerurc, for the queries that exact mapping leaves without hits.
void aligndozerurc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                   const std::string& f1, const std::string& f2, const std::string& f3,
                   const std::string& f4, const std::string& f5, const std::string& f6,
                   complementmode mode = complementmode::base);

// Strand-specific mapping (forward strand only): writes f3 (target index of
// each hit), f4 (one whole number per hit) and f5 (each query's first hit
// position, then the hit count).
void mapdozerurtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                      const std::string& f1, const std::string& f2, const std::string& f3,
                      const std::string& f4, const std::string& f5);

// As mapdozerurtransc, for the queries that mapping left without hits.
void aligndozerurtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                        const std::string& f1, const std::string& f2,
                        const std::string& f3, const std::string& f4,
                        const std::string& f5);

// Whether s2 aligns to s1 with at most maxd differences.
bool aligndistance6(std::string_view s1, std::string_view s2, std::int64_t maxd);

}  // namespace dozerur
