#pragma once
// Shared helpers of the graph tests: a scratch directory per test, small file
// helpers and a captured console.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "control/output.h"
#include "control/parameters.h"
#include "support/testfiles.h"

namespace lumoro::testing {

inline void writefile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  ASSERT_TRUE(f.good()) << path;
}

// A fresh scratch directory and default parameters for each test; the
// console goes to a temporary file so that tests can read what was shown.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params().reset();
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("lumoro-graph-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
            info->name());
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
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string dir() const { return dir_.string() + "/"; }
  // Everything shown on the console so far.
  std::string console() { return contents(console_); }
  // Everything written to the progress log so far.
  std::string log() { return contents(log_); }
  static std::string contents(std::FILE* f) { return readall(f); }

  std::filesystem::path dir_;
  std::FILE* console_ = nullptr;
  std::FILE* log_ = nullptr;
};

}  // namespace lumoro::testing
