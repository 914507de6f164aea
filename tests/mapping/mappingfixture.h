#pragma once
// Shared helpers of the mapping tests: a scratch directory that is also the
// working directory (the mapping's exchange files are named from outname in
// the working directory), one-node contigs by sequence, hand-made hits, and
// an alignment stand-in that records every call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "control/parameters.h"
#include "mapping/containment.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"
#include "records/reverse.h"
#include "support/scratchtest.h"
#include "support/testfiles.h"

namespace lumoro::testing {

// One alignment the test made: window, query letters, tolerance.
struct aligncall {
  std::string s1;
  std::string s2;
  std::int64_t maxd = 0;
  friend bool operator==(const aligncall&, const aligncall&) = default;
};

inline std::ostream& operator<<(std::ostream& o, const aligncall& c) {
  return o << "(" << c.s1 << ", " << c.s2 << ", " << c.maxd << ")";
}

class MappingTest : public ScratchTest {
 protected:
  MappingTest() : ScratchTest("lumoro-mapping") {}
  void SetUp() override {
    ScratchTest::SetUp();
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    params().k_mer = 5;
    params().m_mer = 3;
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    ScratchTest::TearDown();
  }

  contig* make(const std::string& sequence) { return contigs.make(nodes.make(sequence)); }

  static maphit hit(contig* target, std::int64_t offset, bool forward) {
    return maphit{contigref(target), offset, forward};
  }

  // Records every call; accepts when the two texts are equal letter for
  // letter, or differ in at most maxd places at equal length.
  aligner recorder() {
    return [this](std::string_view s1, std::string_view s2, std::int64_t maxd) {
      calls.push_back({std::string(s1), std::string(s2), maxd});
      if (s1.size() != s2.size()) return false;
      std::int64_t d = 0;
      for (std::size_t i = 0; i < s1.size(); ++i) d += s1[i] != s2[i];
      return d <= maxd;
    };
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  std::filesystem::path home_;
  arena<snode> nodes;
  arena<contig> contigs;
  std::vector<aligncall> calls;
};

}  // namespace lumoro::testing
