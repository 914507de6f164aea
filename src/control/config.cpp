#include "control/config.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "control/texts.h"
#include "control/usage.h"

namespace lumoro {

namespace {

// Inputs such as /dev/zero or a pipe that never sends a line end would be
// read without bound: a line longer than this is an input error.
constexpr std::size_t longestline = std::size_t{64} << 10;
// A pipe of short lines (`yes -- -ml=200`) passes the line bound and would
// grow the word list without end: the file as a whole is bounded too. A
// real configuration file is a few hundred bytes, while each two-byte line
// "=" gives two words of some 32 bytes each, copied as the argument list
// passes on: the bound keeps that to tens of megabytes.
constexpr std::uint64_t largestfile = std::uint64_t{1} << 20;

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Opens the file, or gives the reason it cannot be opened.
FilePtr openconfig(const std::string& name, std::string& why) {
  FilePtr f(nullptr, std::fclose);
  if (name.find('\0') != std::string::npos) {
    why = "the name holds a NUL character";
    return f;
  }
  errno = 0;
  f.reset(std::fopen(name.c_str(), "rb"));
  if (!f) why = std::strerror(errno);
  return f;
}

// The words of one line: its CR LF line end removed when `ended` (a last
// line without a line end keeps its characters), spaces deleted, empty lines
// and comments skipped, the parts before the first "=" and between the first
// and the second kept.
void addline(std::string& line, bool ended, const std::string& name, std::size_t lineno,
             std::vector<std::string>& words) {
  if (ended && !line.empty() && line.back() == '\r') line.pop_back();
  line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
  if (line.empty() || line[0] == '#') return;
  auto eq = line.find('=');
  if (eq == std::string::npos)
    inputerror("Configuration file " + shown(name) + ", line " + std::to_string(lineno) +
               ": no \"=\" between option and value.");
  auto eq2 = line.find('=', eq + 1);
  words.push_back(line.substr(0, eq));
  words.push_back(line.substr(eq + 1, eq2 == std::string::npos ? std::string::npos : eq2 - eq - 1));
}

}  // namespace

std::vector<std::string> setconfig(std::vector<std::string> arg) {
  auto at = std::find(arg.begin(), arg.end(), "config");
  if (at == arg.end()) return arg;
  auto p = static_cast<std::size_t>(at - arg.begin());
  if (p + 1 >= arg.size()) inputerror("The word config needs the name of a configuration file.");
  std::string name = arg[p + 1];
  arg.erase(arg.begin() + static_cast<std::ptrdiff_t>(p),
            arg.begin() + static_cast<std::ptrdiff_t>(p + 2));

  std::string why;
  FilePtr f = openconfig(name, why);
  if (!f) inputerror("Cannot read the configuration file " + shown(name) + ": " + why + ".");

  // Read as a stream, line by line, so that a named pipe works and no line
  // is held beyond its bound.
  std::vector<std::string> words;
  std::string line;
  std::size_t lineno = 1;
  std::uint64_t total = 0;
  char buf[65536];
  for (;;) {
    errno = 0;
    const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
    if (n == 0) {
      // A directory opens but does not read.
      if (std::ferror(f.get()))
        inputerror("Cannot read the configuration file " + shown(name) + ": " +
                   (errno ? std::strerror(errno) : "read error") + ".");
      break;
    }
    total += n;
    if (total > largestfile)
      inputerror("Configuration file " + shown(name) + ": larger than " +
                 std::to_string(largestfile) + " bytes (1 MiB).");
    std::size_t from = 0;
    while (from < n) {
      const char* lf = static_cast<const char*>(std::memchr(buf + from, '\n', n - from));
      const std::size_t to = lf ? static_cast<std::size_t>(lf - buf) : n;
      if (line.size() + (to - from) > longestline)
        inputerror("Configuration file " + shown(name) + ", line " + std::to_string(lineno) +
                   ": longer than " + std::to_string(longestline) + " bytes.");
      line.append(buf + from, to - from);
      if (!lf) break;
      addline(line, true, name, lineno, words);
      line.clear();
      ++lineno;
      from = to + 1;
    }
  }
  addline(line, false, name, lineno, words);
  arg.insert(arg.begin() + static_cast<std::ptrdiff_t>(p), words.begin(), words.end());
  return arg;
}

}  // namespace lumoro
