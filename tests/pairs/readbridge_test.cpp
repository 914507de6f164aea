#include "pairs/readbridge.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "contigs/nodepositions.h"
#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "pairs/readgap.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

// k_mer 9. Contigs of 40 letters and reads of 30: a read that spans one
// junction can only be placed by the case that matches it, so every link
// below comes from the reads meant to make it.
class ReadBridgeTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    setk(9);
  }
  std::string random(std::size_t n) {
    std::string s(n, 'A');
    for (char& c : s) c = "ACGT"[rng() % 4];
    return s;
  }
  // Every k-mer of the contig (and its reverse complement) names its slot.
  void index(scontig* c) {
    const std::string s = c->sequence.str();
    for (std::size_t j = 0; j + 9 <= s.size(); ++j) {
      nodeslot* slot = (*c->nodelist)[j];
      for (const std::string& km : {s.substr(j, 9), getreverse(s.substr(j, 9))}) {
        ASSERT_FALSE(kmers.count(km) && kmers[km] != slot) << "k-mer met twice: " << km;
        kmers[km] = slot;
      }
    }
  }
  // A read and its two end slots; `forward` false takes the other strand.
  void addread(const std::string& genome, std::size_t at, std::size_t length, bool forward) {
    std::string r = genome.substr(at, length);
    if (!forward) r = getreverse(r);
    ASSERT_TRUE(kmers.count(r.substr(0, 9)) && kmers.count(r.substr(r.size() - 9)));
    reads.push_back(r);
    matepool.push_back(kmers[r.substr(0, 9)]);
    matepool.push_back(kmers[r.substr(r.size() - 9)]);
  }
  // Reads across [from, to) of the genome starting at each offset in turn,
  // alternating strands.
  void spanning(const std::string& genome, std::size_t first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) addread(genome, first + i, 30, i % 2 == 0);
  }
  // Observations of one link entry, as "gap:bases" items.
  static std::string shown(const std::vector<gapobservation>& e) {
    std::string s;
    for (const auto& o : e) s += (s.empty() ? "" : " ") + std::to_string(o.gap) + ":" + o.bases();
    return s;
  }

  std::mt19937 rng{20261212};
  std::map<std::string, nodeslot*> kmers;
  std::vector<std::string> reads;
  ReadPool readpool;  // observations point into it: keep it alive
  nodepool_t matepool;
};

TEST_F(ReadBridgeTest, ReadsOfBothStrandsFillTheGapAndJoin) {
  const std::string A = random(40), B = random(40);
  const std::string genome = A + "GAT" + B;
  scontig* a = make("A", A, 2);
  scontig* b = make("B", B, 2);
  index(a);
  index(b);
  spanning(genome, 22, 5);  // first k-mers at A's slots 22..26
  std::vector<scontig*> pool{a, b};

  readgapstore store(pool);
  collectreadgaps(pool, matepool, readpool = ReadPool(reads), store);
  EXPECT_EQ(nexts(a), "B+");
  EXPECT_EQ(pres(b), "A+");
  EXPECT_EQ(pres(a), "");
  EXPECT_EQ(shown(store.side(0, true)[0]), "12:GAT 12:GAT 12:GAT 12:GAT 12:GAT");
  EXPECT_EQ(shown(store.side(1, false)[0]), "12:GAT 12:GAT 12:GAT 12:GAT 12:GAT");

  Capture log;
  auto joined = materead(pool, matepool, ReadPool(reads));
  EXPECT_EQ(order(joined), "A");
  EXPECT_EQ(a->sequence.view(), genome);
  EXPECT_EQ(a->reverse.view(), getreverse(genome));
  EXPECT_FALSE(b->fresh);
  EXPECT_EQ(log.text(), "");  // a filled gap prints nothing
}

// Support threshold: c_number reads keep the link, one fewer drops it from
// both contigs (no join then).
TEST_F(ReadBridgeTest, SupportThresholdKeepsOrDropsTheLink) {
  struct Case {
    std::size_t reads;
    std::int64_t cnumber;
    bool joined;
  } cases[] = {{5, 5, true}, {4, 5, false}, {4, 4, true}, {1, 1, true}, {1, 0, true}, {0, 0, false}};
  for (const auto& c : cases) {
    names.clear();
    kmers.clear();
    reads.clear();
    matepool.clear();
    params().c_number = c.cnumber;
    const std::string A = random(40), B = random(40);
    scontig* a = make("A", A);
    scontig* b = make("B", B);
    index(a);
    index(b);
    spanning(A + "TTTT" + B, 23, c.reads);
    auto joined = materead({a, b}, matepool, ReadPool(reads));
    EXPECT_EQ(order(joined), c.joined ? "A" : "AB") << c.reads << " reads, c_number " << c.cnumber;
    if (!c.joined) {
      EXPECT_EQ(nexts(a), "");
      EXPECT_EQ(pres(b), "");
    }
  }
}

// The median of a link's observations, by gap and then by bases; a median
// gap of 1 needs the (k_mer - 1)-letter overlap.
TEST_F(ReadBridgeTest, SelectionKeepsTheMedianObservation) {
  const std::string letters = "ACAA";
  auto obs = [&](std::int32_t gap, std::size_t from = 0, std::size_t n = 0) {
    gapobservation o;
    o.gap = gap;
    o.text = letters.data() + from;
    o.length = static_cast<std::uint32_t>(n);
    return o;
  };
  struct Case {
    std::int64_t cnumber;
    std::vector<gapobservation> entry;
    const char* want;  // the kept readgap, or "" when the link goes
  } cases[] = {
      {5, {obs(4), obs(2), obs(9), obs(2), obs(6)}, "[4, '']"},
      {4, {obs(9), obs(3), obs(7), obs(5)}, "[7, '']"},  // the upper middle
      {5, {obs(9), obs(3), obs(7), obs(5)}, ""},
      // Bases AC and AA at gap k_mer + 2: AA sorts first, the median of two is AC.
      {2, {obs(11, 0, 2), obs(11, 2, 2)}, "[11, 'AC']"},
      // A median of 2 keeps the link without a test, even among gaps of 1.
      {3, {obs(1), obs(2), obs(2)}, "[2, '']"},
      // A median of 1 on ends that do not overlap goes.
      {3, {obs(1), obs(1), obs(2)}, ""},
  };
  for (const auto& c : cases) {
    names.clear();
    params().c_number = c.cnumber;
    scontig* a = make("A", random(20));
    scontig* b = make("B", random(20));
    std::vector<scontig*> pool{a, b};
    readgapstore store(pool);
    a->next = {b};
    a->nextdirection = {true};
    b->pre = {a};
    b->predirection = {true};
    store.side(0, true).push_back(c.entry);
    store.side(1, false).push_back(c.entry);
    setmatelink(pool, store);
    EXPECT_EQ(nexts(a), *c.want ? "B+" : "") << c.want;
    EXPECT_EQ(pres(b), *c.want ? "A+" : "") << c.want;
    const std::string want = std::string("[") + c.want + "]";
    EXPECT_EQ(totext(a->nextdistance), *c.want ? want : "[]");
    EXPECT_EQ(totext(b->predistance), *c.want ? want : "[]");
  }
}

TEST_F(ReadBridgeTest, SelectionKeepsSurvivorsInOrder) {
  params().c_number = 2;
  scontig* a = make("A", random(20));
  std::vector<scontig*> pool{a};
  for (const char* n : {"P", "Q", "R", "S"}) {
    scontig* p = make(n, random(20));
    pool.push_back(p);
    a->next.push_back(p);
    a->nextdirection.push_back(true);
  }
  gapobservation o;
  o.gap = 12;
  readgapstore store(pool);
  store.side(0, true) = {{o, o}, {o}, {o, o, o}, {o}};
  setmatelink(pool, store);
  EXPECT_EQ(nexts(a), "P+ R+");
  EXPECT_EQ(totext(a->nextdistance), "[[12, ''], [12, '']]");
}

// Ends that overlap: a gap below k_mer is checked on the contigs' letters,
// and the join shares the overlap.
TEST_F(ReadBridgeTest, OverlappingEndsJoinOnTheirOverlap) {
  const std::string genome = random(75);
  const std::string A = genome.substr(0, 40), B = genome.substr(34, 41);  // 6 letters shared
  scontig* a = make("A", A);
  scontig* b = make("B", B);
  index(a);
  index(b);
  spanning(genome, 20, 6);
  Capture log;
  auto joined = materead({a, b}, matepool, ReadPool(reads));
  EXPECT_EQ(order(joined), "A");
  EXPECT_EQ(a->sequence.view(), genome);
  EXPECT_EQ(log.text(), "insert  3\n");  // 9 - 6: the 8-letter test failed
}

// The mend: A grew at its start after its slots were last placed. Its reads
// must still find the true gap, not one shortened by the absorbed slots
// (which would copy the wrong read letters into the contig).
TEST_F(ReadBridgeTest, ContigThatGrewAtItsStartIsPlacedAfresh) {
  params().c_number = 3;
  const std::string P = random(40), B = random(40);
  const std::string genome = P + "CCAGTTACGT" + B;
  scontig* a0 = make("A0", P.substr(0, 14));
  scontig* a = make("A", P.substr(6));  // shares k_mer - 1 letters with A0
  scontig* b = make("B", B);
  index(a0);
  index(a);
  index(b);
  std::vector<scontig*> all{a0, a, b};
  ssetnodeinfo(all);
  linkpre(a, a0, true);
  ASSERT_TRUE(a->extendpre(a, true, 1));
  ASSERT_EQ(a->sequence.view(), P);
  spanning(genome, 29, 3);
  auto joined = materead({a, b}, matepool, ReadPool(reads));
  EXPECT_EQ(order(joined), "A");
  EXPECT_EQ(a->sequence.view(), genome);
}

TEST_F(ReadBridgeTest, ReadAcrossACircularContigLinksItToItself) {
  const std::string C = random(40);
  scontig* c = make("C", C);
  index(c);
  const std::string circle = C + C;
  for (std::size_t at = 27; at < 32; ++at) addread(circle, at, 30, at % 2 == 0);
  std::vector<scontig*> pool{c};
  readgapstore store(pool);
  collectreadgaps(pool, matepool, readpool = ReadPool(reads), store);
  EXPECT_EQ(nexts(c), "C+");
  EXPECT_EQ(pres(c), "C+");
  EXPECT_EQ(shown(store.side(0, true)[0]), "9: 9: 9: 9: 9:");  // the ends abut
  auto joined = materead(pool, matepool, ReadPool(reads));
  EXPECT_EQ(order(joined), "C");
  EXPECT_EQ(c->sequence.view(), C);
}

// The cases are tried without reading the read's letters. k_mer 5, a read
// of 20 letters (16 positions), first k-mer at slot 4 of C1 (16 slots), last
// at slot 2 of C2 (16 slots): end to start gives the gap 2 (three letters of
// overlap to test), start to start the gap 9. When the overlap test fails,
// the read is abandoned and the later case records nothing either.
TEST_F(ReadBridgeTest, FailedOverlapTestAbandonsTheRead) {
  setk(5);
  for (bool agree : {true, false}) {
    names.clear();
    scontig* c1 = make("C", "ACGTACGTACGTACGTAGGC");
    scontig* c2 = make("D", agree ? "GGCTTTTCCCCAAAAGGGT" + std::string("A") : "TTTTTTTCCCCAAAAGGGTA");
    reads = {std::string(20, 'A')};
    matepool = {(*c1->nodelist)[4], (*c2->nodelist)[2]};
    std::vector<scontig*> pool{c1, c2};
    readgapstore store(pool);
    collectreadgaps(pool, matepool, readpool = ReadPool(reads), store);
    EXPECT_EQ(nexts(c1), agree ? "D+" : "") << agree;
    EXPECT_EQ(pres(c1), agree ? "D-" : "") << agree;
    if (agree) {
      EXPECT_EQ(shown(store.side(0, true)[0]), "2:");
      EXPECT_EQ(shown(store.side(0, false)[0]), "9:TTTT");  // A's reverse complement
    }
  }
}

TEST_F(ReadBridgeTest, ReadsOffThePoolAndMismatchedListsAndLinksDropped) {
  scontig* a = make("A", random(40));
  scontig* b = make("B", random(40));
  scontig* gone = make("G", random(40));
  linknext(a, b, true);  // an old link: gone after the call
  index(a);
  index(gone);
  // A read from A to a contig outside the pool is ignored.
  reads.push_back(std::string(30, 'A'));
  matepool.push_back((*a->nodelist)[25]);
  matepool.push_back((*gone->nodelist)[3]);
  auto joined = materead({a, b}, matepool, ReadPool(reads));
  EXPECT_EQ(order(joined), "AB");
  EXPECT_EQ(nexts(a), "");
  EXPECT_EQ(pres(b), "");

  matepool.push_back((*a->nodelist)[0]);  // odd count
  EXPECT_THROW(materead({a, b}, matepool, ReadPool(reads)), Error);
  EXPECT_EQ(order(materead({a, b}, {}, {})), "AB");
}

}  // namespace
}  // namespace lumoro::testing
