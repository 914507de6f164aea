#pragma once
// A test with default parameters, a fresh scratch directory of its own, and
// the console and progress log captured so that the lines a step prints can
// be checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "control/output.h"
#include "control/parameters.h"
#include "support/testfiles.h"

namespace lumoro::testing {

class ScratchTest : public ::testing::Test {
 protected:
  explicit ScratchTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    params().reset();
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() /
           (prefix_ + "-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    console_ = std::tmpfile();
    log_ = std::tmpfile();
    out().setconsole(console_);
    out().attachlog(log_, "progress log");
  }
  void TearDown() override {
    if (!home_.empty()) std::filesystem::current_path(home_);
    out().detachlog();
    out().setconsole(stdout);
    if (console_) std::fclose(console_);
    if (log_) std::fclose(log_);
    std::filesystem::remove_all(dir_);
  }
  // Makes the scratch directory the working directory until the test ends,
  // for steps whose files lie in the working directory.
  void workinscratch() {
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string dir() const { return dir_.string() + "/"; }
  // Everything shown on the console so far.
  std::string console() { return readall(console_); }
  // Everything written to the progress log so far.
  std::string log() { return readall(log_); }
  static std::string contents(std::FILE* f) { return readall(f); }

  std::string prefix_;
  std::filesystem::path dir_;
  std::filesystem::path home_;
  std::FILE* console_ = nullptr;
  std::FILE* log_ = nullptr;
};

}  // namespace lumoro::testing
