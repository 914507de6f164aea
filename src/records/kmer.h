#pragma once
// One distinct k-mer, stored as the read and position of its first
// occurrence; its letters are cut from that read's stored texts on demand.
#include <cstdint>
#include <string>
#include <vector>

namespace lumoro {

struct read;
struct node;

// A run holds one record per distinct k-mer (millions on a bacterial
// genome), so the record is kept at 32 bytes: positions within a read fit
// 32 bits and the direction flag 8.
struct kmer {
  struct read* read = nullptr;
  struct node* node = nullptr;
  std::int64_t weight = 0;
  std::int32_t index = 0;
  bool fresh = true;
  // Used only for its truth: the clustering's true/false (1/0) or the
  // companion library's integer flag, stored through flag() so that its
  // truth survives the narrow field.
  std::int8_t direction = 1;

  // Throws Error for a position beyond what `index` holds.
  kmer(struct read* r, std::int64_t i);

  // A direction flag with the truth of f.
  static std::int8_t flag(std::int64_t f);

  // F: the letters at index .. index + k_mer - 1 of the read's sequence.
  std::string sequence() const;
  // R: the reverse complement of F (from the read's letters, so a read
  // whose reverse text was released still serves).
  std::string reverse() const;
  // F when direction is non-zero, else R.
  std::string getsequence() const;
  // R when direction is non-zero, else F.
  std::string getreverse() const;
  // Seed blocks of the clustering: p_mer + 1 texts, block i the letters
  // i*i_mer .. i*i_mer + i_mer - 1 of F (dir true) or R (dir false) that
  // exist, followed by the digits of i. Throws Error while i_mer is unset.
  std::vector<std::string> getseedsequencelist(bool dir = true) const;
  // Entries index .. index + k_mer - 1 of kmerweightlist (fewer at its end).
  std::vector<std::int64_t> getweight() const;
};

static_assert(sizeof(kmer) <= 32, "kmer records are held by the million");

}  // namespace lumoro
