#pragma once
// A result file that appears under its name only when it is complete. The
// text goes to a new temporary file in the same directory; commit() checks
// the last flush and the close and then renames it into place. A writer that
// is destroyed without commit() (a failure on the way) removes its temporary
// file, so a failed run never leaves a truncated file that looks finished,
// and an earlier file of that name stays as it was. A name that holds a
// directory, a device or a pipe is refused, never replaced; temporary files
// of the same name left by runs that no longer exist are removed.
#include <cstdio>
#include <string>
#include <string_view>

#include "control/runfiles.h"

namespace lumoro {

class ResultFile {
 public:
  // Creates the temporary file; throws Error naming `path` when it cannot.
  explicit ResultFile(std::string path);
  ~ResultFile();
  ResultFile(const ResultFile&) = delete;
  ResultFile& operator=(const ResultFile&) = delete;

  // Throws Error naming the file when the bytes cannot be written.
  void write(std::string_view text);
  // Flush, close and rename into place; throws Error naming the file.
  void commit();

  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void fail(const std::string& what);
  void discard() noexcept;

  std::string path_;
  std::string temppath_;
  std::FILE* file_ = nullptr;
  interruptguard guard_;
};

// The whole text as the file `path`, through a ResultFile.
void writeresultfile(const std::string& path, std::string_view text);

}  // namespace lumoro
