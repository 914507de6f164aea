#include "pairs/scaffolding.h"

#include <gtest/gtest.h>

#include "control/errors.h"
#include "pairs/scaffoldfixture.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

// A genome G of 3100 letters: A = G[0, 1000), B = G[961, 2000) (overlapping
// A by k_mer - 1), C = G[2100, 3100). Insert size 1500.
class ScaffoldingTest : public ScaffoldTest {
 protected:
  void SetUp() override {
    ScaffoldTest::SetUp();
    nodepool.clear(), reads.clear();
    genome = letters(3100);
    A = place(make("A", genome.substr(0, 1000)));
    B = place(make("B", genome.substr(961, 1039)));
    C = place(make("C", genome.substr(2100, 1000)));
    pool = {A, B, C};
  }
  // The contig and node index of the k-mer at genome position g.
  std::pair<scontig*, std::int64_t> at(std::int64_t g) {
    if (g + 40 <= 1000) return {A, g};
    if (g >= 961 && g + 40 <= 2000) return {B, g - 961};
    return {C, g - 2100};
  }
  // A forward pair of 100-letter reads at g1 and g2.
  void genomepair(std::int64_t g1, std::int64_t g2) {
    for (std::int64_t g : {g1, g1 + 60, g2, g2 + 60}) {
      auto [c, i] = at(g);
      nodepool.push_back((*c->nodelist)[static_cast<std::size_t>(i)]);
    }
    reads.push_back(genome.substr(static_cast<std::size_t>(g1), 100));
    reads.push_back(genome.substr(static_cast<std::size_t>(g2), 100));
  }
  // Pairs that join A and B (true insert 1500), and pairs whose first read
  // spans A and B (so they count only once A and B are one contig) with
  // their mates on C.
  void library() {
    for (int i = 0; i < 3; ++i) genomepair(100 + i, 1500 + i);
    for (int i = 0; i < 3; ++i) genomepair(940 - i, 2340 - i);
  }
  std::string scaffold() const {
    return genome.substr(0, 2000) + std::string(100, 'N') + genome.substr(2100);
  }
  std::string genome;
  scontig* A = nullptr;
  scontig* B = nullptr;
  scontig* C = nullptr;
  std::vector<scontig*> pool;
};

TEST_F(ScaffoldingTest, GreedyRoundsGoOnWhileTheCountFalls) {
  library();
  const ReadPool rp = readpool();
  Capture capture;
  auto result = matepair(pool, nodepool, rp, 1500, 300.0);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0], A);
  EXPECT_EQ(A->sequence, scaffold());
  EXPECT_EQ(A->reverse, getreverse(scaffold()));
  EXPECT_EQ(A->nodelist->size(), scaffold().size() - 39);
  EXPECT_FALSE(A->fresh || B->fresh || C->fresh);
  EXPECT_EQ(capture.text(),
            "s_number 1\nremove transitive method: removetransitiveandconflict\nround: 2\n");
  // A second call (the next library) names the same filter.
  Capture again;
  result = matepair(result, nodepool, rp, 1500, 300.0);
  EXPECT_EQ(again.text(),
            "s_number 1\nremove transitive method: removetransitiveandconflict\nround: 0\n");
}

TEST_F(ScaffoldingTest, ProgressiveRoundsJoinTheSameWay) {
  library();
  const ReadPool rp = readpool();
  Capture capture;
  auto result = matepair_p(pool, nodepool, rp, 1500, 300.0);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(A->sequence, scaffold());
  const std::string log = capture.text();
  EXPECT_EQ(log.rfind("s_number 1\ntrace:\n", 0), 0u);
  EXPECT_NE(log.find("round: 2\n"), std::string::npos);
  EXPECT_EQ(log.find("remove transitive method:"), std::string::npos);
  EXPECT_EQ(A->id, 0);
}

TEST_F(ScaffoldingTest, TooLittleSupportJoinsNothingInOneRound) {
  library();
  params().s_number = 4;
  const ReadPool rp = readpool();
  Capture capture;
  auto result = matepair(pool, nodepool, rp, 1500, 300.0);
  EXPECT_EQ(order(result), "ABC");
  EXPECT_NE(capture.text().find("round: 0\n"), std::string::npos);
  for (auto* c : result) EXPECT_FALSE(c->fresh);
  std::vector<scontig*> empty;
  EXPECT_TRUE(matepair(empty, {}, ReadPool(), 1500, 300.0).empty());
  EXPECT_TRUE(matepair_p(empty, {}, ReadPool(), 1500, 300.0).empty());
}

TEST_F(ScaffoldingTest, EveryNamedFilterServesAndAnUnknownNameStops) {
  for (const char* name : {"removetransitive", "removetransitiveconflict", "removetransitiveconflictcond"}) {
    SCOPED_TRACE(name);
    SetUp();
    library();
    params().removetransitivemethod = name;
    params().insertsize = 1500;
    const ReadPool rp = readpool();
    Capture capture;
    EXPECT_EQ(matepair(pool, nodepool, rp, 1500, 300.0).size(), 1u);
    EXPECT_NE(capture.text().find(std::string("method: ") + name + "\n"), std::string::npos);
  }
  SetUp();
  library();
  params().removetransitivemethod = "removeeverything";
  const ReadPool rp = readpool();
  Capture capture;
  try {
    matepair(pool, nodepool, rp, 1500, 300.0);
    FAIL() << "an unknown filter name was accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("removeeverything"), std::string::npos);
  }
  EXPECT_TRUE(A->next.empty() && A->nextdistance.isnone());  // no round ran
}

// The slim pass measures between the reads' inner ends: X of 1000 letters,
// Y of 800, insert size 500, five pairs per case (c_number 5).
TEST_F(ScaffoldTest, SlimGreedyPassEstimatesFromTheInnerEnds) {
  struct row {
    const char* name;
    std::int64_t a, b, c, d;
    bool atend;            // X grows at its end (else at its start)
    std::int64_t distance;  // 1 + insertsize - span
    bool reversed;         // Y joins reverse-complemented
  };
  const std::vector<row> rows = {
      {"forward / forward", 850, 910, 100, 160, true, 350, false},
      {"forward / reverse", 850, 910, 700, 640, true, 390, true},
      {"reverse / reverse", 160, 100, 700, 640, false, 340, false},
      {"reverse / forward", 160, 100, 100, 160, false, 300, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    scontig* x = contigof("X", 1000);
    scontig* y = contigof("Y", 800);
    const std::string xs = x->sequence.str();
    const std::string ys = r.reversed ? y->reverse.str() : y->sequence.str();
    nodepool.clear(), reads.clear();
    for (int i = 0; i < 5; ++i) pair(x, r.a, r.b, y, r.c, r.d);
    pair(x, 100, 160, x, 900, 960);  // both reads on X: never used
    params().insertsize = 500;
    const ReadPool rp = readpool();
    Capture capture;
    auto result = greedymatepair_s({x, y}, nodepool, rp);
    ASSERT_EQ(result.size(), 1u);
    const std::string gap(static_cast<std::size_t>(r.distance - 40), 'N');
    EXPECT_EQ(x->sequence, r.atend ? xs + gap + ys : ys + gap + xs);
    EXPECT_EQ(capture.text().substr(0, 50), "adjust: 0\ninsertsize: 500\nnew insertsize: 500\n");
  }
  params().insertsize = ValueList{500, 300};
  scontig* x = contigof("X", 1000);
  EXPECT_THROW(greedymatepair_s({x}, {}, ReadPool()), Error);
  params().insertsize = 500;
  params().removetransitivemethod = "none";
  EXPECT_THROW(greedymatepair_s({x}, {}, ReadPool()), Error);
}

}  // namespace
}  // namespace lumoro::testing
