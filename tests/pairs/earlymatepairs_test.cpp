#include "pairs/earlymatepairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/errors.h"
#include "pairs/singlelinkfixture.h"

namespace lumoro::testing {
namespace {

class EarlyMatePairsTest : public SingleLinkTest {
 protected:
  // A mate pair of two reads on strand `forward` whose k-mer windows start
  // at genome positions p and q (p < q), p on c1 and q on c2; read along the
  // other strand, the first read is the one at q.
  void addpair(contig* c1, std::int64_t p, contig* c2, std::int64_t q, bool forward) {
    if (forward) {
      hits.push_back(hitquery(c1, p, true));
      hits.push_back(hitquery(c2, q, true));
    } else {
      hits.push_back(hitquery(c2, q, false));
      hits.push_back(hitquery(c1, p, false));
    }
  }
  std::vector<contig*> run(const std::vector<contig*>& pool) { return matepair_old(pool, hits); }
  std::vector<snode*> hits;
};

TEST_F(EarlyMatePairsTest, EveryOrientationLinksAndFuses) {
  makegenome(160);
  const std::int64_t k = params().k_mer;
  // Pairs 30 positions long; the shared letters at distance 3 are found by
  // the overlap search, and a gap is filled with letters "N".
  everycrossing([&](std::int64_t d, std::int64_t b0, bool fa, bool fb, bool fr) {
    contig* a = cutnode("A", 0, 40, fa);
    contig* b = cutnode("B", b0, b0 + 40, fb);
    hits.clear();
    addpair(a, 0, a, 29, fr);  // the pair length: 30
    addpair(a, 20, b, 49, fr);
    ASSERT_EQ(order(run({a, b})), "A");
    const std::string filled = stretch(0, 40) + std::string(static_cast<std::size_t>(d > k ? d - k : 0), 'N') +
                               stretch(std::max<std::int64_t>(40, b0), b0 + 40);
    EXPECT_EQ(a->sequence.str(), fa ? filled : getreverse(filled));
    EXPECT_EQ(static_cast<std::int64_t>(a->nodelist->size()), static_cast<std::int64_t>(filled.size()) + 1 - k);
  });
}

TEST_F(EarlyMatePairsTest, OverlapRefinesTheDistanceAndAFullKmerOverlapIsRefused) {
  setk(40);
  makegenome(300);
  // The pair length is estimated at 61 from E; the linking pair is 60 long,
  // so A to B is predicted at 3 (37 letters shared) and the search from 38
  // down to 36 finds the 38 they really share: distance 2.
  contig* e = cutnode("E", 200, 300);
  contig* a = cutnode("A", 0, 80);
  contig* b = cutnode("B", 42, 122, false);
  addpair(e, 200, e, 260, true);
  addpair(a, 20, b, 79, true);
  EXPECT_EQ(order(run({e, a, b})), "EA");
  EXPECT_TRUE(holds(a, 0, 122));

  // With B sharing 40 letters, the search (predicted 1, so 40 down to 38)
  // finds 40: a whole k-mer, which the fuser cannot join. The pair is
  // dropped.
  hits.clear();
  e = cutnode("E", 200, 300);
  a = cutnode("A", 0, 80);
  b = cutnode("B", 40, 120);
  addpair(e, 200, e, 260, true);
  addpair(a, 20, b, 79, true);
  EXPECT_EQ(order(run({e, a, b})), "EAB");
  EXPECT_TRUE(holds(a, 0, 80));
  EXPECT_EQ(endof(a, true), "100 ''");

  // A pair whose span (21 + 40) equals the pair length predicts distance 0
  // and changes nothing, although the k_mer - 1 letters A and B share lie
  // within the search (42 down to 38) that a distance 0 would ask for.
  hits.clear();
  e = cutnode("E", 200, 300);
  a = cutnode("A", 0, 80);
  b = cutnode("B", 41, 121);
  addpair(e, 200, e, 260, true);
  addpair(a, 20, b, 81, true);
  EXPECT_EQ(order(run({e, a, b})), "EAB");
  EXPECT_EQ(endof(a, true), "100 ''");
  EXPECT_EQ(endof(b, false), "100 ''");
}

TEST_F(EarlyMatePairsTest, ShorterDistanceTakesTheEndOverAndStaleLinksGo) {
  makegenome(160);
  contig* a = cutnode("A", 0, 40);
  contig* c = cutnode("C", 38, 78);     // after A at distance 5
  contig* b = cutnode("B", 100, 140);   // predicted at 13 by a pair with a wrong partner
  contig* z = cutnode("Z", 140, 160);
  // A stale link from an earlier pass, and stale gap letters.
  a->next.push_back(z);
  a->nextdirection.push_back(true);
  z->pre.push_back(a);
  z->predirection.push_back(true);
  b->presequence = Value(std::string("GATTACA"));
  addpair(a, 0, a, 29, true);
  hits.push_back(hitquery(a, 20, true));  // 30 positions on: B at 3
  hits.push_back(hitquery(b, 103, true));
  addpair(a, 20, c, 49, true);
  EXPECT_EQ(order(run({a, b, c, z})), "ABZ");
  EXPECT_EQ(a->sequence.str(), stretch(0, 78));
  // B's start was linked at 13 (six letters "N"), then freed.
  EXPECT_EQ(endof(b, false), "100 'NNNNNN'");
  EXPECT_EQ(endof(z, false), "100 ''");
}

TEST_F(EarlyMatePairsTest, NoPairLengthOrBrokenHitsAreErrors) {
  makegenome(160);
  contig* a = cutnode("A", 0, 40);
  contig* b = cutnode("B", 36, 76);
  addpair(a, 20, b, 49, true);
  try {
    run({a, b});
    FAIL() << "no pair lies on one contig";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("early mate-pair linker"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(a->nextdistance.isnone());
  EXPECT_THROW(matepair_old({a, b}, {hits[0]}), Error);
  hits[1] = queries.make();
  EXPECT_THROW(run({a, b}), Error);
}

}  // namespace
}  // namespace lumoro::testing
