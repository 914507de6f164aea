#pragma once
// File access of the engine: reads file 1 through a large buffer, writes the
// outputs under temporary names that are renamed into place only when every
// output is complete.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dozerur::engine {

// Calls f(line) for every line of the file (LF or CR LF ends; a last line
// without its end counts). The view is valid during the call only. `what`
// names the file in failures.
void eachline(const std::string& path, const std::function<void(std::string_view)>& f,
              const std::string& what = "the reads file");

// A buffered output file written under a temporary name beside its final one
// (the name + ".tmp" + the process id, the form the caller's interrupt
// handling and clean-up of dead runs' leftovers know).
class outfile {
 public:
  explicit outfile(std::string path);
  ~outfile();  // removes the temporary file unless committed
  outfile(const outfile&) = delete;
  outfile& operator=(const outfile&) = delete;

  void put(std::string_view s) {
    if (buffer_.size() + s.size() > limit) flush();
    buffer_.append(s);
  }
  void put(char c) {
    if (buffer_.size() + 1 > limit) flush();
    buffer_.push_back(c);
  }
  void putnumber(std::uint64_t v);
  // One item of a number list: the number and its comma.
  void putitem(std::uint64_t v) {
    putnumber(v);
    put(',');
  }
  // Flushes and closes the temporary file; throws on any failure.
  void close();
  // Renames the closed temporary file into place.
  void commit();
  const std::string& path() const { return path_; }

 private:
  static constexpr std::size_t limit = 1 << 22;
  void flush();
  std::string path_, temp_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool closed_ = false, committed_ = false;
};

// Closes every file and only then renames them all into place.
void commitall(const std::vector<outfile*>& files);

// Throws, before anything is written, when two outputs of an operation name
// one file or an output names one of its inputs: the second writer would
// clobber the first and the outputs could not all be committed; and when an
// output exists and is not a regular file (a rename would replace the
// directory, device or pipe; outfile refuses one too). Names are
// compared after resolving the directory part and links; existing files also
// by identity (hard links). Cost: a few system calls per name.
void checkdistinct(const std::string& op, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& outputs);

}  // namespace dozerur::engine
