#include "contigs/oldcontigsets.h"

#include <gtest/gtest.h>

#include "contigs/contigsetfixture.h"
#include "contigs/strandsets.h"
#include "control/errors.h"

namespace lumoro::testing {
namespace {

class OlderContigSetsTest : public ContigSetTest {};

// (length, weight) (500, 3), (500, 7), (200, 12): maxweight 22, largeweight
// 7, the second series' bound 22 * 0.8 = 17.6. The mean length 400 gives the
// bound 260.0: the 200-letter contig passes the keep filter on its weight
// and goes at the tip pass; the final removal at weight idealnumber (5)
// drops the (500, 3) contig, which the first file still lists.
TEST_F(OlderContigSetsTest, PassesFilesAndLines) {
  params().outname = path("old");
  scontig* light = make(500, 3);
  scontig* heavy = make(500, 7);
  scontig* shortone = make(200, 12);
  auto pool = assemblecontig2({light, heavy, shortone}, {}, {}, 100);
  EXPECT_EQ(pool, std::vector<scontig*>{heavy});
  const std::string log = this->log();
  EXPECT_TRUE(inorder(log, {"initial contig:", "second contig:tips", "fourth contig-erroneous connections:",
                            "second contig:tips", "fourth contig-erroneous connections:", "second contig:tips",
                            "fourth contig-erroneous connections:", "first contig:contig length constrain =100",
                            "('fourth contig-contig constrain :', 17.6)", "tips erroneousconnection 100",
                            "tips erroneousconnection 100", "tips erroneousconnection 100",
                            "sixth contig set: materead",
                            "contiglength constrain contigweight constrain 260.0 5",
                            "contiglength constrain contigweight constrain 260.0 5.6",
                            "sixth contig set: materead", "final contig: 100", "contig:", "finalcontig:"}))
      << log;
  EXPECT_NE(log.find("start show contig: "), std::string::npos);
  EXPECT_EQ(log.rfind("('end show contig:', "), log.rfind('\n', log.size() - 2) + 1);
  const std::string pre = readfile(path("old_pre_contig.fa"));
  const std::string fin = readfile(path("old_contig.fa"));
  EXPECT_NE(pre.find(">id 2 length 500 coverage 7"), std::string::npos) << pre.substr(0, 200);
  EXPECT_NE(pre.find(">id 1 length 500 coverage 3"), std::string::npos);
  EXPECT_EQ(fin.substr(0, fin.find("\r\n")), ">id 1 length 500 coverage 7 p n");
}

TEST_F(OlderContigSetsTest, EmptyCasesAreClearErrors) {
  params().outname = path("old");
  EXPECT_THROW(assemblecontig2({}, {}, {}, 100), Error);
  EXPECT_EQ(log(), "");
  // A pool that the fixed passes empty leaves no mean length: an error
  // before any file is written.
  EXPECT_THROW(assemblecontig2({make(60, 1)}, {}, {}, 100), Error);
  EXPECT_NE(log().find("sixth contig set: materead"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path("old_pre_contig.fa")));
}

TEST_F(OlderContigSetsTest, StrandSpecificSetsRunTheThirdSetAlways) {
  params().homogeneousparameter = -1;
  scontig* weak = make(120, 0);
  auto pool = assemblecontigtrans({make(50, 10), make(120, 10), weak});
  EXPECT_EQ(pool.size(), 1u);  // 0.4 * min(3, 6 * 0.5): the weightless contig goes
  EXPECT_EQ(params().homogeneousparameter.asreal(), 0.4);
  EXPECT_TRUE(inorder(log(), {"homogeneous parameter: 0.4", "rlparameter 0.0", "rwparameter 0.0",
                              "initial contig set:", "first contig set:contig length constrain =100",
                              "second contig set: contig weight constrain",
                              "third contig set: remove tips and erroneous connections",
                              "fourth contig set: link multidistance 4 at least 5",
                              "fifth contig set: imerconstrain"}));
  EXPECT_EQ(console(), "");
}

}  // namespace
}  // namespace lumoro::testing
