#pragma once
// Read records: `read` (letters, reverse complement, k-mer slots) of the
// k-mer object pipelines, and the slim `sread` of the mapping tools.
#include <cstdint>
#include <string>
#include <vector>

namespace lumoro {

struct kmer;

struct read {
  std::string sequence;
  std::string reverse;
  std::int64_t kl = 0;      // k-mer positions, with k_mer as it was at construction
  std::int64_t weight = 1;
  // Slot j: the kmer record of the k-mer starting at j; nullptr (the
  // integer 0 of an unfilled slot) until the k-mer table is built.
  std::vector<kmer*> kmerlist;

  explicit read(std::string s, std::int64_t weight = 1);

  // The k-mer starting at i, and its reverse complement cut from `reverse`,
  // with the current k_mer. A position whose letters would lie outside the
  // read throws Error.
  std::string kmersequence(std::int64_t i) const;
  std::string kmerreverse(std::int64_t i) const;
  std::string getreverse() const;
};

struct sread {
  std::string sequence;
  std::int64_t kl = 0;
  explicit sread(std::string s);
};

}  // namespace lumoro
