#pragma once
// Whole runs of the built binary on one small simulated paired library (a
// 7 kb genome at about 30x): each test makes folders holding the two mate
// files, r_1.fq and r_2.fq, and runs the program in them.
#include <filesystem>
#include <string>
#include <vector>

#include "support/runprogram.h"
#include "support/sequences.h"
#include "support/tempdirtest.h"
#include "support/testfiles.h"

namespace lumoro::testing {

class PairedRunTest : public TempDirTest {
 protected:
  using TempDirTest::TempDirTest;
  void SetUp() override {
    TempDirTest::SetUp();
    const auto lib = simulatepairs(7, 4000, 600, false);
    mate1_ = lib.mate1;
    mate2_ = lib.mate2;
  }

  // A fresh folder holding the two mate files.
  std::filesystem::path folder(const std::string& name) {
    std::filesystem::path d = dir_ / name;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    writefile(d / "r_1.fq", mate1_);
    writefile(d / "r_2.fq", mate2_);
    return d;
  }

  // The words of a paired run at -k 31 on the folder's two mate files,
  // `extra` after them.
  static std::vector<std::string> pairedargs(std::vector<std::string> extra = {}) {
    std::vector<std::string> a{"-k", "31", "-i1", "r_1.fq", "-i2", "r_2.fq"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }

  Outcome run(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    return runbinary(dir, dir_ / "capture", args);
  }

  std::string mate1_, mate2_;
};

}  // namespace lumoro::testing
