#pragma once
// Line-by-line reading of a read or list file through one large buffer: each
// line comes back as a view into the buffer, without its line end, so that
// a reader copies only the letters it keeps.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumoro {

class LineReader {
 public:
  // Opens `path` for reading; a file that cannot be opened is an Error
  // naming it.
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without the line end it actually has (LF or CR LF); a last
  // line without a line end keeps all its characters. The view stays valid
  // until the next call. False at the end of the file (line set empty).
  bool next(std::string_view& line);
  // Steps over one line; false at the end of the file.
  bool skip() {
    std::string_view ignored;
    return next(ignored);
  }
  // Reads on to the end of the file; true when what was left holds a byte
  // other than a line end (LF or CR). Afterwards next() finds the end.
  // Linear in the rest of the file, one buffer at a time.
  bool restholdsdata();
  // Number of lines returned so far (the line number of the last one).
  std::uint64_t lineno() const { return lineno_; }
  const std::string& path() const { return path_; }

 private:
  // Reads more of the file behind the unread rest; false when nothing more
  // could be read (end of file).
  bool refill();

  std::string path_;
  int fd_ = -1;
  std::unique_ptr<char[]> buf_;
  std::size_t cap_ = 0;
  std::size_t pos_ = 0;      // start of the unread rest
  std::size_t end_ = 0;      // end of the data in the buffer
  std::size_t scanned_ = 0;  // data from pos_ up to here holds no LF
  bool eof_ = false;
  std::uint64_t lineno_ = 0;
};

}  // namespace lumoro
