#pragma once
// What reading a library kept and dropped, so that dropped reads are never
// silent. The readers keep the reads the rules keep; the tally only tells
// the user, on standard error, how many went and why.
#include <cstdint>
#include <string>

namespace lumoro {

struct readtally {
  std::int64_t records = 0;       // records read (both files of a pair)
  std::int64_t kept = 0;          // reads kept (two per pair)
  std::int64_t otherletters = 0;  // held a letter other than A, C, G, T
  std::int64_t tooshort = 0;      // not longer than k_mer after the cut
  std::int64_t matewent = 0;      // fit to keep, but the mate was dropped
  std::int64_t missingcolour = 0; // colour space: held a missing colour "."
  std::int64_t nomate = 0;        // colour space: no record of its name in the mate file
  // Where reading stopped before the end of the data ("<file>: reading
  // stopped at line N, …"), and what the content looks like when it holds
  // the other format (otherformat); empty when neither. A sum keeps the
  // first.
  std::string stop{};
  std::string looks{};

  std::int64_t dropped() const {
    return otherletters + tooshort + matewent + missingcolour + nomate;
  }
  readtally& operator+=(const readtally& o);
};

// One warning on standard error (Output::warn) when `t` dropped any read:
// "<library>: R records read, K reads kept; dropped: a with letters other
// than A, C, G, T, b no longer than the k-mer length (k) and c whose mate
// was dropped." (only the reasons that occur, in that order, the last
// joined by " and "; colour space adds "with a missing colour (".")" and
// "without a mate of the same name"). `library` is the
// file name, or "<file1> and <file2>" for a pair. Nothing when every read
// was kept. Reads k_mer for the text.
void warndropped(const std::string& library, const readtally& t);

// Why a run kept no read at all, as one sentence for standard error:
// "No read was kept: " and "the read files hold no record.", "every read
// holds a letter other than A, C, G, T.", "no read is longer than the k-mer
// length (k); retry with a smaller -k.", "every read holds a missing colour
// (".")." or, for a mix, "of R records, " and the reasons as above.
std::string whyempty(const readtally& t);

}  // namespace lumoro
