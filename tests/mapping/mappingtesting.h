#pragma once
// Shared helpers of the mapping tests: a scratch directory that is also the
// working directory (the exchange files lie there), records made by text,
// and fake library operations that write chosen result files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/parameters.h"
#include "mapping/mappingexchange.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"
#include "records/read.h"
#include "support/scratchtest.h"

namespace lumoro::testing {

inline void writetext(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  ASSERT_TRUE(f.good()) << path;
}

class MappingTest : public ScratchTest {
 protected:
  MappingTest() : ScratchTest("lumoro-mapping") {}
  void SetUp() override {
    ScratchTest::SetUp();
    workinscratch();
  }

  // A target contig of one node over `text`.
  contig* target(const std::string& text, std::int64_t weight = 1) {
    node* n = nodes.make();
    n->sequence = text;
    n->weight = weight;
    return contigs.make(n);
  }
  std::vector<contig*> targets(const std::vector<std::string>& texts) {
    std::vector<contig*> pool;
    for (const auto& t : texts) pool.push_back(target(t));
    return pool;
  }
  std::vector<snode*> queries(const std::vector<std::string>& texts) {
    std::vector<snode*> pool;
    for (const auto& t : texts) pool.push_back(snodes.make(t));
    return pool;
  }

  // A six-file operation that records its arguments and what it was given
  // in files 1 and 2, then writes `results` (files 3 to 6; a missing entry
  // writes nothing for that file).
  mapoperation fake(std::vector<std::string> results) {
    return [this, results](std::int64_t k, std::int64_t p, dozerur::optint i,
                           const std::string& f1, const std::string& f2, const std::string& f3,
                           const std::string& f4, const std::string& f5, const std::string& f6,
                           dozerur::complementmode) {
      called.push_back({std::to_string(k), std::to_string(p), i ? std::to_string(*i) : "None",
                        f1, f2, f3, f4, f5, f6});
      file1 = readfile(f1);
      file2 = readfile(f2);
      const std::string out[] = {f3, f4, f5, f6};
      for (std::size_t n = 0; n < results.size() && n < 4; ++n) writetext(out[n], results[n]);
    };
  }
  transoperation faketrans(std::vector<std::string> results) {
    return [this, results](std::int64_t k, std::int64_t p, dozerur::optint i,
                           const std::string& f1, const std::string& f2, const std::string& f3,
                           const std::string& f4, const std::string& f5) {
      called.push_back({std::to_string(k), std::to_string(p), i ? std::to_string(*i) : "None",
                        f1, f2, f3, f4, f5});
      file1 = readfile(f1);
      file2 = readfile(f2);
      const std::string out[] = {f3, f4, f5};
      for (std::size_t n = 0; n < results.size() && n < 3; ++n) writetext(out[n], results[n]);
    };
  }

  // Each hit as "<target position>/<offset>/<orientation>", the target
  // found in `pool` ("?" for one outside it).
  static std::vector<std::string> hits(const contiginfo_t& info, const std::vector<contig*>& pool) {
    std::vector<std::string> got;
    for (const maphit& h : std::get<std::vector<maphit>>(info)) {
      std::string t = "?";
      for (std::size_t i = 0; i < pool.size(); ++i)
        if (contigref(pool[i]) == h.target) t = std::to_string(i);
      got.push_back(t + "/" + std::to_string(h.offset) + "/" + (h.orientation ? "1" : "0"));
    }
    return got;
  }

  arena<node> nodes;
  arena<snode> snodes;
  arena<contig> contigs;
  arena<sread> sreads;
  std::vector<std::vector<std::string>> called;
  std::string file1, file2;
};

}  // namespace lumoro::testing
