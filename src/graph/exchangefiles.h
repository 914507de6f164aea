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
#include "control/runfiles.h"
#include "control/texts.h"  // shellword
#include "control/value.h"
#include "dozerur/dozerur.h"

namespace lumoro {

// What the exchange takes from the platform, replaceable in tests.
struct exchangeclock {
  // Sleeps `seconds`; with a `lockedby` name, ends early once nobody holds
  // that file's lock any more (the default looks five times a second).
  std::function<void(int seconds, const std::string& lockedby)> sleep;
  std::function<double()> now;  // default: seconds since the epoch
};
exchangeclock defaultclock();

// "-k-p-sp-ie-tag1-tag2-i_number-t_number" from the parameters as they stand;
// the tags are the input files' base names (fixstring), "None" for an absent
// second input file.
std::string runsignature();

// The exchange file names `before` + "systemfilec1" .. "systemfilec<count>"
// + `signature`. A name whose last part would leave less than the room of a
// temporary name below the file system's limit of 255 bytes keeps its
// leading part and ends with "-" and 16 hexadecimal digits of a hash of the
// whole last part: the same in every run, different between signatures.
// Names that fit are exactly the plain ones.
std::vector<std::string> exchangenames(const std::string& before, const std::string& signature,
                                       int count);
// The longest last part of an exchange file name kept as it is.
inline constexpr std::size_t longestexchangename = 255 - temporaryroom;

// The advisory lock of a set of exchange files, on its reads file: held
// (exclusive) by the run that prepares the set, for as long as it does, and
// (shared) by a run that reads a complete set. The kernel drops it when the
// process ends in any way, so a reads file that nobody holds a lock on
// belongs to a run that is gone.
class exchangelock {
 public:
  enum class outcome {
    held,     // this run holds it
    busy,     // another run holds it (only when not waiting)
    moved,    // the file is gone or was replaced: test the state again
    nolocks,  // the file system takes no locks: the file is open, unlocked
  };
  exchangelock() = default;
  ~exchangelock() { release(); }
  exchangelock(const exchangelock&) = delete;
  exchangelock& operator=(const exchangelock&) = delete;

  // Locks the existing file `path`, never creating it and never through a
  // link; with `wait` blocks until the holder lets go. A path that is a
  // link or not a regular file is an Error naming it.
  outcome take(const std::string& path, bool exclusive, bool wait);
  // Creates `path` already locked, so that no other run ever sees it
  // unlocked; false when it exists. Error when it cannot be created, or
  // when a link or a node that is not a regular file holds the name.
  bool create(const std::string& path);
  // Puts a new file, locked like the one held, in place of `path` (held
  // exclusive): a redo never empties or writes the file it found, which a
  // hard link could share with another file. The old file's lock is kept
  // too until release(), so that a run blocked on it wakes only when this
  // one is done. Error when it cannot.
  void renew(const std::string& path);
  // Whether a file is open under this object (locked, or on a file system
  // without locks).
  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void release();

 private:
  outcome settle(const std::string& path, bool exclusive, bool wait);
  int fd_ = -1;
  int previous_ = -1;  // the replaced file's, after renew()
};

// Stops the run, naming `path`, when a symbolic link stands under it (a run
// never writes through one: in a shared folder it may lead anywhere) or a
// node that is not a regular file.
void refuselink(const std::string& path);

// Creates `path` anew as an empty file: made exclusively under this
// process's temporary name and renamed into place, so that whatever stood
// under the name (a link too) is replaced, never written through.
void createempty(const std::string& path);

// Shows the two waiting lines on the console, once per step (`hinted`).
void showwaithint(const std::string& reads, bool* hinted);

// Waits while `reads` exists and `marker` does not, testing the marker first.
// The first pass shows the removal hint on the console; every pass sleeps
// 60 seconds. Nothing is shown when `reads` is missing at the first test.
// A step that waits more than once (it lost the race to create `reads`)
// passes `hinted`, so that the hint is shown once per step. With `lock`,
// every pass first tries to take the exclusive lock of `reads`: when nobody
// holds it, the run that made the file is gone, which one console line says,
// and the wait ends with the lock held by `lock`. With `lock`, the default
// clock's sleep also ends as soon as nobody holds the lock of `reads` any
// more (the run waited for finished or died), so that a run racing another
// on the same set goes on when that run is done, not a minute later; a file
// system without locks keeps the full minute.
void waitforrun(const std::string& reads, const std::string& marker, const exchangeclock& clock,
                bool* hinted = nullptr, exchangelock* lock = nullptr);

// Runs one call into the companion library. A failure of the library's own
// becomes an Error that names the exchange file it was given. The temporary
// files the library writes its `outputs` under are removed if the run is
// interrupted during the call.
void callcompanion(const std::string& file1, const std::function<void()>& call,
                   const std::vector<std::string>& outputs = {});

// One call into the companion library between the progress lines
// "<startlabel> <time>" and "<endlabel> <time>", failures as callcompanion.
// `files`: the file the library reads first, then its outputs; what dead
// runs left of those outputs goes before the call.
void calllogged(std::string_view startlabel, std::string_view endlabel,
                const std::vector<std::string>& files, const std::function<void()>& call);

// The names "systemfilec1" to "systemfilec<count>", each followed by the
// current outname, of the exchanges held in the working directory (the
// k-mer object pipelines' graph and the mapping operations).
std::vector<std::string> workingfiles(int count);

// Whether every named file exists as a regular file (each one is tested).
bool allexist(const std::vector<std::string>& files);

// A file of lines handed to the library (the reads, the k-mer texts), each
// line followed by "\n", written through one buffer. Every file is a new
// one, created exclusively and never through a link: an existing file is
// replaced by renaming, never emptied or written. A failed write removes the
// file and ends the run with an error naming it.
class linefile {
 public:
  // Opens `path`. Exclusive (not `overwrite`): created in place, false
  // (nothing opened) when the name is taken. `overwrite`: written under this
  // process's temporary name and renamed into place by close(). A link or a
  // node that is not a regular file under the name is an Error naming it.
  bool open(const std::string& path, bool overwrite);
  // Writes `path` through `fd`, the new, empty file this run created and
  // holds the lock of (the lock stays held when this file is closed).
  void adopt(const std::string& path, int fd);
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
  std::string temp_;  // while written under its temporary name
  interruptguard tempguard_;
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
