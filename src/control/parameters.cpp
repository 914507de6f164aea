/*
 * Puts every parameter at its default and fills the letter tables. params() builds the one store
 * on first use by running reset once.
 */
#include "control/parameters.h"

namespace lumoro {

void Parameters::reset() {
  *this = Parameters{};
  kmerweightlist.assign(1000, 1);
  // The subtraction first, in double: (1.0 - 0.96) / 3.0 = 0.013333333333333345.
  idealerrorfraction = (1.0 - idealaccuracy) / 3.0;
  // Zeroed first, so every byte other than A, C, G, T and N maps to 0.
  rdna.fill(0);
  rdna['A'] = 'T';
  rdna['C'] = 'G';
  rdna['G'] = 'C';
  rdna['T'] = 'A';
  rdna['N'] = 'N';
  cstd.fill(0);
  cstd['0'] = 'A';
  cstd['1'] = 'C';
  cstd['2'] = 'G';
  cstd['3'] = 'T';
  for (auto& l : dlist) l.clear();
}

void Parameters::builddlist() {
  // A k_mer of zero or below gives empty lists.
  for (auto& l : dlist) l.assign(k_mer > 0 ? static_cast<std::size_t>(k_mer) : 0, 0);
}

Parameters& params() {
  static Parameters p = [] {
    Parameters q;
    q.reset();
    return q;
  }();
  return p;
}

}  // namespace lumoro
