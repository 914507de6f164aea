#pragma once
// Helpers of the containment tests on top of the mapping tests' scratch
// directory: one-node contigs by sequence, hand-made hits, and an alignment
// stand-in that records every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "control/parameters.h"
#include "mapping/containment.h"
#include "mappingtesting.h"
#include "records/contig.h"
#include "records/node.h"
#include "support/sequences.h"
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

class ContainmentTest : public MappingTest {
 protected:
  void SetUp() override {
    MappingTest::SetUp();
    params().k_mer = 5;
    params().m_mer = 3;
  }

  // A contig of one sequence node, as the tools make them from FASTA files.
  contig* make(const std::string& sequence) { return contigs.make(snodes.make(sequence)); }

  static maphit hit(contig* target, std::int64_t offset, bool forward) {
    return maphit{contigref(target), offset, forward};
  }

  // Records every call; accepts when the two texts have one length and
  // differ in at most maxd places.
  aligner recorder() {
    return [this](std::string_view s1, std::string_view s2, std::int64_t maxd) {
      calls.push_back({std::string(s1), std::string(s2), maxd});
      if (s1.size() != s2.size()) return false;
      std::int64_t d = 0;
      for (std::size_t i = 0; i < s1.size(); ++i) d += s1[i] != s2[i];
      return d <= maxd;
    };
  }

  void write(const std::string& name, const std::string& text) { writetext(path(name), text); }

  std::vector<aligncall> calls;
};

}  // namespace lumoro::testing
