#pragma once
// Made-up letters and simulated reads for tests.
#include <algorithm>
#include <random>
#include <string>
#include <utility>

namespace lumoro::testing {

// The reverse complement of a text of A, C, G and T.
inline std::string revcomp(const std::string& s) {
  std::string r(s.rbegin(), s.rend());
  for (char& c : r) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
  return r;
}

// Letters without repeats worth the name, the same in every run.
inline std::string randomletters(std::size_t n, unsigned seed) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    s += "ACGT"[(seed >> 16) & 3u];
  }
  return s;
}

// A random genome and a paired library of it as two FASTQ texts: 2 x 100,
// insert 300 +- 15 (kept within 200..360), no errors, read 2 on the other
// strand; with `swapmates` half of the pairs have their mates swapped. The
// same seed gives the same texts.
struct pairedlibrary {
  std::string genome, mate1, mate2;
};

inline pairedlibrary simulatepairs(unsigned seed, std::size_t genomelength, int pairs,
                                   bool swapmates) {
  pairedlibrary lib;
  std::mt19937 g(seed);
  lib.genome.resize(genomelength);
  for (char& c : lib.genome) c = "ACGT"[g() % 4];
  std::normal_distribution<double> insert(300, 15);
  const std::string quality(100, 'I');
  for (int i = 0; i < pairs; ++i) {
    int size = std::clamp(static_cast<int>(insert(g)), 200, 360);
    int start = static_cast<int>(g() % (lib.genome.size() - size));
    std::string r1 = lib.genome.substr(start, 100);
    std::string r2 = revcomp(lib.genome.substr(start + size - 100, 100));
    if (swapmates && g() % 2) std::swap(r1, r2);
    lib.mate1 += "@p" + std::to_string(i) + "/1\n" + r1 + "\n+\n" + quality + "\n";
    lib.mate2 += "@p" + std::to_string(i) + "/2\n" + r2 + "\n+\n" + quality + "\n";
  }
  return lib;
}

}  // namespace lumoro::testing
