#pragma once
// The exchange with the companion library through files beside the input:
// run signature and file names, the wait for a concurrent run, the reuse
// test and the reads file. Shared by the default and the strand-specific
// initial-contig steps.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "control/commandline.h"  // isregularfile
#include "control/value.h"
#include "dozerur/dozerur.h"

namespace lumoro {

// What the exchange takes from the platform, replaceable in tests.
struct exchangeclock {
  std::function<void(int seconds)> sleep;  // default: the process sleeps
  std::function<double()> now;             // default: seconds since the epoch
};
exchangeclock defaultclock();

// "-k-p-sp-ie-tag1-tag2-i_number-t_number" from the parameters as they stand;
// the tags are the input files' base names (fixstring), "None" for an absent
// second input file.
std::string runsignature();

// The path as one shell word: unchanged when it holds only letters, digits
// and "._+-/=,", otherwise in single quotes, or, when it holds a control
// byte, in the $'...' form with that byte as \xHH, so that the hint never
// puts a raw control byte on the terminal.
std::string shellword(std::string_view path);

// Waits while `reads` exists and `marker` does not, testing the marker first.
// The first pass shows the removal hint on the console; every pass sleeps
// 60 seconds. Nothing is shown when `reads` is missing at the first test.
// A step that waits more than once (it lost the race to create `reads`)
// passes `hinted`, so that the hint is shown once per step.
void waitforrun(const std::string& reads, const std::string& marker, const exchangeclock& clock,
                bool* hinted = nullptr);

// Runs one call into the companion library. A failure of the library's own
// becomes an Error that names the exchange file it was given.
void callcompanion(const std::string& file1, const std::function<void()>& call);

// One call into the companion library between the progress lines
// "<startlabel> <time>" and "<endlabel> <time>", failures as callcompanion.
void calllogged(std::string_view startlabel, std::string_view endlabel, const std::string& file1,
                const std::function<void()>& call);

// The names "systemfilec1" to "systemfilec<count>", each followed by the
// current outname, of the exchanges held in the working directory (the
// k-mer object pipelines' graph and the mapping operations).
std::vector<std::string> workingfiles(int count);

// Whether every named file exists as a regular file (each one is tested).
bool allexist(const std::vector<std::string>& files);

// A file of lines handed to the library (the reads, the k-mer texts), each
// line followed by "\n", written through one buffer. The reads file is
// created exclusively when it did not exist, so that of two runs only one
// prepares the exchange. A failed write removes the file and ends the run
// with an error naming it.
class linefile {
 public:
  // Opens `path`: exclusively unless `overwrite`. Returns false (nothing
  // opened) when the exclusive creation finds the file already there.
  bool open(const std::string& path, bool overwrite);
  // The reads, one per line, each followed by "\n".
  template <typename Range>
  void writeall(const Range& reads) {
    for (const auto& r : reads) add(std::string_view(r));
    close();
  }
  void add(std::string_view read);
  void close();
  // Removes the file this run wrote (after a failed library step).
  void discard();
  ~linefile();

 private:
  void flush();
  void fail(const std::string& what);
  std::string path_;
  int fd_ = -1;
  bool written_ = false;
  std::string buffer_;
};

// The complement mode of the current complement table: colour space maps
// every letter to itself.
dozerur::complementmode currentmode();

// A parameter as the library takes it.
dozerur::optint optionalint(const Value& v);

}  // namespace lumoro
