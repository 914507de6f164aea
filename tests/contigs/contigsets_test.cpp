#include "contigs/contigsets.h"

#include <gtest/gtest.h>

#include "contigs/contigsetfixture.h"
#include "contigs/poolupkeep.h"
#include "control/errors.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro::testing {
namespace {

class ContigSetsTest : public ContigSetTest {
 protected:
  // An unlinked contig under 100 letters, a long one, and two linked ones
  // that the second set's prune merges (k_mer 9: 120, 40 + 40 - 8 letters).
  std::vector<scontig*> smallpool(std::int64_t weakweight = 1) {
    scontig* isolated = make(50, 10);
    scontig* longone = make(120, 10);
    scontig* p = make(40, 10);
    scontig* q = make(40, 10);
    weak = make(120, weakweight);
    linknext(p, q, true);
    return {isolated, longone, p, q, weak};
  }
  scontig* weak = nullptr;
};

TEST_F(ContigSetsTest, FiveSetsWithTheirLogAndConsoleLines) {
  auto pool = assemblecontig1(smallpool(), nodepool);
  EXPECT_EQ(lengths(pool), (std::vector<std::size_t>{72, 120, 120}));
  const std::string log = this->log();
  EXPECT_TRUE(inorder(log, {"homogeneous parameter: -0.8", "rlparameter 0.0", "rwparameter 0.0",
                            "initial contig set:", "first contig set:contig length constrain =100",
                            "second contig set: contig weight constrain",
                            "fourth contig set: link multidistance 4 at least 5",
                            "fifth contig set: imerconstrain"}))
      << log;
  EXPECT_EQ(log.find("third contig set"), std::string::npos);
  // Paths after the first set (the 50-letter contig gone), then after the
  // second (P and Q merged).
  EXPECT_EQ(console(),
            "Trim low-frequency edges.\nnodes: 288\npaths: 4\n"
            "Prune tips, bubbles, and erroneous connections.\nnodes: 288\npaths: 3\n");
}

// The fifth set keeps contigs of at least k_mer + i_mer - 1 letters (12 with
// k_mer 9 and i_mer 4). The short ones close on themselves (linked at both
// ends to themselves), so that no earlier set drops or merges them.
TEST_F(ContigSetsTest, FifthSetLengthBound) {
  struct Case {
    std::size_t length;
    bool kept;
  } cases[] = {{12, true}, {11, false}, {13, true}};
  for (const auto& c : cases) {
    auto pool = smallpool();
    scontig* ring = make(c.length, 10);
    linknext(ring, ring, true);
    pool.push_back(ring);
    pool = assemblecontig1(pool, nodepool);
    EXPECT_EQ(std::find(pool.begin(), pool.end(), ring) != pool.end(), c.kept) << c.length;
  }
}

TEST_F(ContigSetsTest, TipsSetRunsOnlyWithTips) {
  params().tips = 1;
  assemblecontig1(smallpool(), nodepool);
  EXPECT_TRUE(inorder(log(), {"second contig set: contig weight constrain",
                              "third contig set: remove tips, bubbles, and erroneous connections",
                              "fourth contig set: link multidistance 4 at least 5"}));
  EXPECT_TRUE(inorder(console(), {"Trim low-frequency edges.", "Prune tips, bubbles, and erroneous connections."}));
}

// The default homogeneousparameter (-0.8) makes the weight bounds negative:
// a contig of weight 0 stays. -1 becomes 1.0 for the rest of the run, and the
// bound min(idealnumber * 0.6, w * 0.5) = min(3, 8 * 0.5) removes it.
TEST_F(ContigSetsTest, HomogeneousParameterDecidesTheWeightBounds) {
  struct Case {
    Value hp;
    const char* line;
    bool weakstays;
    double after;
  } cases[] = {{Value(-0.8), "homogeneous parameter: -0.8", true, -0.8},
               {Value(-1), "homogeneous parameter: 1.0", false, 1.0},
               {Value(-1.0), "homogeneous parameter: 1.0", false, 1.0},
               {Value(1), "homogeneous parameter: 1", false, 1.0}};
  for (const auto& c : cases) {
    params().homogeneousparameter = c.hp;
    auto pool = assemblecontig1(smallpool(0), nodepool);
    EXPECT_EQ(std::find(pool.begin(), pool.end(), weak) != pool.end(), c.weakstays) << c.line;
    EXPECT_NE(log().find(std::string(c.line) + "\n"), std::string::npos) << c.line;
    EXPECT_EQ(params().homogeneousparameter.asreal(), c.after);
  }
}

// min(idealnumber * f1, w * f2) * homogeneousparameter: with 1.0, idealnumber
// 10 and w 13 the second set's bound is min(6.0, 6.5) and the fifth set's
// min(8.0, 7.8).
TEST_F(ContigSetsTest, WeightBoundOfASet) {
  struct Case {
    Value hp, idealnumber, w;
    double f1, f2, want;
  } cases[] = {
      {Value(1.0), Value(10), Value(13), 0.6, 0.5, 6.0},
      {Value(1.0), Value(10), Value(13), 0.8, 0.6, 7.8},
      {Value(0.4), Value(10), Value(13), 0.8, 0.6, 7.8 * 0.4},
      {Value(-0.8), Value(5), Value(0), 0.6, 0.5, -0.0},
      {Value(1.0), Value(10.5), Value(4), 0.6, 0.5, 2.0},
  };
  for (const auto& c : cases) {
    params().homogeneousparameter = c.hp;
    params().idealnumber = c.idealnumber;
    EXPECT_DOUBLE_EQ(contigsetweightbound(c.f1, c.f2, c.w), c.want) << c.f1 << " " << totext(c.w);
  }
}

// Reference mapping runs after every contig set when the driver read a
// reference set with at least one record; a reference file without records
// maps nothing, `reference` set or not. The mapping's exchange files are
// named in the working directory: work in the scratch directory.
TEST_F(ContigSetsTest, ReferenceMappingAfterEverySetWithReferenceContigs) {
  workinscratch();
  params().reference = Value("reference.fa");
  assemblecontig1(smallpool(), nodepool, {});
  EXPECT_EQ(log().find("coverage:"), std::string::npos);

  std::vector<scontig*> pool = smallpool();
  arena<snode> refnodes;
  arena<contig> refs;
  contig* ref = refs.make(refnodes.make(pool[1]->sequence.str()));
  assemblecontig1(pool, nodepool, {ref});
  const std::string text = log();
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = text.find("120 0 120\nmapped contig:\n", at)) != std::string::npos; ++at)
    ++lines;
  EXPECT_EQ(lines, 5u) << text;
  EXPECT_TRUE(inorder(text, {"first contig set:contig length constrain =100", "coverage: 120 / 120 = 1.0",
                             "second contig set: contig weight constrain", "coverage: 120 / 120 = 1.0",
                             "coverage: 120 / 120 = 1.0", "fourth contig set: link multidistance 4 at least 5",
                             "coverage: 120 / 120 = 1.0", "fifth contig set: imerconstrain",
                             "coverage: 120 / 120 = 1.0"}))
      << text;
}

TEST_F(ContigSetsTest, UnsetSeedLengthIsAClearError) {
  params().i_mer = Value();
  EXPECT_THROW(assemblecontig1(smallpool(), nodepool), Error);
  EXPECT_EQ(log(), "");
}

TEST_F(ContigSetsTest, IsolatedFilterBounds) {
  scontig* linked99 = make(99);
  scontig* lonely99 = make(99);
  scontig* lonely100 = make(100);
  scontig* other = make(30);
  linkpre(linked99, other, true);
  auto kept = isolatedfilter({linked99, lonely99, lonely100, other}, 100);
  EXPECT_EQ(kept, (std::vector<scontig*>{linked99, lonely100, other}));
}

// A (60) has successors B (60) and S (30, between A and C); C (60) has
// predecessors S and D (60). S survives the tip and weight filters (linked
// at both sides, weight 5 >= idealnumber * 0.6) and goes at the final length
// filter; its links are cut, and A-B and D-C merge.
TEST_F(ContigSetsTest, FinalPassWritesTheContigFile) {
  params().minlen = 50;
  params().outname = path("run");
  scontig* a = make(60);
  scontig* b = make(60);
  scontig* s = make(30, 5);
  scontig* c = make(60);
  scontig* d = make(60);
  linknext(a, b, true);
  linknext(a, s, true);
  linknext(s, c, true);
  linknext(d, c, true);
  const std::string ab = a->sequence.str() + b->sequence.substr(8);
  auto pool = postprocessingcontig({a, b, s, c, d});
  ASSERT_EQ(pool.size(), 2u);
  EXPECT_EQ(pool[0]->sequence.view(), ab);
  EXPECT_EQ(pool[0]->id, 1);
  EXPECT_EQ(pool[1]->id, 2);
  const std::string file = readfile(path("run_contig.fasta"));
  EXPECT_EQ(file.substr(0, file.find("\r\n")), ">id 1 length 112 coverage 1 p n");
  EXPECT_NE(file.find(">id 2 length 112 coverage 1 p n\r\n"), std::string::npos);
  EXPECT_TRUE(inorder(log(), {"final contig set:", "finalcontig set:"}));
  EXPECT_NE(log().find("finalcontig set:\n>id 1 length 112"), std::string::npos);
  EXPECT_EQ(console().rfind("Finish clean graph.\nContig set:\nnodes: 208\ntotal length: 224\n", 0), 0u);
}

TEST_F(ContigSetsTest, FinalPassOfShortContigsOnly) {
  params().outname = path("run");
  auto pool = postprocessingcontig(std::vector<scontig*>{make(60), make(199)});
  EXPECT_TRUE(pool.empty());
  EXPECT_EQ(readfile(path("run_contig.fasta")), "\r\n");
  EXPECT_EQ(console(), "Finish clean graph.\nContig set:\nnodes: 0\nno contig\n");
}

// The final length filter marks every contig not fresh first: a dropped
// contig left fresh by earlier steps still loses its links at the prune.
TEST_F(ContigSetsTest, DroppedContigLosesItsLinksEvenWhenFresh) {
  scontig* a = make(60);
  scontig* b = make(60);
  scontig* s = make(30);
  linknext(a, s, true);
  linknext(a, b, true);
  for (auto* x : {a, b, s}) x->fresh = true;
  auto pool = prunecontig(finallengthfilter({a, b, s}, 50));
  ASSERT_EQ(pool.size(), 1u);  // A and B merged once S's link was cut
  EXPECT_TRUE(pool[0]->next.empty());
  EXPECT_EQ(pool[0]->sequence.size(), 112u);

  // A contig of exactly the bound stays; one letter less goes.
  scontig* under = make(49);
  scontig* at = make(50);
  scontig* over = make(51);
  EXPECT_EQ(finallengthfilter({under, at, over}, 50), (std::vector<scontig*>{at, over}));
}

}  // namespace
}  // namespace lumoro::testing
