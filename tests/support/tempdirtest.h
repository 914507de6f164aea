#pragma once
// A test that runs built programs in a fresh directory of its own, made
// under the system's temporary folder and removed with all it holds when the
// test ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>

namespace lumoro::testing {

class TempDirTest : public ::testing::Test {
 protected:
  // `prefix` starts the directory's name, e.g. "lumoro-e2e".
  explicit TempDirTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix_ + "-XXXXXX")).string();
    dir_ = mkdtemp(tmpl.data());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string prefix_;
  std::filesystem::path dir_;
};

}  // namespace lumoro::testing
