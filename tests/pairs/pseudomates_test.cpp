#include "pairs/pseudomates.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "control/errors.h"
#include "control/texts.h"
#include "dozerur/dozerur.h"
#include "mapping/endpairs.h"
#include "mapping/multimap.h"
#include "pairs/singlelinkfixture.h"
#include "records/distance.h"
#include "support/scratchtest.h"

namespace lumoro::testing {
namespace {

class PseudoMatesTest : public SingleLinkTest {
 protected:
  void SetUp() override {
    SingleLinkTest::SetUp();
    params().metric = "approximate";
    params().m_mer = 4;  // what the default pipeline derives for k_mer 7
    makegenome(160);
  }
  // Piece [a, a + length) of the genome on strand `forward`; its head
  // k-mer lies on c1 and its tail k-mer on c2.
  void addpiece(contig* c1, contig* c2, std::int64_t a, std::int64_t length, bool forward) {
    const auto [p1, p2] = endkmers(a, length, forward);
    hits.push_back(hitquery(c1, p1, forward));
    hits.push_back(hitquery(c2, p2, forward));
    owners.push_back(pieces.make(stretch(a, a + length, forward)));
  }
  // A piece of any letters with its two hits given as they are.
  void addpiece(const std::string& letters, contig* c1, std::int64_t cp1, bool cd1, contig* c2, std::int64_t cp2,
                bool cd2) {
    for (auto [c, cp, cd] : {std::tuple{c1, cp1, cd1}, std::tuple{c2, cp2, cd2}}) {
      snode* q = queries.make();
      q->contiginfo = maphit{contigref(c), cp, cd};
      hits.push_back(q);
    }
    owners.push_back(pieces.make(letters));
  }
  std::vector<contig*> run(const std::vector<contig*>& pool, std::int64_t nodelength = 100) {
    return matepseudo(pool, hits, owners, nodelength);
  }

  std::vector<snode*> hits;
  std::vector<sread*> owners;
};

TEST_F(PseudoMatesTest, WorkedExamplesOfTheForwardAndTheStartToStartCases) {
  setk(3);
  // (1, 1): AGCTTAC then CCGGTA, the piece giving AGT between them.
  contig* c1 = makenode("C1", "AGCTTAC");
  contig* c2 = makenode("C2", "CCGGTA");
  addpiece("TTACAGTCCGG", c1, 3, true, c2, 1, true);
  EXPECT_EQ(order(run({c1, c2})), "C1");
  EXPECT_EQ(c1->sequence.str(), "AGCTTACAGTCCGGTA");

  // (0, 1): the first contig stored the other way round.
  hits.clear();
  owners.clear();
  c1 = makenode("C1", "GTAAGCT");
  c2 = makenode("C2", "CCGGTA");
  addpiece("TTACAGTCCGG", c1, 1, false, c2, 1, true);
  EXPECT_EQ(order(run({c1, c2})), "C1");
  EXPECT_EQ(c1->sequence.str(), getreverse("AGCTTACAGTCCGGTA"));
}

TEST_F(PseudoMatesTest, EveryOrientationLinksAndFuses) {
  for (const std::string metric : {"approximate", "unconditional"}) {
    SCOPED_TRACE(metric);
    params().metric = metric;
    everycrossing([&](std::int64_t, std::int64_t b0, bool fa, bool fb, bool fr) {
      contig* a = cutnode("A", 0, 40, fa);
      contig* b = cutnode("B", b0, b0 + 40, fb);
      hits.clear();
      owners.clear();
      if (fr) {
        addpiece(a, b, 20, 30, true);
      } else {
        addpiece(b, a, 20, 30, false);
      }
      ASSERT_EQ(order(run({a, b})), "A");
      EXPECT_TRUE(holds(a, 0, b0 + 40));
    });
  }
}

TEST_F(PseudoMatesTest, ShorterGapTakesTheEndOver) {
  contig* a = cutnode("A", 0, 40);
  contig* b = cutnode("B", 100, 140);
  contig* c = cutnode("C", 38, 78);  // A's end to C's start: gap 5
  contig* d = cutnode("D", 38, 78);
  // A's end to B's start at gap 8 (one letter between), then to C at 5,
  // then to D at 5 again: the equal gap leaves C's link.
  addpiece(stretch(20, 40) + "G" + stretch(100, 110), a, 20, true, b, 3, true);
  addpiece(a, c, 20, 30, true);
  addpiece(a, d, 20, 30, true);
  EXPECT_EQ(order(run({a, b, c, d})), "ABD");
  EXPECT_TRUE(holds(a, 0, 78));
  EXPECT_EQ(endof(b, false), "100 'G'");
  EXPECT_EQ(endof(d, false), "100 ''");
}

TEST_F(PseudoMatesTest, LinksLeftFromAnEarlierPassAreDropped) {
  contig* a = cutnode("A", 0, 40);
  contig* b = cutnode("B", 36, 76);
  contig* z = cutnode("Z", 100, 140);
  // What a previous pass could leave: a link of gap 1 kept through the
  // fusing, and old gap letters.
  a->next.push_back(z);
  a->nextdirection.push_back(true);
  z->pre.push_back(a);
  z->predirection.push_back(true);
  a->presequence = Value(std::string("GATTACA"));
  addpiece(a, b, 20, 30, true);
  EXPECT_EQ(order(run({a, b})), "A");
  EXPECT_TRUE(holds(a, 0, 76));
  EXPECT_EQ(endof(a, false), "100 ''");
}

TEST_F(PseudoMatesTest, CheckFollowsTheMetricAndTheUnconditionalBound) {
  EXPECT_EQ(choosecheck("approximate"), &withindistance);
  EXPECT_EQ(choosecheck("unconditional"), &distancetrue);
  EXPECT_EQ(choosecheck("alignment"), &dozerur::aligndistance6);
  EXPECT_EQ(choosecheck("Unconditional"), &dozerur::aligndistance6);
  EXPECT_TRUE(distancetrue("", "", 0));
  EXPECT_TRUE(distancetrue("ACGT", "TGCA", 0));

  const std::int64_t k = params().k_mer;
  // The piece's first 20 letters are the head stretch (A from 20 to its
  // end), its last 14 the tail stretch (B's first 14): with m_mer 4 the
  // head's tolerance is 5 mismatches and the tail's only 3. Head mismatches
  // go on even letters from the piece's start, tail ones on odd letters
  // from 21, which the head stretch does not cover: the 30-letter piece has
  // room for 5 of them (at() keeps a row from writing past its end).
  auto spoiled = [&](std::size_t head, std::size_t tail) {
    std::string p = stretch(20, 50);
    auto flip = [&p](std::size_t i) { p.at(i) = p.at(i) == 'A' ? 'C' : 'A'; };
    for (std::size_t i = 0; i < head; ++i) flip(2 * i);
    for (std::size_t i = 0; i < tail; ++i) flip(21 + 2 * i);
    return p;
  };
  struct Case {
    const char* metric;
    std::size_t head;
    std::size_t tail;
    Value mmer;
    bool linked;
  };
  const Case cases[] = {
      {"approximate", 5, 0, Value(4), true},   {"approximate", 6, 0, Value(4), false},
      {"approximate", 0, 3, Value(4), true},   {"approximate", 0, 4, Value(4), false},
      {"approximate", 5, 3, Value(4), true},   {"approximate", 5, 0, Value(20), false},
      {"unconditional", 12, 5, Value(4), true}, {"alignment", 5, 0, Value(4), true},
      {"alignment", 6, 0, Value(4), false},    {"alignment", 0, 3, Value(4), true},
      {"alignment", 0, 4, Value(4), false},    {"any other", 6, 0, Value(4), false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.metric) + " head " + std::to_string(t.head) + " tail " + std::to_string(t.tail) +
                 " m_mer " + reprtext(t.mmer));
    params().metric = t.metric;
    params().m_mer = t.mmer;
    contig* a = cutnode("A", 0, 40);
    contig* b = cutnode("B", 36, 76);
    hits.clear();
    owners.clear();
    addpiece(spoiled(t.head, t.tail), a, 20, true, b, 7, true);
    EXPECT_EQ(order(run({a, b})), t.linked ? "A" : "AB");
    EXPECT_EQ(reprtext(params().m_mer), reprtext(t.mmer));
  }

  // "unconditional" caps the free-end distance at c_number + k_mer - 1 = 11:
  // a gap of 11 no longer links; other metrics keep the 100 passed.
  params().m_mer = 4;
  for (const char* metric : {"unconditional", "approximate"}) {
    SCOPED_TRACE(metric);
    params().metric = metric;
    contig* a = cutnode("A", 0, 40);
    contig* b = cutnode("B", 40 - k + 11, 80);
    hits.clear();
    owners.clear();
    addpiece(a, b, 20, 40, true);
    const std::vector<contig*> fused = run({a, b});
    EXPECT_EQ(order(fused), std::string(metric) == "unconditional" ? "AB" : "A");
    EXPECT_EQ(endof(a, false), std::string(metric) == "unconditional" ? "11 ''" : "100 ''");
  }
}

TEST_F(PseudoMatesTest, MmerIsNeededOnlyByAPairThatReachesTheCheck) {
  // m_mer is never derived here, and an unusable one is an error only once
  // a pair has passed the distance and overlap tests, whatever the check.
  enum Layout { reaches, overlapdisagrees, stretchestoolong, nopairs };
  struct Row {
    Value mmer;
    const char* metric;
    Layout layout;
    bool throws;
  };
  const Row rows[] = {
      {Value(), "approximate", reaches, true},
      {Value(), "unconditional", reaches, true},
      {Value(0), "approximate", reaches, true},
      {Value(-3), "unconditional", reaches, true},
      {Value(2.0), "approximate", reaches, true},
      {Value(), "approximate", overlapdisagrees, false},
      {Value(), "unconditional", stretchestoolong, false},
      {Value(0), "approximate", overlapdisagrees, false},
      {Value(-3), "approximate", nopairs, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("m_mer ") + reprtext(r.mmer) + " " + r.metric + " layout " + std::to_string(r.layout));
    params().m_mer = r.mmer;
    params().metric = r.metric;
    contig* a = cutnode("A", 0, 40);
    contig* b = cutnode("B", 36, 76);
    std::string changed = stretch(36, 76);  // B with a letter of its overlap with A changed
    changed[0] = changed[0] == 'A' ? 'C' : 'A';
    contig* spoilt = makenode("S", changed);
    hits.clear();
    owners.clear();
    if (r.layout == reaches) addpiece(a, b, 20, 30, true);
    if (r.layout == overlapdisagrees) addpiece(stretch(20, 50), a, 20, true, spoilt, 7, true);
    if (r.layout == stretchestoolong) addpiece("ACGTACGTAC", a, 20, true, b, 7, true);
    if (!r.throws) {
      std::string fused;
      EXPECT_NO_THROW(fused = order(run({a, b, spoilt})));
      EXPECT_EQ(fused, "ABS");
      EXPECT_TRUE(a->next.empty());
      continue;
    }
    try {
      run({a, b, spoilt});
      ADD_FAILURE() << "the check ran without a usable m_mer";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("m_mer"), std::string::npos) << e.what();
    }
    EXPECT_EQ(reprtext(params().m_mer), reprtext(r.mmer));
  }
}

TEST_F(PseudoMatesTest, PairsThatCannotLinkAreSkipped) {
  contig* a = cutnode("A", 0, 40);
  contig* b = cutnode("B", 36, 76);
  contig* outside = cutnode("O", 36, 76);
  // B's letters with the first of the four it shares with A's end changed.
  std::string changed = stretch(36, 76);
  changed[0] = changed[0] == 'A' ? 'C' : 'A';
  contig* spoilt = makenode("S", changed);
  addpiece(a, a, 0, 30, true);         // both ends on one contig
  addpiece(a, outside, 20, 30, true);  // tail outside the pool
  // Hits 21 k-mers apart on a piece of 4: the stretches would overlap by
  // k_mer letters or more.
  addpiece("ACGTACGTAC", a, 20, true, b, 7, true);
  addpiece(stretch(20, 50), a, 20, true, spoilt, 7, true);  // overlap disagrees
  EXPECT_EQ(order(run({a, b, spoilt})), "ABS");
  EXPECT_EQ(endof(a, true), "100 ''");
  EXPECT_TRUE(run({}).empty());
}

TEST_F(PseudoMatesTest, PieceCrossingBothContigsReversedIsTurnedWhole) {
  // A letter without a complement in the stretch a contig covers: the check
  // lets it through, and only a piece that lies reversed on both contigs is
  // turned whole (for its gap letters), which fails on it.
  params().metric = "unconditional";
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "(0, 0)" : "(1, 1)");
    contig* a = cutnode("A", 0, 40);
    contig* b = cutnode("B", 36, 76);
    hits.clear();
    owners.clear();
    if (reversed) {
      addpiece(b, a, 20, 30, false);
    } else {
      addpiece(a, b, 20, 30, true);
    }
    owners.back()->sequence[1] = 'X';
    if (reversed) {
      EXPECT_THROW(run({a, b}), Error);
    } else {
      EXPECT_EQ(order(run({a, b})), "A");
    }
  }
}

TEST_F(PseudoMatesTest, BrokenInputsAreErrors) {
  contig* a = cutnode("A", 0, 40);
  contig* b = cutnode("B", 36, 76);
  addpiece(a, b, 20, 30, true);
  EXPECT_THROW(matepseudo({a, b}, {hits[0]}, owners), Error);
  EXPECT_THROW(matepseudo({a, b}, hits, {}), Error);
  hits[1] = queries.make();  // no hit
  EXPECT_THROW(matepseudo({a, b}, hits, owners), Error);
}

}  // namespace
}  // namespace lumoro::testing

namespace lumoro::testing {
namespace {

// The whole road of the self-mate tool on one long sequence: its pieces'
// end k-mers are mapped onto the contigs through the companion library,
// reduced to hit pairs, checked by alignment and linked, and the chain is
// fused back into the sequence.
class PseudoMatesThroughMapping : public ScratchTest {
 protected:
  PseudoMatesThroughMapping() : ScratchTest("lumoro-pseudomates") {}
};

TEST_F(PseudoMatesThroughMapping, PiecesOfALongSequenceRebuildIt) {
  workinscratch();
  params().k_mer = 15;
  params().m_mer = 15 / 2 + 1;
  params().builddlist();
  std::mt19937 rng(19);
  std::string genome(400, 'A');
  for (char& ch : genome) ch = "ACGT"[rng() % 4];
  arena<node> nodes;
  arena<contig> contigs;
  auto contigof = [&](const std::string& s) {
    node* n = nodes.make();
    n->sequence = s;
    n->weight = 2;
    return contigs.make(n);
  };
  // A, then B on the other strand sharing 10 letters with A, then C after
  // four letters that no contig holds.
  contig* a = contigof(genome.substr(0, 150));
  contig* b = contigof(getreverse(genome.substr(140, 160)));
  contig* c = contigof(genome.substr(304));
  const std::vector<contig*> pool{a, b, c};

  arena<sread> owner;
  std::vector<sread*> pieces;
  for (std::size_t at = 0; at + 60 <= genome.size(); at += 10) pieces.push_back(owner.make(genome.substr(at, 60)));
  arena<snode> queries;
  const auto mapped = multimap(pool, makeendnodepool(pieces, queries));
  auto [hitpairpool, hitpairowners] = preprocessingmatepseudo(mapped, pieces, queries);
  ASSERT_FALSE(hitpairpool.empty());

  const std::vector<contig*> fused = matepseudo(pool, hitpairpool, hitpairowners, 60 + 1 - 15);
  ASSERT_EQ(fused, std::vector<contig*>{a});
  EXPECT_EQ(a->sequence.str(), genome);
}

}  // namespace
}  // namespace lumoro::testing
