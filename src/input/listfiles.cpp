/*
 * Writes list files with one fopen, fwrite and fclose, and reads whole numbers one per line
 * through LineReader.
 */
#include "input/listfiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "control/texts.h"
#include "input/linereader.h"
#include "input/readtext.h"

namespace lumoro {

void writewholefile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw Error("cannot write " + shown(path) + ": " + std::strerror(errno));
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // errno is saved right after fwrite because fclose may change it; a short write reports this
  // saved error.
  const int werr = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    throw Error("cannot write " + shown(path) + ": " + std::strerror(written ? errno : werr));
  }
}

void writeint(const std::string& infile, const std::vector<std::int64_t>& intlist) {
  writelist(infile, intlist);
}

std::vector<std::int64_t> readint(const std::string& infile) {
  LineReader f(infile);
  std::vector<std::int64_t> numbers;
  std::string_view line;
  bool have;
  while ((have = f.next(line)) && !line.empty()) {
    const auto v = parsewhole(line);
    if (!v) {
      throw Error(shown(infile) + ": line " + std::to_string(f.lineno()) +
                  " is not a whole number: " + quotedinput(line));
    }
    numbers.push_back(*v);
  }
  // The last result of next() and the last line go to warnstopped, so it can tell a stop at an
  // empty line from the end of the file.
  warnstopped(f, have, line);
  return numbers;
}

}  // namespace lumoro
