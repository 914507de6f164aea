// Growth of a contig by its neighbours, on both contig kinds.
#include <gtest/gtest.h>

#include <random>

#include "recordfixture.h"
#include "records/contiglink.h"

namespace lumoro::testing {
namespace {

using ExtensionTest = RecordTest;

// Node list as a pattern: 'c' for C's own slots, 'p' for the partner's, 'g'
// for a gap slot (weight 0, no contig, no index, a record of its own).
std::string pattern(const scontig* c, const std::vector<nodeslot*>& own,
                    const std::vector<nodeslot*>& partner) {
  std::string out;
  for (nodeslot* s : *c->nodelist) {
    if (std::find(own.begin(), own.end(), s) != own.end())
      out += 'c';
    else if (std::find(partner.begin(), partner.end(), s) != partner.end())
      out += 'p';
    else if (s->weight == 0 && s->contig == nullptr && !s->index)
      out += 'g';
    else
      out += '?';
  }
  return out;
}

TEST_F(ExtensionTest, WorkedJoinsOfOnePartner) {
  // k_mer 3; C is ACGTA (reverse TACGT). The partner is given as stored and
  // linked with `flag`; distance as given.
  struct Case {
    const char* name;
    bool atnext;          // extendnext (true) or extendpre
    const char* partner;  // partner as stored
    bool flag;
    std::int64_t distance;
    const char* sequence;
    const char* reverse;
    const char* nodes;  // expected pattern; partner slots in C's orientation
  };
  const Case cases[] = {
      {"forward, distance 1", true, "TAGG", true, 1, "ACGTAGG", "CCTACGT", "cccpp"},
      {"reversed, distance 1", true, "CCTA", false, 1, "ACGTAGG", "CCTACGT", "cccpp"},
      {"forward, distance 2", true, "AGG", true, 2, "ACGTAGG", "CCTACGT", "cccgp"},
      {"forward, distance k", true, "AGG", true, 3, "ACGTAAGG", "CCTTACGT", "cccggp"},
      {"distance 0 is 1", true, "TAGG", true, 0, "ACGTAGG", "CCTACGT", "cccpp"},
      {"distance above k is k", true, "AGG", true, 9, "ACGTAAGG", "CCTTACGT", "cccggp"},
      {"partner within the overlap", true, "TA", true, 1, "ACGTA", "TACGT", "cccp"},
      {"start, forward, distance 1", false, "TTAC", true, 1, "TTACGTA", "TACGTAA", "ppccc"},
      {"start, reversed, distance 1", false, "GTAA", false, 1, "TTACGTA", "TACGTAA", "ppccc"},
      {"start, forward, distance 2", false, "TTA", true, 2, "TTACGTA", "TACGTAA", "pgccc"},
      {"start, forward, distance k", false, "TTA", true, 3, "TTAACGTA", "TACGTTAA", "pggccc"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    scontig* c = make("ACGTA", {1, 2, 3});
    scontig* p = make(k.partner, {});
    std::vector<nodeslot*> own = c->nodelist->tovector();
    std::vector<nodeslot*> theirs = p->nodelist->tovector();
    // The partner's far side, taken over by C.
    scontig* far = make("GGGGG");
    if (k.atnext) {
      linknext(c, p, k.flag);
      if (k.flag) linknext(p, far, false); else linkpre(p, far, true);
    } else {
      linkpre(c, p, k.flag);
      if (k.flag) linkpre(p, far, false); else linknext(p, far, true);
    }
    // A second link on far's side facing C keeps it from being absorbed.
    if (k.atnext) linknext(far, make("AAAAA"), true); else linkpre(far, make("AAAAA"), true);
    const std::int64_t psum = p->sum.asint();
    const double weight = c->weight;
    auto r = k.atnext ? c->extendnext(c, true, k.distance) : c->extendpre(c, true, k.distance);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->first, p);
    EXPECT_EQ(r->second, k.flag);
    EXPECT_EQ(c->sequence, k.sequence);
    EXPECT_EQ(c->reverse, k.reverse);
    EXPECT_EQ(c->reverse, getreverse(c->sequence));
    if (!k.flag) std::reverse(theirs.begin(), theirs.end());
    EXPECT_EQ(pattern(c, own, theirs), k.nodes);
    EXPECT_EQ(c->sum.asint(), 6 + psum);
    EXPECT_EQ(c->weight, weight);
    // The partner's far side now serves as C's side, flags fixed for a
    // reversed partner: C's side holds `far`, with the flag the link needs.
    const auto& side = k.atnext ? c->next : c->pre;
    const auto& flags = k.atnext ? c->nextdirection : c->predirection;
    ASSERT_EQ(side.size(), 1u);
    EXPECT_EQ(side[0], far);
    EXPECT_FALSE(flags[0]);
    // A reversed partner is turned about.
    if (!k.flag) {
      EXPECT_EQ(p->sequence, getreverse(k.partner));
    }
    // The handover call re-points far's back link to C.
    auto none = k.atnext ? c->extendnext(p, k.flag, 1) : c->extendpre(p, k.flag, 1);
    EXPECT_FALSE(none.has_value());
    EXPECT_TRUE(reciprocal(c));
  }
}

TEST_F(ExtensionTest, GapSlotsAreDistinctNewRecords) {
  scontig* c = make("ACGTA");
  scontig* p = make("AGG");
  linknext(c, p, true);
  c->extendnext(c, true, 3);
  nodeslot* g1 = (*c->nodelist)[3];
  nodeslot* g2 = (*c->nodelist)[4];
  ASSERT_NE(g1, g2);
  g1->weight = 7;
  EXPECT_EQ(g2->weight, 0);
}

// The re-point rule: with no absorption, the first back link of every
// neighbour that holds `current` with the sought flag becomes C with the
// link's flag; other entries stay.
TEST_F(ExtensionTest, RepointRewritesTheFirstMatchingBackLinkOnly) {
  struct Case {
    bool samedirection;
    bool g;
    bool sought;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, true}};
  for (bool atnext : {true, false}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(::testing::Message() << "next " << atnext << " same " << k.samedirection << " g " << k.g);
      scontig* c = make("ACGTA");
      scontig* current = make("CCCCC");
      scontig* x = make("TTTTT");
      scontig* y = make("GGGGG");
      (atnext ? c->next : c->pre).push_back(x);
      (atnext ? c->nextdirection : c->predirection).push_back(k.g);
      // The list of x facing C: for extendnext x.pre when g, else x.next;
      // mirrored for extendpre.
      const bool usepre = atnext == k.g;
      auto& xl = usepre ? x->pre : x->next;
      auto& xf = usepre ? x->predirection : x->nextdirection;
      xl = {y, current, current};
      xf = {k.sought, !k.sought, k.sought};
      auto r = atnext ? c->extendnext(current, k.samedirection, 1) : c->extendpre(current, k.samedirection, 1);
      EXPECT_FALSE(r.has_value());
      EXPECT_EQ(xl, (std::vector<scontig*>{y, current, c}));
      EXPECT_EQ(xf, (flaglist{k.sought, !k.sought, k.g}));
    }
  }
}

TEST_F(ExtensionTest, NeighbourWithTwoLinksIsRepointedNotAbsorbed) {
  // After P was absorbed, X (two predecessors P and Y) gets C in P's place.
  scontig* c = make("ACGTA");
  scontig* p = make("TAGG");
  scontig* x = make("GGAC");
  scontig* y = make("TTGG");
  linknext(c, p, true);
  linknext(p, x, true);
  linknext(y, x, true);
  ASSERT_TRUE(c->extendnext(c, true, 1).has_value());
  EXPECT_FALSE(c->extendnext(p, true, 1).has_value());
  EXPECT_EQ(x->pre, (std::vector<scontig*>{c, y}));
  EXPECT_TRUE(reciprocal(c));
  EXPECT_TRUE(reciprocal(x));
}

TEST_F(ExtensionTest, FormerPredecessorOfAReversedPartnerGetsTheNegatedFlag) {
  scontig* c = make("ACGTA");
  scontig* p = make("CCTA");  // TAGG reverse-complemented
  scontig* z = make("GTCC");
  scontig* w = make("AAAA");
  linknext(c, p, false);
  linkpre(p, z, true);   // z.next = [p] true
  linknext(z, w, true);  // z.next = [p, w]
  auto r = c->extendnext(c, true, 1);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->second);
  EXPECT_EQ(c->next, (std::vector<scontig*>{z}));
  EXPECT_EQ(c->nextdirection, (flaglist{false}));
  EXPECT_FALSE(c->extendnext(p, false, 1).has_value());
  EXPECT_EQ(z->next, (std::vector<scontig*>{c, w}));
  EXPECT_EQ(z->nextdirection, (flaglist{false, true}));
  EXPECT_TRUE(reciprocal(c));
}

TEST_F(ExtensionTest, EndsOfAChain) {
  // Circular: not absorbed; its back link to `current` points to itself.
  scontig* c = make("ACGTA");
  scontig* q = make("GGGGG");
  c->next = {c};
  c->nextdirection = {true};
  c->pre = {q};
  c->predirection = {true};
  EXPECT_FALSE(c->extendnext(q, true, 1).has_value());
  EXPECT_EQ(c->pre, (std::vector<scontig*>{c}));
  EXPECT_EQ(c->sequence, "ACGTA");

  // No successor: nothing absorbed, nothing rewritten.
  scontig* lone = make("ACGTA");
  EXPECT_FALSE(lone->extendnext(lone, true, 1).has_value());
  EXPECT_EQ(lone->sequence, "ACGTA");

  // A missing back link rewrites nothing at all.
  scontig* a = make("ACGTA");
  scontig* x = make("TTTTT");
  scontig* y = make("GGGGG");
  scontig* gone = make("CCCCC");
  a->next = {x};
  a->nextdirection = {true};
  x->pre = {y, a};
  x->predirection = {true, false};
  x->next = {gone};
  x->nextdirection = {true};
  EXPECT_FALSE(a->extendnext(gone, true, 1).has_value());
  EXPECT_EQ(x->pre, (std::vector<scontig*>{y, a}));
  EXPECT_EQ(x->predirection, (flaglist{true, false}));
  EXPECT_EQ(x->next, (std::vector<scontig*>{gone}));

  // `fresh` is never consulted.
  scontig* b = make("ACGTA");
  scontig* stale = make("TAGG");
  stale->fresh = false;
  linknext(b, stale, true);
  EXPECT_TRUE(b->extendnext(b, true, 1).has_value());
}

// A partner whose far end is joined to itself reverse-complemented (a
// hairpin, its own back link) is absorbed once, and C's end then joins
// itself: no link is left to the absorbed partner.
TEST_F(ExtensionTest, HairpinBeyondThePartnerBecomesCsOwn) {
  for (bool atnext : {true, false}) {
    for (bool f : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "next " << atnext << " flag " << f);
      scontig* c = make("ACGTA");
      const char* partner = atnext ? (f ? "TAGG" : "CCTA") : (f ? "TTAC" : "GTAA");
      scontig* p = make(partner);
      scontig* other = make("GGGGG");  // C's other side is left alone
      if (atnext) {
        linknext(c, p, f);
        linkpre(c, other, true);
      } else {
        linkpre(c, p, f);
        linknext(c, other, true);
      }
      // P's far end: its end when entered as stored on C's end side or
      // reversed on the start side, else its start.
      const bool farisnext = atnext == f;
      (farisnext ? p->next : p->pre).push_back(p);
      (farisnext ? p->nextdirection : p->predirection).push_back(false);
      scontig* current = c;
      bool same = true;
      int joins = 0;
      while (auto r = atnext ? c->extendnext(current, same, 1) : c->extendpre(current, same, 1)) {
        current = r->first;
        same = r->second;
        ++joins;
      }
      EXPECT_EQ(joins, 1);
      EXPECT_EQ(c->sequence, atnext ? "ACGTAGG" : "TTACGTA");
      const auto& side = atnext ? c->next : c->pre;
      const auto& flags = atnext ? c->nextdirection : c->predirection;
      EXPECT_EQ(side, (std::vector<scontig*>{c}));
      EXPECT_EQ(flags, (flaglist{false}));
      EXPECT_TRUE(reciprocal(c));
    }
  }
}

TEST_F(ExtensionTest, MergeChainOfThree) {
  setk(4);
  scontig* a = make("AACGTT");
  scontig* b = make("GTTCAA");
  scontig* c = make("CAAGG");
  scontig* after = make("AGGCC");
  linknext(a, b, true);
  linknext(b, c, true);
  linknext(c, after, true);
  linknext(make("TTTTA"), after, true);  // after has two predecessors
  std::int64_t total = a->sum.asint() + b->sum.asint() + c->sum.asint();
  scontig* current = a;
  bool f = true;
  while (auto r = a->extendnext(current, f, 1)) {
    r->first->fresh = false;
    current = r->first;
    f = r->second;
  }
  EXPECT_EQ(a->sequence, "AACGTTCAAGG");
  EXPECT_EQ(a->sum.asint(), total);
  EXPECT_EQ(a->nodelist->size(), a->sequence.size() + 1 - 4);
  EXPECT_EQ(a->next, (std::vector<scontig*>{after}));
  EXPECT_EQ(after->pre[0], a);
  EXPECT_FALSE(b->fresh);
  EXPECT_FALSE(c->fresh);
}

// Cuts a random genome into pieces that overlap by k_mer - d letters (d the
// join distance), stores some reverse-complemented, links them in a line
// with outside neighbours at both ends, grows one middle piece through the
// calling protocol and checks the joined contig against the genome.
TEST_F(ExtensionTest, RandomChainsRebuildTheGenome) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    const std::int64_t k = 2 + static_cast<std::int64_t>(rng() % 6);
    setk(k);
    const int pieces = 1 + static_cast<int>(rng() % 8);
    const int start = static_cast<int>(rng() % static_cast<unsigned>(pieces));
    std::string genome;
    std::vector<std::string> piece;
    std::vector<std::int64_t> dist;  // dist[j]: distance of the join j -> j+1
    std::vector<std::size_t> from;   // start of piece j in the genome
    auto letters = [&](std::size_t n) {
      std::string s;
      for (std::size_t i = 0; i < n; ++i) s += "ACGT"[rng() % 4];
      return s;
    };
    genome = letters(static_cast<std::size_t>(k) + rng() % 6);
    piece.push_back(genome);
    from.push_back(0);
    for (int j = 1; j < pieces; ++j) {
      const std::int64_t d = 1 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(k));
      dist.push_back(d);
      const std::size_t overlap = static_cast<std::size_t>(d > 1 ? k - d : k - 1);
      const std::size_t len = std::max<std::size_t>(static_cast<std::size_t>(k), overlap + 1) + rng() % 6;
      std::string s = genome.substr(genome.size() - overlap) + letters(len - overlap);
      from.push_back(genome.size() - overlap);
      genome += s.substr(overlap);
      piece.push_back(s);
    }
    std::vector<scontig*> cs;
    std::vector<bool> stored;  // true: stored as in the genome
    std::vector<nodeslot*> expected;
    for (int j = 0; j < pieces; ++j) {
      const bool fwd = rng() % 2;
      stored.push_back(fwd);
      scontig* c = make(fwd ? piece[j] : getreverse(piece[j]));
      cs.push_back(c);
      std::vector<nodeslot*> own = c->nodelist->tovector();
      if (!fwd) std::reverse(own.begin(), own.end());
      if (j > 0) {
        const std::int64_t d = dist[static_cast<std::size_t>(j - 1)];
        for (std::int64_t g = 1; g < d; ++g) expected.push_back(nullptr);
      }
      expected.insert(expected.end(), own.begin(), own.end());
    }
    // Link piece j's genome-end to piece j+1's genome-start.
    auto linkends = [&](scontig* a, bool afwd, scontig* b, bool bfwd) {
      // a's genome end is its stored end when afwd, else its stored start.
      const bool flag = afwd == bfwd;
      if (afwd) linknext(a, b, flag); else linkpre(a, b, flag);
    };
    for (int j = 0; j + 1 < pieces; ++j) linkends(cs[j], stored[j], cs[j + 1], stored[j + 1]);
    // Outside neighbours, each with a second link so that it is not absorbed.
    scontig* left = make("GGGGGGGG");
    scontig* right = make("TTTTTTTT");
    linkends(left, true, cs[0], stored[0]);
    linknext(left, make("CCCCCCCC"), true);
    linkends(cs.back(), stored.back(), right, true);
    linkpre(right, make("AAAAAAAA"), true);

    scontig* c = cs[static_cast<std::size_t>(start)];
    const bool cfwd = stored[static_cast<std::size_t>(start)];
    // Grow on the stored end side, then the stored start side, taking each
    // join's distance from its place in the genome.
    auto joindistance = [&](int idx, int step) {
      const int j = step > 0 ? idx : idx - 1;
      return (j >= 0 && j + 1 < pieces) ? dist[static_cast<std::size_t>(j)] : 1;
    };
    for (bool atnext : {true, false}) {
      int idx = start;
      const int step = (atnext == cfwd) ? 1 : -1;
      scontig* current = c;
      bool f = true;
      for (;;) {
        const std::int64_t d = joindistance(idx, step);
        auto r = atnext ? c->extendnext(current, f, d) : c->extendpre(current, f, d);
        if (!r) break;
        r->first->fresh = false;
        current = r->first;
        f = r->second;
        idx += step;
      }
    }
    c->weight = c->sum.asreal() / static_cast<double>(c->sequence.size() + 1 - static_cast<std::size_t>(k));
    const std::string want = cfwd ? genome : getreverse(genome);
    ASSERT_EQ(c->sequence, want) << "round " << round;
    ASSERT_EQ(c->reverse, getreverse(want));
    std::vector<nodeslot*> got = c->nodelist->tovector();
    if (!cfwd) std::reverse(got.begin(), got.end());
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (expected[i])
        EXPECT_EQ(got[i], expected[i]);
      else
        EXPECT_EQ(got[i]->weight, 0);
    }
    EXPECT_TRUE(reciprocal(c));
    EXPECT_TRUE(reciprocal(left));
    EXPECT_TRUE(reciprocal(right));
    for (scontig* o : cs)
      if (o != c) {
        EXPECT_FALSE(o->fresh);
      }
  }
}

// The node contig runs the same algorithm; its gap slots are new empty nodes.
TEST_F(ExtensionTest, NodeContigGapsAreNewEmptyNodes) {
  arena<node> nodes;
  arena<contig> ncontigs;
  auto mk = [&](const char* s, int n) {
    auto l = std::make_shared<nodelist_t>();
    for (int i = 0; i < n; ++i) l->push_back(noderef(nodes.make()));
    return ncontigs.make(l, s);
  };
  struct Case {
    bool atnext;
    const char* partner;
    std::int64_t distance;
    const char* sequence;
    std::size_t gaps;
  };
  const Case cases[] = {{true, "AGG", 2, "ACGTAGG", 1},
                        {true, "AGG", 3, "ACGTAAGG", 2},
                        {false, "TTA", 2, "TTACGTA", 1},
                        {true, "TAGG", 1, "ACGTAGG", 0}};
  for (const Case& k : cases) {
    contig* c = mk("ACGTA", 3);
    contig* p = mk(k.partner, 1);
    std::vector<noderef> own = c->nodelist->tovector();
    noderef p1 = p->nodelist->front();
    if (k.atnext) linknext(c, p, true); else linkpre(c, p, true);
    ASSERT_TRUE((k.atnext ? c->extendnext(c, true, k.distance) : c->extendpre(c, true, k.distance)).has_value());
    EXPECT_EQ(c->sequence, k.sequence);
    std::vector<noderef> want;
    if (!k.atnext) want.push_back(p1);
    for (std::size_t g = 0; g < k.gaps; ++g) want.push_back(noderef(static_cast<node*>(nullptr)));
    if (k.atnext) want.insert(want.begin(), own.begin(), own.end()); else want.insert(want.end(), own.begin(), own.end());
    if (k.atnext) want.push_back(p1);
    ASSERT_EQ(c->nodelist->size(), want.size());
    std::vector<node*> gapnodes;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const noderef& got = (*c->nodelist)[i];
      if (std::get<node*>(want[i]) == nullptr) {
        node* g = std::get<node*>(got);
        EXPECT_TRUE(g->kmerlist->empty());
        EXPECT_EQ(g->weight, 0);
        EXPECT_EQ(g->sequence, "");
        EXPECT_EQ(g->fresh, 1);
        gapnodes.push_back(g);
      } else {
        EXPECT_EQ(got, want[i]);
      }
    }
    if (gapnodes.size() == 2) {
      EXPECT_NE(gapnodes[0], gapnodes[1]);
    }
  }

  // A partner wrapping one snode for its whole sequence, entered reversed:
  // that one snode joins C's list, whatever the letters it adds.
  contig* c = mk("ACGTA", 3);
  snode ref("CCTTTTA");  // TAAAAGG reverse-complemented
  contig* wrapped = ncontigs.make(&ref);
  linknext(c, wrapped, false);
  ASSERT_TRUE(c->extendnext(c, true, 1).has_value());
  EXPECT_EQ(c->sequence, "ACGTAAAAGG");
  ASSERT_EQ(c->nodelist->size(), 4u);
  EXPECT_EQ(std::get<snode*>(c->nodelist->back()), &ref);
}

}  // namespace
}  // namespace lumoro::testing
