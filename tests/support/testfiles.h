#pragma once
// Reading back what a test made the program write, shared by every test folder.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/output.h"

namespace lumoro::testing {

// Everything written to an open temporary file so far; the position is left
// at the end, so that later writes append.
inline std::string readall(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fseek(f, 0, SEEK_END);
  return s;
}

// Makes or empties the file and writes `text` into it, byte for byte; a
// write that fails ends the test with the path.
inline void writefile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << text;
  f.close();
  if (!f) throw std::runtime_error("cannot write " + p.string());
}

// The whole content of a file, byte for byte.
inline std::string readfile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names in a directory, sorted.
inline std::vector<std::string> listnames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The sequences of a FASTA file, one per record, its lines joined (CR LF or
// LF line ends; blank lines skipped).
inline std::vector<std::string> fastasequences(const std::filesystem::path& p) {
  std::vector<std::string> seqs;
  std::ifstream in(p, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '>')
      seqs.emplace_back();
    else if (!seqs.empty())
      seqs.back() += line;
  }
  return seqs;
}

// Sends the console of the output object into a temporary file while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture() : file_(std::tmpfile()) { out().setconsole(file_); }
  ~ConsoleCapture() {
    out().setconsole(stdout);
    std::fclose(file_);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  std::string text() { return readall(file_); }

 private:
  std::FILE* file_;
};

}  // namespace lumoro::testing
