#pragma once
// Files a run makes on its way that must never outlive it or be mistaken for
// a result: the paths removed when the run is interrupted, the leftovers of
// runs that no longer exist, and the tests a path passes before anything is
// written to it.
#include <string>
#include <vector>

namespace lumoro {

// Installs the handlers of SIGINT, SIGTERM and SIGHUP: they remove every
// path registered below, write one line saying the run was interrupted to
// standard error and end the process by the same signal (non-zero status).
// A signal ignored when the process started (nohup, background jobs of a
// script) stays ignored. The executable calls it once; library code never
// does.
void catchinterrupts();

// A path removed if the run is interrupted while the guard lives (a file this
// run is writing that must not be left half done). Registration copies the
// name into a fixed table that the signal handler can read; when the table is
// full the path is not guarded (a later run still removes what it finds).
class interruptguard {
 public:
  interruptguard() = default;
  explicit interruptguard(const std::string& path) { guard(path); }
  ~interruptguard() { release(); }
  interruptguard(const interruptguard&) = delete;
  interruptguard& operator=(const interruptguard&) = delete;
  void guard(const std::string& path);
  // The path stays whatever happens from now on.
  void release();

 private:
  int slot_ = -1;
};

// The temporary name of a file this process writes: `path` + ".tmp" + the
// process id. The companion library names its temporary outputs the same
// way, and the result files add "." and a serial number.
std::string temporaryname(const std::string& path);
// Creates `temp`, this process's temporary name of `of`, as a new file open
// with `access` (O_WRONLY or O_RDWR): exclusively and never through a link,
// after removing whatever stood under the name (a leftover of an earlier
// process with this id, or a planted link). A name this run cannot take (a
// folder, or another user's file in a folder with the sticky bit) is an
// Error naming `temp` and why, as is any other failure: a retry would meet
// the same name again.
int createtemporary(const std::string& temp, const std::string& of, int access);
// The bytes that ".tmp" and a process id add to a name (ids stay below
// 2^22, seven digits): a name that leaves this much room below the file
// system's limit can have its temporary file.
inline constexpr std::size_t temporaryroom = 11;
// The longest last part of a result file name: its temporary file adds "."
// and a serial number of a few digits to the temporary name.
inline constexpr std::size_t longestresultname = 255 - temporaryroom - 4;

// Removes the temporary files of the given paths whose writer process no
// longer exists: only the names this program makes, `path` + ".tmp" + the
// process id as it writes one (no leading zero, below 2^22), and, with
// `serials` (result files), that + "." + a serial. Files of live processes,
// of this one and every other name (a user's
// "out_contig.fasta.tmp123.notes", "….tmp0123") are left alone; failures are
// ignored. Cost: one listing of each distinct folder.
void removestaletemps(const std::vector<std::string>& paths, bool serials = false);

// The compression whose header opens the file at `path`: "gzip", "bzip2",
// "xz" or "zstd"; empty for none or a file that cannot be read. bzip2 counts
// only with its whole stream header, so that text opening with "BZh" stays
// text. Cost: one open and a read of ten bytes.
std::string_view compressionof(const std::string& path);
// The compression suffix (".gz", ".bz2", ".xz", ".zst") that the last part
// of `path` ends in after some name, or empty.
std::string_view compressionsuffix(const std::string& path);
// The command that decompresses the file at `path`, compressed as `kind` (a
// name compressionof() gives), as a shell line that works when pasted: in
// place, keeping the original, when the name ends in the compression's own
// suffix ("gunzip -k r_1.fq.gz"); otherwise into a new file that keeps the
// name's extension ("gzip -dc r_1.fq > r_1.decompressed.fq"). Paths are
// quoted for the shell, and one starting with "-" is written "./-…".
std::string decompresscommand(const std::string& path, std::string_view kind);

// Whether a and b name one existing file (after links, "." and ".." are
// resolved; hard links count as one file).
bool samefile(const std::string& a, const std::string& b);

// Whether the path exists (following links) and is not a regular file: a
// directory, a device, a pipe or a socket.
bool existsnotregular(const std::string& path);

// The folder part of a path ("." when it has none).
std::string folderof(const std::string& path);

// Empty when a file can be created in `folder`, otherwise why not
// ("does not exist", "is not a folder", "is not writable").
std::string unwritablefolder(const std::string& folder);

}  // namespace lumoro
