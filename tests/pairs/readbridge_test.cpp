#include "pairs/readbridge.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "pairs/readgap.h"
#include "records/nodepositions.h"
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
  // Whether no k-mer of `s` occurs twice in s and its reverse complement.
  static bool distinctkmers(const std::string& s) {
    std::set<std::string> seen;
    for (std::size_t j = 0; j + 9 <= s.size(); ++j)
      if (!seen.insert(s.substr(j, 9)).second || !seen.insert(getreverse(s.substr(j, 9))).second) return false;
    return true;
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

// One junction A | gap | B, each contig stored either way round and either
// one listed first: every case of the table (end to start, end to end, start
// to end, start to start) must orient its bases and its overlap test along
// its own contigs, so that the joined contig spells the genome (or its
// reverse complement) whichever contig grows.
TEST_F(ReadBridgeTest, EveryOrientationOfAJunctionJoinsToTheGenome) {
  for (bool afwd : {true, false}) {
    for (bool bfwd : {true, false}) {
      for (bool aroot : {true, false}) {
        for (const char* between : {"GATTC", "", "overlap"}) {
          names.clear();
          kmers.clear();
          reads.clear();
          matepool.clear();
          const bool overlap = std::string(between) == "overlap";
          std::string A, rest;
          do {
            A = random(40);
            rest = random(40);
          } while (!distinctkmers(A + rest));
          // With "overlap" B starts with A's last five letters.
          const std::string B = overlap ? A.substr(35) + rest : rest;
          const std::string genome = overlap ? A + rest : A + between + B;
          scontig* a = make("A", afwd ? A : getreverse(A));
          scontig* b = make("B", bfwd ? B : getreverse(B));
          index(a);
          index(b);
          for (std::size_t i = 0; i < 6; ++i) addread(genome, 24 + i, 30, i % 2 == 1);
          const std::string what = std::string(afwd ? "A" : "a") + (bfwd ? "B" : "b") +
                                   (aroot ? " A first, " : " B first, ") + between;
          Capture log;
          auto joined = materead(aroot ? std::vector<scontig*>{a, b} : std::vector<scontig*>{b, a}, matepool,
                                 ReadPool(reads));
          ASSERT_EQ(joined.size(), 1u) << what;
          const std::string s = joined[0]->sequence.str();
          EXPECT_TRUE(s == genome || s == getreverse(genome)) << what << "\n" << s << "\n" << genome;
          EXPECT_EQ(joined[0]->reverse.view(), getreverse(s)) << what;
          EXPECT_EQ(joined[0]->nodelist->size(), s.size() - 8) << what;
        }
      }
    }
  }
}

// A chain X0 | gap | X1 | gap | X2 with every contig stored either way round
// and each one of them first in the pool: the root grows through its end,
// its start or both, and every later step takes its gap from the contig it
// absorbed last (from that contig's other side when it came in turned).
TEST_F(ReadBridgeTest, ChainsJoinWhicheverContigIsTheRoot) {
  params().c_number = 2;
  const char* gaps[][2] = {{"GATTC", "CA"}, {"", "TTAGGCAT"}};
  for (int stored = 0; stored < 8; ++stored) {
    for (std::size_t first = 0; first < 3; ++first) {
      for (const auto& gap : gaps) {
        names.clear();
        kmers.clear();
        reads.clear();
        matepool.clear();
        std::string x[3];
        do {
          for (auto& s : x) s = random(40);
        } while (!distinctkmers(x[0] + x[1] + x[2]));
        const std::string genome = x[0] + gap[0] + x[1] + gap[1] + x[2];
        scontig* c[3];
        for (int i = 0; i < 3; ++i) {
          c[i] = make(std::string(1, static_cast<char>('A' + i)), (stored >> i) & 1 ? x[i] : getreverse(x[i]));
          index(c[i]);
        }
        // Reads whose first k-mer lies in the contig before a junction and
        // whose last k-mer lies in the one after it.
        const std::size_t j1 = 40 + std::string(gap[0]).size(), j2 = j1 + 40 + std::string(gap[1]).size();
        for (std::size_t j : {j1, j2})
          for (std::size_t i = 0; i < 4; ++i) addread(genome, j - 21 + i, 30, i % 2 == 0);
        Capture log;
        auto joined = materead({c[first], c[(first + 1) % 3], c[(first + 2) % 3]}, matepool, ReadPool(reads));
        const std::string what = std::to_string(stored) + " first " + std::to_string(first) + " " + gap[0];
        ASSERT_EQ(joined, std::vector<scontig*>{c[first]}) << what;
        const std::string s = c[first]->sequence.str();
        EXPECT_TRUE(s == genome || s == getreverse(genome)) << what;
        EXPECT_EQ(c[first]->nodelist->size(), s.size() - 8) << what;
      }
    }
  }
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
    int mismatches = -1;  // B begins with A's last k_mer - 1 letters, so many changed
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
      // A median of 1 on ends that overlap within p_mer (1) mismatch stays on
      // both contigs; two mismatches remove it from both.
      {3, {obs(1), obs(1), obs(2)}, "[1, '']", 0},
      {3, {obs(1), obs(1), obs(2)}, "[1, '']", 1},
      {3, {obs(1), obs(1), obs(2)}, "", 2},
  };
  for (const auto& c : cases) {
    names.clear();
    params().c_number = c.cnumber;
    const std::string A = random(20);
    std::string B = random(20);
    if (c.mismatches >= 0) {
      B = A.substr(12) + random(12);
      for (int m = 0; m < c.mismatches; ++m) B[2 * m] = B[2 * m] == 'A' ? 'C' : 'A';
    }
    scontig* a = make("A", A);
    scontig* b = make("B", B);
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

// A took in A0 at its start after the slots were last placed. Reads whose
// first k-mer slot named A then count, at fresh positions: they find the
// true gap, not one shortened by the absorbed slots (which would copy the
// wrong read letters into the contig). Reads whose slot named A0, no longer
// in the pool, are ignored as before the placement, though it now puts them
// on A: counting them would join what the reads of the pool never join
// (they are mostly repeat reads).
TEST_F(ReadBridgeTest, ContigThatGrewAtItsStartIsPlacedAfreshForTheReadsThatCount) {
  params().c_number = 3;
  const std::string P = random(40), B = random(40);
  const std::string genome = P + "CCAGTTACGT" + B;
  const std::string bases = "CCAGTTACGT";
  const std::string seen = "19:" + bases;
  struct Case {
    const char* name;
    std::size_t own;    // reads from A's own part (k-mer slot named A)
    std::size_t stale;  // reads from A0's part (slot named A0)
    std::string observed;  // on A's end side, towards B
  } cases[] = {
      {"reads of A count at fresh positions", 3, 0, seen + " " + seen + " " + seen},
      {"reads of the absorbed A0 are ignored", 0, 3, ""},
      {"only the reads of A count", 2, 3, seen + " " + seen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    names.clear();
    kmers.clear();
    reads.clear();
    matepool.clear();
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
    // From A's slots 23, 24, 25 (29 to 31 after the growth) to B's slot 0.
    for (std::size_t i = 0; i < c.own; ++i) addread(genome, 29 + i, 30, i % 2 == 0);
    // From A0's slots 2, 3, 4 to B's slots 1, 2, 3: long reads, which a
    // count would link both ends of A to B.
    for (std::size_t i = 0; i < c.stale; ++i) addread(genome, 2 + i, 58, i % 2 == 0);
    std::vector<scontig*> pool{a, b};
    readgapstore store(pool);
    collectreadgaps(pool, matepool, readpool = ReadPool(reads), store);
    EXPECT_EQ(nexts(a), c.observed.empty() ? "" : "B+");
    EXPECT_EQ(pres(a), "");
    EXPECT_EQ(c.observed.empty() ? "" : shown(store.side(0, true)[0]), c.observed);
    if (c.stale == 0) {
      // Joined, A spells the genome: the read's bases between them.
      auto joined = materead({a, b}, matepool, ReadPool(reads));
      EXPECT_EQ(order(joined), "A");
      EXPECT_EQ(a->sequence.view(), genome);
    }
  }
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

// A read lying wholly inside one contig (k_mer 5, 11 letters: n = 7), first
// k-mer at slot 0 and last at slot 6, running forward: start to end with
// c1 = c2 gives g = 2n - 1 - slots. Only a contig of fewer than 2n - 1 slots
// yields a gap, and then the contig's own start and end are tested.
TEST_F(ReadBridgeTest, ReadInsideOneContigLinksItOnlyWhenItIsShort) {
  setk(5);
  struct Case {
    const char* contig;
    const char* pre;  // links at its start after collection
    const char* observed;
  } cases[] = {
      {"ACGTACCCTTTGACGT", "C+", "1:"},     // 12 slots: g = 1, start and end agree
      {"ACGTACCCTTTGACGA", "", nullptr},    // 12 slots: they differ, nothing
      {"ACGTACCCTTTGACGTA", "", nullptr},   // 13 slots = 2n - 1: g = 0, nothing
      {"ACGTACCCTTTGAGACGT", "", nullptr},  // 14 slots: nothing
  };
  for (const auto& c : cases) {
    names.clear();
    scontig* x = make("C", c.contig);
    reads = {std::string(11, 'A')};
    matepool = {(*x->nodelist)[0], (*x->nodelist)[6]};
    std::vector<scontig*> pool{x};
    readgapstore store(pool);
    collectreadgaps(pool, matepool, readpool = ReadPool(reads), store);
    EXPECT_EQ(pres(x), c.pre) << c.contig;
    EXPECT_EQ(nexts(x), c.pre) << c.contig;
    if (c.observed) {
      EXPECT_EQ(shown(store.side(0, false)[0]), c.observed) << c.contig;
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
  EXPECT_EQ(order(materead(std::vector<scontig*>{a, b}, nodepool_t{}, ReadPool{})), "AB");
}

}  // namespace
}  // namespace lumoro::testing
