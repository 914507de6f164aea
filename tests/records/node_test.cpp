// Node records, node consensus and split point, node splitting and the
// profile consensus.
#include <gtest/gtest.h>

#include <deque>

#include "control/errors.h"
#include "recordfixture.h"
#include "records/kmer.h"
#include "records/node.h"
#include "records/read.h"

namespace lumoro::testing {
namespace {

// Fixture that builds nodes from letter strings and weights. Reads, k-mers and nodes live in
// deques and an arena, so the pointers handed to nodes stay valid while a test keeps adding more.
class NodeTest : public RecordTest {
 protected:
  // A k-mer whose node-orientation letters are `s`, of weight w.
  kmer* km(const std::string& s, std::int64_t w) {
    // Each k-mer gets its own read and starts at offset 0 of it. Appending to a deque leaves
    // earlier elements where they are, so the read pointer stays good.
    reads.emplace_back(s);
    kmers.emplace_back(&reads.back(), 0);
    kmers.back().weight = w;
    return &kmers.back();
  }
  // K-mers are added in the order given, so list positions in the tests below match the order of
  // the vector.
  node* nodeof(const std::vector<std::pair<std::string, std::int64_t>>& ks) {
    node* n = nodes.make();
    for (const auto& [s, w] : ks) n->addkmer(km(s, w));
    return n;
  }
  std::deque<read> reads;
  std::deque<kmer> kmers;
  arena<node> nodes;
};

TEST_F(NodeTest, NodeAndSnodeRecords) {
  node empty;
  node fromempty(std::make_shared<kmerlist_t>());
  // A default node has an empty list, weight 0, no sequence and fresh set to 1. Its place is a
  // nodeplace with no contig and no index.
  EXPECT_TRUE(empty.kmerlist->empty());
  EXPECT_EQ(empty.weight, 0);
  EXPECT_EQ(empty.sequence, "");
  EXPECT_EQ(empty.fresh, 1);
  const auto* place = std::get_if<nodeplace>(&empty.contiginfo);
  ASSERT_NE(place, nullptr);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(place->contig));
  EXPECT_FALSE(place->index);
  EXPECT_EQ(empty.getreverse(), "");

  // A given empty list is not adopted; a non-empty one is.
  auto given = std::make_shared<kmerlist_t>();
  // Built from an empty shared list, the node keeps a list of its own, so the later push onto
  // `given` does not reach it.
  node notadopted(given);
  given->push_back(km("ACG", 1));
  EXPECT_TRUE(notadopted.kmerlist->empty());
  // A non-empty list is shared: the push through `given` and the addkmer through the node both
  // show on the other side (size 2, then 3).
  node adopted(given);
  given->push_back(km("CCG", 1));
  EXPECT_EQ(adopted.kmerlist->size(), 2u);
  adopted.addkmer(km("GGG", 1));
  EXPECT_EQ(given->size(), 3u);

  // getreverse goes through params().rdna. With the default table "AACG" gives its reverse
  // complement "CGTT". After each letter is mapped to itself, the result is the plain reversal
  // "GCAA".
  node n;
  n.sequence = "AACG";
  EXPECT_EQ(n.getreverse(), "CGTT");
  for (char b : {'A', 'C', 'G', 'T'}) params().rdna[static_cast<unsigned char>(b)] = b;
  EXPECT_EQ(n.getreverse(), "GCAA");

  node* three = nodeof({{"AAA", 1}, {"CCC", 1}, {"GGG", 1}});
  // After reducekmer, every k-mer's node pointer names this node.
  three->reducekmer();
  for (kmer* k : *three->kmerlist) EXPECT_EQ(k->node, three);
  kmer* first = (*three->kmerlist)[0];
  kmer* last = (*three->kmerlist)[2];
  // popkmer indexes from the end for negative values: -1 is the last and 0 the first. Once two are
  // popped one remains, so 1 and -2 are out of range and throw Error.
  EXPECT_EQ(three->popkmer(-1), last);
  EXPECT_EQ(three->popkmer(0), first);
  EXPECT_EQ(three->kmerlist->size(), 1u);
  EXPECT_THROW(three->popkmer(1), Error);
  EXPECT_THROW(three->popkmer(-2), Error);

  // An snode holds its sequence behind something that can be dereferenced; a default-built snode
  // has none.
  snode s("ACGT");
  EXPECT_EQ(*s.sequence, "ACGT");
  EXPECT_EQ(s.weight, 0);
  EXPECT_FALSE(snode().sequence);
}

TEST_F(NodeTest, NodeContigForms) {
  // Wrapping an snode copies its sequence and the reverse complement ("ACGTAC" to "GTACGT"). Sum
  // and weight are 0, and the node list holds just the snode pointer.
  snode ref("ACGTAC");
  contig wrapped(&ref);
  EXPECT_EQ(wrapped.sequence, "ACGTAC");
  EXPECT_EQ(wrapped.reverse, "GTACGT");
  EXPECT_EQ(wrapped.sum.asint(), 0);
  EXPECT_EQ(wrapped.weight.asint(), 0);
  ASSERT_EQ(wrapped.nodelist->size(), 1u);
  EXPECT_EQ(std::get<snode*>(wrapped.nodelist->front()), &ref);

  node seven;
  seven.sequence = "ACG";
  seven.weight = 7;
  // For a single node the sum is the node's weight, 7, and the weight stays the integer 7.
  contig single(&seven);
  EXPECT_EQ(single.sum.asint(), 7);
  EXPECT_TRUE(single.weight.isint());
  EXPECT_EQ(single.weight.asint(), 7);

  node bare;  // consensus never computed
  contig nothing(&bare);
  EXPECT_EQ(nothing.sequence, "");
  EXPECT_EQ(nothing.sum.asint(), 0);

  node a, b, c;
  a.weight = 2;
  b.weight = 3;
  c.weight = 4;
  // Three nodes weighing 2, 3 and 4 give sum 9. The weight turns real as their mean, 9 / 3 = 3.0,
  // and the contig uses the very list it was given.
  auto list = std::make_shared<nodelist_t>(nodelist_t{noderef(&a), noderef(&b), noderef(&c)});
  contig chain(list, "ACGTA");
  EXPECT_EQ(chain.sum.asint(), 9);
  EXPECT_TRUE(chain.weight.isreal());
  EXPECT_DOUBLE_EQ(chain.weight.asreal(), 3.0);
  EXPECT_EQ(chain.nodelist.get(), list.get());
  // flick reverses the node order, so c comes first, and replaces the sequence with its reverse
  // complement: "ACGTA" becomes "TACGT".
  chain.flick();
  EXPECT_EQ(std::get<node*>(list->front()), &c);
  EXPECT_EQ(chain.sequence, "TACGT");

  snode none;
  // Refused: an snode with no sequence, a node list with an empty sequence, and an empty list with
  // a sequence.
  EXPECT_THROW(contig{&none}, Error);
  EXPECT_THROW(contig(std::make_shared<nodelist_t>(nodelist_t{noderef(&a)}), ""), Error);
  EXPECT_THROW(contig(std::make_shared<nodelist_t>(), "ACG"), Error);
}

// One findsplit row: k, the k-mers, optional parameter overrides, then the expected split
// position, letter, summed weight and consensus.
struct SplitCase {
  const char* name;
  std::int64_t k;
  std::vector<std::pair<std::string, std::int64_t>> kmers;
  Value ief;  // none: the default
  std::int64_t pos;
  char letter;
  std::int64_t weight;
  const char* sequence;  // "" : unchanged
  Value sp = Value();           // none: the default
  Value idealnumber = Value();  // none: the default
};

TEST_F(NodeTest, FindsplitTable) {
  const Value dflt;
  const SplitCase cases[] = {
      {"no k-mers", 5, {}, dflt, -1, 'N', 0, "AAAAA"},
      {"no k-mers, error model off", 5, {}, Value(0), -1, 'N', 0, "AAAAA"},
      {"one k-mer", 5, {{"ACGTC", 4}}, dflt, -1, 'N', 4, "ACGTC"},
      {"two, 10 and 3, differ at 4", 5, {{"ACGTA", 10}, {"ACGTC", 3}}, dflt, 4, 'C', 13, ""},
      {"two, lighter first", 5, {{"ACGTC", 3}, {"ACGTA", 10}}, dflt, 4, 'C', 13, ""},
      {"two, below idealnumber", 5, {{"ACGTA", 2}, {"TCGTC", 1}}, dflt, -1, 'N', 3, "ACGTA"},
      {"two, below idealnumber, model off", 5, {{"ACGTA", 2}, {"TCGTC", 1}}, Value(0.0), 0, 'T', 3, ""},
      {"two equal, later letter", 5, {{"ACGTA", 4}, {"ACCTA", 4}}, dflt, 2, 'G', 8, ""},
      {"two equal above the gate, two differences: the first, larger letter", 8,
       {{"ACGTAAAA", 5}, {"ATGAAAAA", 5}}, dflt, 1, 'T', 10, ""},
      {"two equal above the gate, the other order", 8, {{"ATGAAAAA", 5}, {"ACGTAAAA", 5}}, dflt, 1,
       'T', 10, ""},
      {"two equal, too light: earlier letters", 4, {{"ACGT", 2}, {"ATGA", 2}}, dflt, -1, 'N', 4, "ACGA"},
      {"two identical", 4, {{"ACGT", 2}, {"ACGT", 9}}, dflt, -1, 'N', 11, "ACGT"},
      {"three, tie keeps A, ds truncates to 0", 3, {{"AGG", 3}, {"CGG", 2}, {"CGG", 1}}, dflt, 0, 'C', 6, "AGG"},
      {"three, below idealnumber", 3, {{"AGG", 1}, {"CGG", 1}, {"CTG", 2}}, dflt, -1, 'N', 4, "CGG"},
      {"ratio clause beats split parameter", 3, {{"AAA", 45}, {"AAA", 50}, {"ACA", 5}}, dflt, 1, 'C', 100, "AAA"},
      {"lower position wins", 3, {{"AAA", 50}, {"ACA", 40}, {"TAA", 5}}, dflt, 0, 'T', 95, "AAA"},
      {"A tried before C at one position", 3, {{"GAA", 50}, {"CAA", 20}, {"AAA", 20}}, dflt, 0, 'A', 90, "GAA"},
      {"a letter of count 0 never splits", 3, {{"CGG", 2}, {"CGG", 1}, {"GGG", 2}}, dflt, 0, 'G', 5, "CGG"},
      // 90 x 0.7 is just below 63 in doubles: the threshold truncates to 62.
      {"profile, real product truncated", 3, {{"AAA", 45}, {"AAA", 45}, {"CAA", 62}}, dflt, 0, 'C', 152, "AAA",
       Value(0.7), Value(100)},
      {"profile, one below the threshold", 3, {{"AAA", 45}, {"AAA", 45}, {"CAA", 61}}, dflt, -1, 'N', 151, "AAA",
       Value(0.7), Value(100)},
      {"two, real product truncated", 3, {{"AAA", 90}, {"CAA", 62}}, dflt, 0, 'C', 152, "", Value(0.7), Value(100)},
      {"two, one below the threshold", 3, {{"CAA", 61}, {"AAA", 90}}, dflt, -1, 'N', 151, "AAA", Value(0.7),
       Value(100)},
      // A negative error fraction keeps the two-k-mer gate, drops the profile's.
      {"two, negative error fraction, gated", 3, {{"AGG", 2}, {"CGG", 1}}, Value(-0.1), -1, 'N', 3, "AGG"},
      {"profile, negative error fraction, no gate", 3, {{"AGG", 2}, {"AGG", 1}, {"CGG", 1}}, Value(-0.1), 0, 'C', 4,
       "AGG"},
      {"integer split parameter 0: any count splits", 3, {{"AAA", 9}, {"CAA", 1}, {"AAA", 9}}, dflt, 0, 'C', 19,
       "AAA", Value(0), Value(15)},
  };
  // Each row starts from reset parameters and sets k. Only overrides that are not none are
  // applied.
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    params().reset();
    setk(c.k);
    if (!c.ief.isnone()) params().idealerrorfraction = c.ief;
    if (!c.sp.isnone()) params().splitparameter = c.sp;
    if (!c.idealnumber.isnone()) params().idealnumber = c.idealnumber;
    node* n = nodeof(c.kmers);
    // The "before" marker shows whether findsplit wrote a consensus. Every row that expects it
    // kept is a two-k-mer node that found a split. Profile rows write the consensus even when they
    // split.
    n->sequence = "before";
    // The result is (-1, 'N') when there is no split. The weight is always set to the sum of the
    // k-mer weights. With no k-mers the consensus is k letters A and the weight is 0.
    const auto [pos, letter] = n->findsplit();
    EXPECT_EQ(pos, c.pos);
    EXPECT_EQ(letter, c.letter);
    EXPECT_EQ(n->weight, c.weight);
    EXPECT_EQ(n->sequence, std::string(c.sequence).empty() ? "before" : c.sequence);
  }
}

// Splitting a's profile must not change b's answer, before or after. b's consensus stays "GGG".
TEST_F(NodeTest, ProfilesDoNotLeakBetweenNodes) {
  node* a = nodeof({{"AAA", 45}, {"AAA", 50}, {"ACA", 5}});
  node* b = nodeof({{"GGG", 30}, {"GGG", 30}, {"GGG", 30}});
  EXPECT_EQ(b->findsplit(), (std::pair<std::int64_t, char>{-1, 'N'}));
  EXPECT_EQ(a->findsplit(), (std::pair<std::int64_t, char>{1, 'C'}));
  EXPECT_EQ(b->findsplit(), (std::pair<std::int64_t, char>{-1, 'N'}));
  EXPECT_EQ(b->sequence, "GGG");
}

TEST_F(NodeTest, SplitnodeMovesCarriersAndKeepsOrder) {
  node* x = nodeof({{"AAA", 10}, {"CAA", 10}, {"AAA", 10}, {"CAA", 10}, {"AAA", 10}});
  // A copy of the list taken before splitting, to compare positions afterwards.
  std::vector<kmer*> k = *x->kmerlist;
  x->fresh = 0;
  // x keeps the k-mers that agree with the consensus at the split position, in their old order.
  // The C carriers move to the new node y in reverse order (k[3], then k[1]). Weights are
  // recomputed as 30 and 20. x keeps fresh 0, while y is fresh with a nodeplace.
  auto pieces = x->splitnode(nodes);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], x);
  node* y = pieces[1];
  EXPECT_EQ(*x->kmerlist, (std::vector<kmer*>{k[0], k[2], k[4]}));
  EXPECT_EQ(*y->kmerlist, (std::vector<kmer*>{k[3], k[1]}));
  for (int i : {0, 2, 4}) EXPECT_EQ(k[static_cast<std::size_t>(i)]->node, x);
  for (int i : {1, 3}) EXPECT_EQ(k[static_cast<std::size_t>(i)]->node, y);
  EXPECT_EQ(x->weight, 30);
  EXPECT_EQ(x->sequence, "AAA");
  EXPECT_EQ(x->fresh, 0);
  EXPECT_EQ(y->weight, 20);
  EXPECT_EQ(y->sequence, "CAA");
  EXPECT_EQ(y->fresh, 1);
  EXPECT_TRUE(std::holds_alternative<nodeplace>(y->contiginfo));
}

TEST_F(NodeTest, SplitnodeListsPiecesDepthFirst) {
  // X splits off Y (C at 0), then Z (C at 1); Y splits off W.
  node* x = nodeof({{"AAA", 10}, {"CAA", 10}, {"AAA", 10}, {"CCA", 10}, {"ACA", 10}, {"AAA", 10}});
  std::vector<kmer*> k = *x->kmerlist;
  // Going by the comment above, x keeps splitting before its first offshoot does, so the pieces
  // come out as x, z, y, w: "AAA", "ACA", "CAA", "CCA". Each k-mer ends up in exactly one piece,
  // and its back-pointer names that piece.
  auto pieces = x->splitnode(nodes);
  ASSERT_EQ(pieces.size(), 4u);
  std::vector<std::string> seqs;
  for (node* p : pieces) seqs.push_back(p->sequence);
  EXPECT_EQ(seqs, (std::vector<std::string>{"AAA", "ACA", "CAA", "CCA"}));
  EXPECT_EQ(pieces[0], x);
  std::size_t held = 0;
  for (node* p : pieces) {
    held += p->kmerlist->size();
    for (kmer* m : *p->kmerlist) EXPECT_EQ(m->node, p);
  }
  EXPECT_EQ(held, k.size());

  // Two k-mers of 10 and 3: the lighter one leaves.
  setk(5);
  // With weights 10 and 3, the heavier k-mer stays in the first piece and the lighter one forms
  // the second.
  node* two = nodeof({{"ACGTA", 10}, {"ACGTC", 3}});
  auto p2 = two->splitnode(nodes);
  ASSERT_EQ(p2.size(), 2u);
  EXPECT_EQ(p2[0]->weight, 10);
  EXPECT_EQ(p2[0]->sequence, "ACGTA");
  EXPECT_EQ(p2[1]->weight, 3);
  EXPECT_EQ(p2[1]->sequence, "ACGTC");

  // Two of equal weight: the one with the larger letter at the first
  // difference leaves, whichever comes first.
  setk(8);
  // In both insertion orders "ACGTAAAA" stays and "ATGAAAAA" leaves: T beats C at position 1.
  for (bool larger : {true, false}) {
    node* eq = larger ? nodeof({{"ATGAAAAA", 5}, {"ACGTAAAA", 5}})
                      : nodeof({{"ACGTAAAA", 5}, {"ATGAAAAA", 5}});
    auto p4 = eq->splitnode(nodes);
    ASSERT_EQ(p4.size(), 2u);
    EXPECT_EQ(p4[0]->sequence, "ACGTAAAA");
    EXPECT_EQ(p4[1]->sequence, "ATGAAAAA");
  }
  setk(5);

  // No split: the node alone, its list unchanged.
  node* whole = nodeof({{"ACGTA", 10}});
  std::vector<kmer*> before = *whole->kmerlist;
  auto p3 = whole->splitnode(nodes);
  EXPECT_EQ(p3, (std::vector<node*>{whole}));
  EXPECT_EQ(*whole->kmerlist, before);
  EXPECT_EQ(before[0]->node, whole);
}

TEST_F(NodeTest, ProfileConsensus) {
  setk(4);
  // findsequence1 adds weights per position into rows ordered A, C, G, T. At position 0, A gets 3
  // + 2 = 5 and T gets 1. At position 3, T gets 3 and A gets 2 + 1 = 3. That tie goes to A, so the
  // consensus is "ACGA" with weight 6.
  node* n = nodeof({{"ACGT", 3}, {"ACGA", 2}, {"TCGA", 1}});
  ASSERT_TRUE(n->findsequence1());
  EXPECT_EQ(n->weight, 6);
  EXPECT_EQ(n->sequence, "ACGA");
  using row = std::array<std::int64_t, 4>;
  EXPECT_EQ(*n->list, (std::vector<row>{{5, 0, 0, 1}, {0, 6, 0, 0}, {0, 0, 6, 0}, {3, 0, 0, 3}}));
  EXPECT_EQ(n->finddifference1(), (std::pair<std::int64_t, char>{3, 'T'}));
  params().idealerrorfraction = 0;
  EXPECT_EQ(n->finddifference1(), (std::pair<std::int64_t, char>{0, 'C'}));
  // k is set again after every reset.
  params().reset();
  setk(4);

  // The 0.6 factor: a consensus count of 5 lets 3 through, not 2; 10 lets 6.
  struct Case {
    std::int64_t cons, other;
    bool qualifies;
  };
  for (const Case& c : {Case{5, 3, true}, Case{5, 2, false}, Case{10, 6, true}, Case{10, 5, false}}) {
    node* m = nodeof({{"AAAA", c.cons}, {"AAAC", c.other}});
    ASSERT_TRUE(m->findsequence1());
    // The gate passes (W >= idealnumber) and the ratio clause fails
    // (c < idealnumber), so only the factor decides.
    params().idealnumber = Value(static_cast<long long>(c.cons + c.other));
    params().idealerrorfraction = 0.9;
    EXPECT_EQ(m->finddifference1().first, c.qualifies ? 3 : -1) << c.cons << " " << c.other;
    params().reset();
    setk(4);
  }

  // Two k-mers of weight 2 each give no difference under the default parameters.
  node* light = nodeof({{"ACGT", 2}, {"TCGT", 2}});
  ASSERT_TRUE(light->findsequence1());
  EXPECT_EQ(light->finddifference1(), (std::pair<std::int64_t, char>{-1, 'N'}));

  // An empty node yields no consensus, weight 0, no profile rows and no difference.
  node* empty = nodes.make();
  EXPECT_FALSE(empty->findsequence1());
  EXPECT_EQ(empty->weight, 0);
  EXPECT_EQ(empty->sequence, "");
  EXPECT_FALSE(empty->list);
  EXPECT_EQ(empty->finddifference1(), (std::pair<std::int64_t, char>{-1, 'N'}));
}

// parked holds either nothing or exactly two non-null nodes. Order counts, and the same node may
// appear twice. Any other size, or a null entry, throws Error.
TEST_F(NodeTest, ParkedNeighboursAreTwoOrNone) {
  node* a = nodes.make();
  node* b = nodes.make();
  node* c = nodes.make();
  EXPECT_TRUE(a->parked.empty());
  EXPECT_EQ(a->parked, std::vector<node*>{});
  a->parked = {b, c};
  EXPECT_EQ(a->parked.size(), 2u);
  EXPECT_EQ(a->parked[0], b);
  EXPECT_EQ(a->parked[1], c);
  EXPECT_EQ(a->parked, (std::vector<node*>{b, c}));
  EXPECT_FALSE(a->parked == (std::vector<node*>{c, b}));
  a->parked.clear();
  EXPECT_TRUE(a->parked.empty());
  a->parked = std::vector<node*>{c, c};
  EXPECT_EQ(a->parked, (std::vector<node*>{c, c}));
  a->parked = std::vector<node*>{};
  EXPECT_TRUE(a->parked.empty());
  // Anything but a pair of nodes is refused.
  EXPECT_THROW(a->parked = {b}, Error);
  EXPECT_THROW(a->parked = (std::vector<node*>{a, b, c}), Error);
  EXPECT_THROW(a->parked = (std::vector<node*>{b, nullptr}), Error);
}

}  // namespace
}  // namespace lumoro::testing
