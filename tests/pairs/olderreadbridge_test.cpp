#include "pairs/olderreadbridge.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "control/errors.h"
#include "input/readpool.h"
#include "pairs/singlelinkfixture.h"

namespace lumoro::testing {
namespace {

// k_mer 7. Contigs of 40 letters and reads of 30 that start 20 letters into
// the first contig: only the crossing that matches how the read lies has a
// span below the read's 24 k-mers, so each read makes exactly its own link.
class OlderReadBridgeTest : public SingleLinkTest {
 protected:
  void SetUp() override {
    SingleLinkTest::SetUp();
    makegenome(160);
  }
  // Read [a, a + length) of the genome on strand `forward`, its first
  // k-mer placed on c1 and its last on c2.
  void addread(scontig* c1, scontig* c2, std::int64_t a, std::int64_t length, bool forward) {
    const auto [p1, p2] = endkmers(a, length, forward);
    matepool.push_back(slotat(c1, indexon(c1, p1)));
    matepool.push_back(slotat(c2, indexon(c2, p2)));
    reads.push_back(stretch(a, a + length, forward));
  }
  nodeslot* slotat(scontig* c, std::int64_t i) { return (*c->nodelist)[static_cast<std::size_t>(i)]; }
  std::vector<scontig*> run(const std::vector<scontig*>& pool) { return smateread_o(pool, matepool, ReadPool(reads)); }

  nodepool_t matepool;
  std::vector<std::string> reads;
};

TEST_F(OlderReadBridgeTest, EachCrossingLinksAndFusesTwoContigs) {
  everycrossing([&](std::int64_t, std::int64_t b0, bool fa, bool fb, bool fr) {
    scontig* a = cut("A", 0, 40, fa);
    scontig* b = cut("B", b0, b0 + 40, fb);
    matepool.clear();
    reads.clear();
    // The read runs A then B along the genome; read on the other strand it
    // runs B then A, and its first k-mer lies on B.
    if (fr) {
      addread(a, b, 20, 30, true);
    } else {
      addread(b, a, 20, 30, false);
    }
    const std::vector<scontig*> fused = run({a, b});
    ASSERT_EQ(order(fused), "A");
    EXPECT_TRUE(holds(a, 0, b0 + 40));
    EXPECT_FALSE(b->fresh);
  });
}

TEST_F(OlderReadBridgeTest, ShorterGapTakesTheEndOverAndFreesTheOldPartner) {
  const std::int64_t k = params().k_mer;
  scontig* a = cut("A", 0, 40);
  scontig* c = cut("C", 42, 82);  // A's end to C's start: distance 9
  scontig* b = cut("B", 100, 140);
  scontig* d = cut("D", 100, 140, false);
  // Read 1: A's last 20 letters, five letters of its own, B's first ten:
  // distance k_mer + 5 from A's end to B's start.
  reads.push_back(stretch(20, 40) + "ACGTA" + stretch(100, 110));
  matepool.push_back(slotat(a, 20));
  matepool.push_back(slotat(b, 3));
  // Read 2: straight along the genome from A into C: distance 9, shorter.
  addread(a, c, 20, 35, true);
  // Read 3: A to D at distance 9 again: an equal gap leaves C's link.
  reads.push_back(stretch(20, 40) + "TT" + getreverse(stretch(130, 140)));
  matepool.push_back(slotat(a, 20));
  matepool.push_back(slotat(d, 0));
  const std::vector<scontig*> fused = run({a, b, c, d});
  EXPECT_EQ(order(fused), "ABD");
  EXPECT_TRUE(holds(a, 0, 82));
  // B's start is free again and keeps the letters of its lost link.
  EXPECT_EQ(endof(b, false), "35 'ACGTA'");
  EXPECT_EQ(endof(d, true), "35");
  EXPECT_EQ(k, 7);
}

TEST_F(OlderReadBridgeTest, SetAsideContigsStayOutAndJoinedEndsAreHeld) {
  const std::int64_t k = params().k_mer;
  // K, then J abutting it (distance k_mer); J's end is joined in the graph
  // to S, which is linked at both sides and so set aside; S's end is joined
  // to Z.
  scontig* kk = cut("K", 0, 40);
  scontig* j = cut("J", 40 - k + k, 80);
  scontig* s = cut("S", 74, 100);
  scontig* z = cut("Z", 94, 130);
  linknext(j, s, true);
  linknext(s, z, true);
  addread(kk, j, 20, 30, true);
  // A read from J onto S is skipped: S takes no part.
  addread(j, s, 60, 30, true);
  const std::string sletters = s->sequence.str();
  const std::vector<scontig*> fused = run({kk, j, s, z});
  // K grows by J and stops at S; S comes last, unchanged, and links to K.
  EXPECT_EQ(order(fused), "KZS");
  EXPECT_TRUE(holds(kk, 0, 80));
  EXPECT_EQ(s->sequence.str(), sletters);
  EXPECT_EQ(s->pre, std::vector<scontig*>{kk});
  EXPECT_TRUE(s->nextdistance.isnone());
  // Z's joined start was held at distance 1; its free end has the longest
  // read length.
  EXPECT_EQ(endof(z, false), "S+ 1");
  EXPECT_EQ(endof(z, true), "30");
}

TEST_F(OlderReadBridgeTest, ReadsThatCannotLinkAreSkipped) {
  scontig* a = cut("A", 0, 40);
  scontig* b = cut("B", 36, 76);
  scontig* c = cut("C", 33, 73);  // shares a whole k-mer with A's end
  // Both ends on one contig; an end slot on no contig; a read of exactly
  // k_mer letters (one k-mer: every span is at least 1).
  addread(a, a, 0, 30, true);
  reads.push_back(stretch(20, 50));
  matepool.push_back(slotat(a, 20));
  matepool.push_back(slots.make());
  reads.push_back(stretch(33, 40));
  matepool.push_back(slotat(a, 33));
  matepool.push_back(slotat(b, 0));
  // A read whose span from A's end into C equals its k-mer count: distance
  // 0, although the k_mer letters such an overlap would ask for agree.
  addread(a, c, 20, 30, true);
  // Reads beyond the node pairs only set the free-end distance.
  reads.push_back(std::string(45, 'A'));
  EXPECT_EQ(order(run({a, b, c})), "ABC");
  EXPECT_EQ(endof(a, true), "45");
  EXPECT_EQ(endof(b, false), "45");
  EXPECT_EQ(endof(c, false), "45");
  EXPECT_TRUE(run({}).empty());
}

TEST_F(OlderReadBridgeTest, ReadCrossingBothContigsReversedIsTurnedWhole) {
  // A letter without a complement inside a contig's stretch of the read:
  // case C (both contigs reversed along the read) turns the whole read for
  // its gap letters and fails on it; case A never turns it.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "case C" : "case A");
    scontig* a = cut("A", 0, 40);
    scontig* b = cut("B", 36, 76);
    matepool.clear();
    reads.clear();
    if (reversed) {
      addread(b, a, 20, 30, false);
    } else {
      addread(a, b, 20, 30, true);
    }
    reads.back()[1] = 'X';
    if (reversed) {
      EXPECT_THROW(run({a, b}), Error);
    } else {
      EXPECT_EQ(order(run({a, b})), "A");
    }
  }
}

TEST_F(OlderReadBridgeTest, BrokenInputsAreErrorsBeforeAnythingChanges) {
  scontig* a = cut("A", 0, 40);
  scontig* b = cut("B", 36, 76);
  addread(a, b, 20, 30, true);
  EXPECT_THROW(smateread_o({a, b}, matepool, ReadPool()), Error);
  nodepool_t odd{matepool[0]};
  EXPECT_THROW(smateread_o({a, b}, odd, ReadPool(reads)), Error);
  nodepool_t twopairs{matepool[0], matepool[1], matepool[0], matepool[1]};
  EXPECT_THROW(smateread_o({a, b}, twopairs, ReadPool(reads)), Error);
  EXPECT_TRUE(a->fresh);
  EXPECT_TRUE(a->nextdistance.isnone());
}

TEST_F(OlderReadBridgeTest, NodeContigsLinkThroughTheirNodes) {
  const std::int64_t k = params().k_mer;
  // A forward, B stored reversed, three letters between them; the read runs
  // B then A on the genome's other strand.
  contig* a = cutnode("A", 0, 40);
  contig* b = cutnode("B", 43, 83, false);
  contig* x = cutnode("X", 100, 140);
  const std::string r = stretch(20, 50, false);
  arena<read> owner;
  std::vector<read*> readpool{owner.make(r), owner.make(std::string(35, 'C'))};
  const auto [p1, p2] = endkmers(20, 30, false);
  auto nodeat = [](contig* c, std::int64_t i) { return std::get<node*>((*c->nodelist)[static_cast<std::size_t>(i)]); };
  std::vector<node*> nodepool{nodeat(b, indexon(b, p1)), nodeat(a, indexon(a, p2))};
  const std::vector<contig*> fused = materead_o({a, b, x}, nodepool, readpool);
  EXPECT_EQ(order(fused), "AX");
  EXPECT_TRUE(holds(a, 0, 83));
  // The free-end distance is the largest k-mer count of a read record.
  EXPECT_EQ(endof(x, true), std::to_string(35 - k + 1));
  // Every node of the pool was placed.
  const auto& place = std::get<nodeplace>(nodeat(x, 2)->contiginfo);
  EXPECT_EQ(std::get<contig*>(place.contig), x);

  // A node outside every contig whose information is a mapping hit.
  nodepool[0] = nodes.make();
  nodepool[0]->contiginfo = maphit{};
  EXPECT_THROW(materead_o({a, x}, nodepool, readpool), Error);
}

TEST_F(OlderReadBridgeTest, StartToStartCrossingCutsItsGapLettersNextToTheSecondContig) {
  // A stored reversed, B as stored three letters after it: the read
  // [20, 50) leaves A through A's start and enters B through B's start. Its
  // k-mer count is the one it was built with: 24 at today's k_mer 7 (gap 10,
  // the three letters between), 26 when it was built at k_mer 5 (gap 12:
  // five letters, the ones that end where B's first k-mer begins).
  struct Row {
    std::int64_t builtat;
    std::int64_t gapfrom;  // genome position of the first gap letter
  };
  const Row rows[] = {{7, 40}, {5, 38}};
  auto nodeat = [](contig* c, std::int64_t i) { return std::get<node*>((*c->nodelist)[static_cast<std::size_t>(i)]); };
  arena<read> owner;
  for (const Row& row : rows) {
    SCOPED_TRACE("read built at k_mer " + std::to_string(row.builtat));
    contig* a = cutnode("A", 0, 40, false);
    contig* b = cutnode("B", 43, 83);
    setk(row.builtat);
    read* r = owner.make(stretch(20, 50));
    setk(7);
    const std::vector<node*> nodepool{nodeat(a, indexon(a, 20)), nodeat(b, indexon(b, 43))};
    const std::vector<contig*> fused = materead_o({a, b}, nodepool, {r});
    ASSERT_EQ(order(fused), "A");
    EXPECT_EQ(a->sequence.str(), getreverse(stretch(0, 40) + stretch(row.gapfrom, 43) + stretch(43, 83)));
  }
}

}  // namespace
}  // namespace lumoro::testing
