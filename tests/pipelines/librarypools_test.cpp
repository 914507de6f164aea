// The per-library lists of a list input: the read-to-node list cut into one
// slice per library, and each library's own reads turned as its estimation
// turned them while the combined lists stay as read.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "control/errors.h"
#include "control/parameters.h"
#include "pipelines/librarypools.h"
#include "pipelinetesting.h"
#include "records/arena.h"
#include "records/reverse.h"

namespace lumoro {
namespace {

using testing::PipelineTest;

class LibraryPools : public PipelineTest {
 protected:
  nodepool_t matepool(std::size_t entries) {
    nodepool_t m;
    for (std::size_t i = 0; i < entries; ++i) m.push_back(slots.make());
    return m;
  }
  arena<nodeslot> slots;
};

TEST_F(LibraryPools, SlicesTileTheReadToNodeListInLibraryOrder) {
  struct Case {
    std::vector<std::size_t> reads;                           // reads per library
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // [from, to) of each slice
  };
  for (const Case& c : {Case{{8, 12, 4}, {{0, 16}, {16, 40}, {40, 48}}},
                        Case{{0, 6}, {{0, 0}, {0, 12}}}, Case{{6, 0}, {{0, 12}, {12, 12}}}}) {
    std::size_t total = 0;
    for (std::size_t r : c.reads) total += 2 * r;
    nodepool_t m = matepool(total);
    std::vector<nodepool_t> slices = libraryslices(m, c.reads);
    ASSERT_EQ(slices.size(), c.spans.size());
    for (std::size_t i = 0; i < slices.size(); ++i) {
      const auto [from, to] = c.spans[i];
      ASSERT_EQ(slices[i].size(), to - from) << "library " << i;
      for (std::size_t j = 0; j < slices[i].size(); ++j)
        EXPECT_EQ(slices[i][j], m[from + j]) << "library " << i << " entry " << j;
    }
  }

  // A slice is a list of its own over the shared slots.
  nodepool_t m = matepool(48);
  std::vector<nodepool_t> slices = libraryslices(m, {8, 12, 4});
  std::swap(slices[1][0], slices[1][1]);
  EXPECT_EQ(slices[1][0], m[17]);
  EXPECT_EQ(slices[1][1], m[16]);
  m[20]->weight = 9;
  EXPECT_EQ(slices[1][4]->weight, 9);

  // Fewer entries than two per read: no slice reads past the list.
  EXPECT_THROW(libraryslices(matepool(10), {2, 4}), Error);
}

TEST_F(LibraryPools, OwnReadsAreTurnedPerLibraryAndParity) {
  // Two paired libraries of two pairs each; library 0's estimation turns its
  // first reads, library 1's its second reads.
  const std::string a = genome.substr(0, 20), b = genome.substr(100, 20), c = genome.substr(200, 20),
                    d = genome.substr(300, 20), e = genome.substr(400, 20),
                    f = genome.substr(500, 20), g = genome.substr(30, 20), h = genome.substr(130, 20);
  ReadPool readpool{a, b, c, d, e, f, g, h};
  nodepool_t m = matepool(16);
  contigpool_t pool;
  pipelinesteps steps;
  steps.ssetnodeinfo = [](contigpool_t p) { return p; };
  int library = 0;
  steps.estimateinsertsize = [&](const contigpool_t&, nodepool_t& pairs,
                                 ReadPool& reads) -> std::optional<std::int64_t> {
    const std::size_t parity = library++ == 0 ? 0 : 1;
    for (std::size_t r = parity; r < reads.size(); r += 2) {
      reads.overwrite(r, getreverse(reads[r]));
      std::swap(pairs[2 * r], pairs[2 * r + 1]);
    }
    return 300;
  };
  ValueList i1{std::string("x_1.fq"), std::string("y_1.fq")};
  ValueList i2{std::string("x_2.fq"), std::string("y_2.fq")};
  librarypools pools = libraryblock(i1, i2, pool, m, readpool, {4, 4}, steps);
  EXPECT_EQ(pools.turned, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
  EXPECT_EQ(readpool[0], a) << "the combined pool keeps the reads as read";
  EXPECT_EQ(pools.nodepoollist[0][0], m[1]);
  EXPECT_EQ(pools.nodepoollist[1][2], m[11]);

  libraryreadlists(pools, readpool, {4, 4});
  ASSERT_EQ(pools.readpoollist.size(), 2u);
  const std::vector<std::string> want0{getreverse(a), b, getreverse(c), d};
  const std::vector<std::string> want1{e, getreverse(f), g, getreverse(h)};
  for (std::size_t r = 0; r < 4; ++r) {
    EXPECT_EQ(pools.readpoollist[0][r], want0[r]) << "library 0 read " << r;
    EXPECT_EQ(pools.readpoollist[1][r], want1[r]) << "library 1 read " << r;
  }
  EXPECT_TRUE(readpool.empty());
}

}  // namespace
}  // namespace lumoro
