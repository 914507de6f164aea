// Read-linked chaining: linking through reads, the walks' back-pointer and
// overlap rules, the strand switch, and the guarded input.
#include <gtest/gtest.h>

#include <algorithm>

#include "builderfixture.h"
#include "builders/readchaining.h"
#include "control/errors.h"

namespace lumoro::testing {
namespace {

class ReadChaining : public BuilderTest {
 protected:
  // A node with its sequence set directly and its read neighbours parked,
  // for the walk rules alone.
  node* bare(const std::string& sequence, const std::string& name, std::int64_t fresh = 1) {
    node* n = nodes.make();
    n->sequence = sequence;
    n->weight = 1;
    n->fresh = fresh;
    names[n] = name;
    return n;
  }
  std::vector<contig*> chain(std::vector<node*> apool, std::vector<node*> bpool, chainswitches sw = {}) {
    return chainreadneighbours(apool, bpool, contigs, sw);
  }
};

// The read AACCTGA at k_mer 3 visits X, A, B, C, Y; X and Y are the builder's
// own one-node contigs. Whatever A, B and C's order, they make one chain.
TEST_F(ReadChaining, ThreeCandidatesLinkedThroughOneReadMakeOneChain) {
  read* r = addread("AACCTGA");
  const auto ks = records(r);
  for (const std::vector<int>& order : {std::vector<int>{1, 2, 3}, {3, 2, 1}, {2, 3, 1}}) {
    SCOPED_TRACE(order[0]);
    names.clear();
    std::vector<node*> all;
    for (std::size_t i = 0; i < ks.size(); ++i) {
      all.push_back(ready({ks[i]}, std::string(1, "XABCY"[i])));
    }
    all[0]->fresh = all[4]->fresh = 0;
    std::vector<node*> apool;
    for (int i : order) apool.push_back(all[static_cast<std::size_t>(i)]);
    std::vector<node*> bpool{all[0], all[4]};
    linkreadneighbours(apool, bpool);
    EXPECT_EQ(apool.size(), 3u);
    auto pool = chainreadneighbours(apool, bpool, contigs);
    EXPECT_EQ(describe(pool), (lines{"ACCTG: A B C", "AAC: X", "TGA: Y"}));
    EXPECT_EQ(pool[0]->sum.asint(), 3);
    EXPECT_EQ(pool[0]->weight.asreal(), 1.0);
    for (node* n : all) {
      EXPECT_EQ(n->fresh, 0);
      EXPECT_TRUE(n->parked.empty());
    }
  }
  EXPECT_EQ(log(), "");
}

// Linking: which k-mer links a node, and where the nodes it cannot link go.
TEST_F(ReadChaining, LinkingTakesTheFirstInteriorKmerAndDemotesTheRestInReverseOrder) {
  read* r = addread("AACCTGA");
  const auto ks = records(r);
  node* x = ready({ks[0]}, "X");
  node* b = ready({ks[2]}, "B");
  node* c = ready({ks[3]}, "C");
  node* y = ready({ks[4]}, "Y");
  // A's first k-mer ends its read (TTACC), its second is interior.
  kmer* atend = record(addread("TTACC"), 2);
  node* a = ready({atend, ks[1]}, "A");
  // D and E hold only k-mers of a read with two positions: nothing interior.
  read* shortread = addread("GGGT");
  node* d = ready({record(shortread, 0)}, "D");
  node* e = ready({record(shortread, 1)}, "E");
  // T is the builder's own one-node contig, left in both lists.
  node* t = ready({record(addread("CCC"), 0)}, "T");
  for (node* n : {t, x, c, y}) n->fresh = 0;
  std::vector<node*> apool{d, a, t, e, b};
  std::vector<node*> bpool{t, x, c, y};
  linkreadneighbours(apool, bpool);
  EXPECT_EQ(apool, (std::vector<node*>{a, b}));
  EXPECT_EQ(bpool, (std::vector<node*>{t, x, c, y, e, d}));
  EXPECT_EQ(a->parked, (std::vector<node*>{x, b}));
  EXPECT_EQ(b->parked, (std::vector<node*>{a, c}));
  EXPECT_EQ(d->fresh, 2);
  EXPECT_EQ(e->fresh, 2);
  auto pool = chainreadneighbours(apool, bpool, contigs);
  // Demotions at linking are not refusals: no "notideal=" line.
  EXPECT_EQ(describe(pool), (lines{"ACCT: A B", "CCC: T", "AAC: X", "CTG: C", "TGA: Y", "GGT: E", "GGG: D"}));
  EXPECT_EQ(log(), "");
}

struct WalkCase {
  const char* name;
  const char* nseq;  // the start's read-next neighbour N
  bool npointsback, nreversed;
  const char* pseq;  // its read-previous neighbour P
  bool ppointsback, preversed;
  bool forwardonly;
  lines expected;
  int notideal;
};

// Start S = ACC. N is tried at the forward end, P at the backward end. A
// neighbour "points back" when one of its parked entries is S: as its
// read-previous (same orientation at the forward end) or read-next
// (reversed), mirrored at the backward end.
TEST_F(ReadChaining, WalkRulesOnBothStrandsAndForwardOnly) {
  const std::vector<WalkCase> cases = {
      {"same strand both ends", "CCT", true, false, "AAC", true, false, false, {"AACCT: P S N"}, 0},
      {"reversed, letters from the reverse complement", "AGG", true, true, "GTT", true, true, false,
       {"AACCT: P S N"}, 0},
      {"points back, overlaps only reverse-complemented", "AGG", true, false, "GTT", true, false, false,
       {"AACCT: P S N"}, 0},
      {"forward only refuses a reversed neighbour", "AGG", true, true, "GTT", true, true, true,
       {"ACC: S", "AGG: N", "GTT: P"}, 2},
      {"forward only refuses a reverse-complement overlap", "AGG", true, false, "GTT", true, false, true,
       {"ACC: S", "AGG: N", "GTT: P"}, 2},
      {"forward only keeps its own strand", "CCT", true, false, "AAC", true, false, true, {"AACCT: P S N"}, 0},
      {"forward only refuses a reversed pointer even on its own strand", "CCT", true, true, "AAC", true, true,
       true, {"ACC: S", "CCT: N", "AAC: P"}, 2},
      {"no overlap on either strand", "GTA", true, false, "AAC", true, false, false, {"AACC: P S", "GTA: N"}, 1},
      {"does not point back", "CCT", false, false, "AAC", true, false, false, {"AACC: P S", "CCT: N"}, 1},
      {"refused at the back, the front still grows", "CCT", true, false, "AAC", false, false, false,
       {"ACCT: S N", "AAC: P"}, 1},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    names.clear();
    node* z = bare("GGG", "Z", 0);  // a node of bpool
    node* s = bare("ACC", "S");
    node* n = bare(c.nseq, "N");
    node* p = bare(c.pseq, "P");
    s->parked = {p, n};
    node* nothere = bare("TTT", "W", 0);
    n->parked = !c.npointsback ? std::vector<node*>{nothere, z}
                : c.nreversed  ? std::vector<node*>{z, s}
                               : std::vector<node*>{s, z};
    p->parked = !c.ppointsback ? std::vector<node*>{nothere, z}
                : c.preversed  ? std::vector<node*>{s, z}
                               : std::vector<node*>{z, s};
    const std::string before = log();
    auto pool = chain({s, n, p}, {z}, {.forwardonly = c.forwardonly});
    lines got = describe(pool);
    got.erase(std::find(got.begin(), got.end(), "GGG: Z"));
    EXPECT_EQ(got, c.expected);
    const std::string added = log().substr(before.size());
    EXPECT_EQ(added, c.notideal ? "notideal= " + std::to_string(c.notideal) + "\n" : "");
    for (node* m : {s, n, p}) {
      EXPECT_TRUE(m->parked.empty());
      EXPECT_NE(m->fresh, 1);
    }
    // Chaining never turns a node: the strand is the overlap's business.
    EXPECT_EQ(n->sequence, c.nseq);
  }
}

// Live neighbours: a candidate whose read neighbour on either side is a
// piece of a split node (`fresh` 0, already in bpool) is demoted at linking;
// a neighbour demoted earlier at linking (`fresh` 2) still counts as live.
// The read AACCTGA visits X, A, B, C, Y; one end node is the piece.
TEST_F(ReadChaining, LiveNeighboursDemoteACandidateNextToASplitPieceOnEitherSide) {
  struct Row {
    const char* name;
    std::size_t piece;  // 0: X, the read-previous (tn2) side of A; 4: Y, the read-next (tn1) side of C
    lines expected;
  };
  const std::vector<Row> rows = {
      {"piece before A", 0, {"CCTG: B C", "AAC: X", "TGA: Y", "ACC: A"}},
      {"piece after C", 4, {"ACCT: A B", "TGA: Y", "CTG: C", "AAC: X"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    names.clear();
    const auto ks = records(addread("AACCTGA"));
    std::vector<node*> all;
    for (std::size_t i = 0; i < ks.size(); ++i) all.push_back(ready({ks[i]}, std::string(1, "XABCY"[i])));
    all[row.piece]->fresh = 0;
    std::vector<node*> apool, bpool{all[row.piece]};
    for (node* n : all)
      if (n != all[row.piece]) apool.push_back(n);
    const chainswitches live{.liveneighbours = true};
    const std::string before = log();
    linkreadneighbours(apool, bpool, live);
    EXPECT_EQ(describe(chainreadneighbours(apool, bpool, contigs, live)), row.expected);
    // Demotions at linking are no refusals.
    EXPECT_EQ(log(), before);
  }
}

TEST_F(ReadChaining, ARingStopsAtItsOwnStart) {
  node* a = bare("ACG", "A");
  node* b = bare("CGA", "B");
  node* c = bare("GAC", "C");
  a->parked = {c, b};
  b->parked = {a, c};
  c->parked = {b, a};
  EXPECT_EQ(describe(chain({a, b, c}, {})), (lines{"ACGAC: A B C"}));
}

// With k_mer 1 the overlap has no letters: pointing back is enough.
TEST_F(ReadChaining, AtKmerOneEveryNeighbourThatPointsBackJoins) {
  setk(1);
  node* z = bare("G", "Z", 0);
  node* s = bare("A", "S");
  node* n = bare("T", "N");
  node* p = bare("C", "P");
  s->parked = {p, n};
  n->parked = {s, z};
  p->parked = {z, s};
  EXPECT_EQ(describe(chain({s, n, p}, {z})), (lines{"CAT: P S N", "G: Z"}));
}

TEST_F(ReadChaining, EmptyListsGiveAnEmptyPoolAndNoLine) {
  std::vector<node*> apool, bpool;
  linkreadneighbours(apool, bpool);
  EXPECT_TRUE(chainreadneighbours(apool, bpool, contigs).empty());
  EXPECT_EQ(log(), "");
}

// The caller's guarantees, where chaining would otherwise read past a list
// or through a node nobody set.
TEST_F(ReadChaining, BrokenGuaranteesAreErrorsNotCrashes) {
  {
    read* r = addread("AACCT");
    const auto ks = records(r);
    node* a = ready({ks[1]}, "A");  // its neighbours' k-mers know no node
    std::vector<node*> apool{a}, bpool;
    EXPECT_THROW(linkreadneighbours(apool, bpool), Error);
  }
  {
    node* s = bare("ACC", "S");
    node* stray = bare("CCT", "N");  // free, but in neither list
    s->parked = {stray, stray};
    EXPECT_THROW(chain({s}, {}), Error);
  }
  {
    node* s = bare("ACCT", "S");  // four letters at k_mer 3
    node* z = bare("GGG", "Z", 0);
    s->parked = {z, z};
    EXPECT_THROW(chain({s}, {z}), Error);
  }
}

}  // namespace
}  // namespace lumoro::testing
