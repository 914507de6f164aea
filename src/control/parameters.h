#pragma once
// The run's settings and base letter tables, one process-wide store. Every
// step reads a field at the moment it needs it; nothing keeps a copy across
// calls, so a change made by one step is seen by all later ones.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "control/value.h"

namespace lumoro {

struct Parameters {
  // Set from the command line or a configuration file.
  Value infile1;                 // file name or list of names
  Value infile2;                 // mate file(s), none for single-end
  std::int64_t c_number = 5;
  Value s_number = 5;            // integer or list of integers
  Value insertsize;              // none, integer or list
  std::int64_t k_mer = 40;
  std::int64_t p_mer = 1;
  Value m_mer;                   // none or integer
  std::string outname = "out";
  Value splitparameter = 0.3;    // integer or real, as given
  Value homogeneousparameter = -0.8;
  std::int64_t minlen = 200;
  Value repeatparameter = 0.0;
  Value idealerrorfraction;      // derived from idealaccuracy at reset()
  Value tips;                    // flag: none or 1
  std::int64_t frag = 0;
  Value premate;
  Value prerep;
  Value lateestimate;

  // Not set by any option.
  std::int64_t i_number = 1000000000000000LL;
  std::int64_t t_number = 0;
  std::int64_t p_number = 4;
  Value insertstd;
  double insertstdfraction = 0.2;
  Value i_mer;                   // none or integer
  std::string metric = "alignment";
  std::string removetransitivemethod = "removetransitiveandconflict";
  Value reference;
  std::int64_t repeattype = 0;
  std::string repeatsort = "w";
  std::string repeatorder = "i";
  double rlparameter = 0.0;
  double rwparameter = 0.0;
  double bubbleidentity = 0.9;
  std::vector<std::int64_t> kmerweightlist;
  double idealfraction1 = 0.8;
  double idealfraction2 = 0.65;
  Value idealnumber = 5;         // replaced by coverage estimates (integer or real)
  double idealaccuracy = 0.96;

  // Run state.
  std::string outdir;            // directory of the first input file, with its "/"
  std::string ffname;            // path of the progress log, once it is opened
  // Defaults bound by the readers at start-up (i_number and t_number then).
  std::int64_t reader_i_n = 1000000000000000LL;
  std::int64_t reader_t_n = 0;

  // Base tables. rdna maps a letter (byte) to its complement; entries other
  // than A, C, G, T, N are 0 (no entry).
  std::array<char, 256> rdna{};
  static constexpr std::array<char, 4> itd{'A', 'C', 'G', 'T'};
  std::array<char, 256> cstd{};          // colour digit to letter, 0 = no entry
  std::array<std::vector<std::int64_t>, 4> dlist;  // A, C, G, T scratch counts

  // Every parameter and table at its default, dlist empty.
  void reset();
  // dlist with k_mer zeros per letter.
  void builddlist();
};

// The one store of this process.
Parameters& params();

// Index of a letter in itd (A=0, C=1, G=2, T=3), -1 for any other.
inline int dti(char c) {
  switch (c) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    case 'T': return 3;
    default: return -1;
  }
}

}  // namespace lumoro
