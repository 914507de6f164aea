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
#include "support/scratchtest.h"
#include "input/readpool.h"

namespace lumoro::testing {

class InputTest : public ScratchTest {
 protected:
  InputTest() : ScratchTest("lumoro-input") {}
  void SetUp() override {
    ScratchTest::SetUp();
    errors_ = std::tmpfile();
    out().seterrors(errors_);
  }
  void TearDown() override {
    out().seterrors(stderr);
    if (errors_) std::fclose(errors_);
    ScratchTest::TearDown();
  }
  // Everything the readers warned on standard error so far.
  std::string warnings() { return readall(errors_); }
  std::FILE* errors_ = nullptr;

  // Writes `text` byte for byte into a file of the scratch directory and
  // returns its path.
  std::string file(const std::string& name, const std::string& text) {
    const std::string p = path(name);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
    EXPECT_TRUE(f.good()) << p;
    return p;
  }
  static std::string readback(const std::string& p) { return readfile(p); }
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
