#pragma once
// Helpers for the run-control tests: a scratch directory, a captured
// console, and reading a whole file.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/output.h"
#include "control/parameters.h"
#include "support/testfiles.h"

namespace lumoro::testing {

// A fresh directory that is also the working directory while it lives.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lumoro-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  // File names in the directory, sorted.
  std::vector<std::string> list(const std::filesystem::path& sub = ".") const { return listnames(path_ / sub); }

 private:
  std::filesystem::path path_, old_;
};

inline std::string fixture(const std::string& name) {
  return readfile(std::filesystem::path(LUMORO_TEST_DATA) / "control" / name);
}

}  // namespace lumoro::testing
