#pragma once
// Shared helpers of the read-input tests: a scratch directory per test in
// which the tests write their own small files, default parameters, and the
// progress log and console captured so that their lines can be checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/output.h"
#include "control/parameters.h"
#include "support/testfiles.h"
#include "input/readpool.h"

namespace lumoro::testing {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params().reset();
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() /
           ("lumoro-input-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    console_ = std::tmpfile();
    log_ = std::tmpfile();
    out().setconsole(console_);
    out().attachlog(log_, "progress log");
  }
  void TearDown() override {
    out().detachlog();
    out().setconsole(stdout);
    if (console_) std::fclose(console_);
    if (log_) std::fclose(log_);
    std::filesystem::remove_all(dir_);
  }

  // Writes `text` byte for byte into a file of the scratch directory and
  // returns its path.
  std::string file(const std::string& name, const std::string& text) {
    const std::string p = path(name);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
    EXPECT_TRUE(f.good()) << p;
    return p;
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string readback(const std::string& p) { return readfile(p); }

  // Everything written to the progress log (the current output) so far.
  std::string log() { return contents(log_); }
  std::string console() { return contents(console_); }
  static std::string contents(std::FILE* f) { return readall(f); }

  std::filesystem::path dir_;
  std::FILE* console_ = nullptr;
  std::FILE* log_ = nullptr;
};

inline std::vector<std::string> strings(const ReadPool& pool) { return pool.tostrings(); }

// Lines joined with `end` after each; the last one without it when `lastend`
// is false.
inline std::string joinlines(const std::vector<std::string>& lines, const std::string& end,
                             bool lastend = true) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || lastend) text += end;
  }
  return text;
}

}  // namespace lumoro::testing
