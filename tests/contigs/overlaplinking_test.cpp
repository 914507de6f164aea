/*
 * Checks the overlap linkers (linkcontig, linkcontigtrans, linkcycliccontig,
 * linkcycliccontigtrans, linkscaffold) against a brute-force reference and a set of hand-worked
 * pools. A contig's end links to another contig whose first k_mer - distance letters match its
 * last ones. The links are matched either on the stored strand only or on the reverse strand too.
 * The random test builds the expected lists with referencelinks and compares them entry by entry.
 * The other tests pin down reciprocity, self links, repeated calls, distances and the node-contig
 * overloads.
 */
#include "contigs/overlaplinking.h"

#include <gtest/gtest.h>

#include <random>

#include "contigs/poolfixture.h"
#include "control/errors.h"
#include "control/texts.h"
#include "records/contiglink.h"

namespace lumoro::testing {
namespace {

// Adds a one-line-per-contig dump of both link sides, so a whole pool can be compared with one
// string.
class OverlapLinkingTest : public PoolTest {
 protected:
  // The links of every contig, "name: pre | next".
  std::string links(const std::vector<scontig*>& pool) {
    std::string s;
    for (auto* c : pool) s += names[c] + ": " + pres(c) + " | " + nexts(c) + "\n";
    return s;
  }
};

// The four cases written out pair by pair, as the link rules state them.
void referencelinks(const std::vector<scontig*>& pool, std::int64_t distance, bool bothstrands,
                    bool keepself, std::vector<std::vector<scontig*>>& pre,
                    std::vector<flaglist>& predir, std::vector<std::vector<scontig*>>& next,
                    std::vector<flaglist>& nextdir) {
  // The overlap length. With k_mer 6 and distance -1..8 it runs from 7 down to -2, so the
  // reference also covers zero and negative overlaps.
  const std::int64_t kmd = params().k_mer - distance;
  auto first = [&](std::string_view s) { return pyslice(s, 0, kmd); };
  auto last = [&](std::string_view s) { return pyslicefrom(s, -kmd); };
  for (std::size_t i = 0; i < pool.size(); ++i) {
    scontig* a = pool[i];
    // Appends the neighbour and its flag together, so each list stays index-aligned with its flag
    // list.
    auto add = [&](auto& l, auto& f, scontig* b, bool flag) {
      l[i].push_back(b);
      f[i].push_back(flag);
    };
    // Same-strand successors: b's start equals a's end. a itself is not skipped here, so a contig
    // whose ends match links to itself with flag true.
    for (auto* b : pool)
      if (first(b->sequence) == last(a->sequence)) add(next, nextdir, b, true);
    // Reverse-strand successors: b's reverse complement starts with a's end. Self links with flag
    // false are kept only in the cyclic mode.
    if (bothstrands)
      for (auto* b : pool)
        if ((keepself || b != a) && first(b->reverse) == last(a->sequence)) add(next, nextdir, b, false);
    // Same-strand predecessors: matching the reverse strings compares b's end with a's start.
    for (auto* b : pool)
      if (first(b->reverse) == last(a->reverse)) add(pre, predir, b, true);
    // Reverse-strand predecessors: b's start equals the reverse complement of a's start.
    if (bothstrands)
      for (auto* b : pool)
        if ((keepself || b != a) && first(b->sequence) == last(a->reverse)) add(pre, predir, b, false);
  }
}

TEST_F(OverlapLinkingTest, MatchesThePairwiseRulesOnRandomPools) {
  // A fixed seed keeps the random pools, and any failure, reproducible.
  std::mt19937 rng(7);
  setk(6);
  struct Mode {
    // Each linker is paired with the reference flags that describe it: whether reverse-strand
    // links are made, and whether a self link with flag false is kept.
    std::vector<scontig*>& (*link)(std::vector<scontig*>&, std::int64_t);
    bool bothstrands, keepself;
  };
  const std::vector<Mode> modes = {{linkcontig, true, false},
                                   {linkcontigtrans, false, false},
                                   {linkcycliccontig, true, true},
                                   {linkcycliccontigtrans, false, false}};
  // The two-letter alphabet makes matching ends common, so the reference sees many links, self
  // links and duplicates.
  for (const std::string alphabet : {"AT", "ACGT"}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<std::string> seqs;
      for (int n = 0; n < 25; ++n) {
        // Lengths 1 to 12, so many contigs are shorter than the overlap.
        std::string s(1 + rng() % 12, 'A');
        for (auto& ch : s) ch = alphabet[rng() % alphabet.size()];
        seqs.push_back(s);
      }
      for (std::int64_t distance = -1; distance <= 8; ++distance) {
        for (const auto& mode : modes) {
          std::vector<scontig*> pool;
          // Fresh contigs for each mode, because every call appends to the existing lists.
          for (const auto& s : seqs) pool.push_back(make("c", s));
          // Links already present stay in front.
          linknext(pool[0], pool[1], true);
          std::vector<std::vector<scontig*>> pre(pool.size()), next(pool.size());
          std::vector<flaglist> predir(pool.size()), nextdir(pool.size());
          // The expected lists start as copies of the existing ones, so the linker must append
          // after them and not replace them.
          for (std::size_t i = 0; i < pool.size(); ++i) {
            pre[i] = pool[i]->pre;
            predir[i] = pool[i]->predirection;
            next[i] = pool[i]->next;
            nextdir[i] = pool[i]->nextdirection;
          }
          referencelinks(pool, distance, mode.bothstrands, mode.keepself, pre, predir, next, nextdir);
          auto& same = mode.link(pool, distance);
          // The linker returns the pool it was given, not a copy.
          ASSERT_EQ(&same, &pool);
          for (std::size_t i = 0; i < pool.size(); ++i) {
            ASSERT_EQ(pool[i]->next, next[i]) << "distance " << distance << " contig " << i;
            ASSERT_EQ(pool[i]->nextdirection, nextdir[i]);
            ASSERT_EQ(pool[i]->pre, pre[i]) << "distance " << distance << " contig " << i;
            ASSERT_EQ(pool[i]->predirection, predir[i]);
          }
        }
      }
    }
  }
}

TEST_F(OverlapLinkingTest, LinksAreReciprocalAtEveryOverlap) {
  std::mt19937 rng(11);
  setk(6);
  std::vector<scontig*> pool;
  for (int n = 0; n < 60; ++n) {
    std::string s(3 + rng() % 6, 'A');
    for (auto& ch : s) ch = "ACGT"[rng() % 4];
    pool.push_back(make("c", s));
  }
  for (std::int64_t distance = 1; distance <= 6; ++distance) {
    // Lists are cleared between distances, since a second call would append duplicates.
    for (auto* c : pool) c->pre.clear(), c->predirection.clear(), c->next.clear(), c->nextdirection.clear();
    linkcontig(pool, distance);
    for (auto* c : pool) {
      for (std::size_t i = 0; i < c->next.size(); ++i) {
        scontig* n = c->next[i];
        bool f = c->nextdirection[i];
        // A link with flag true from c's end must show up in n's pre list with flag true. A link
        // with flag false must show up in n's next list with flag false.
        EXPECT_GE(findpair(f ? n->pre : n->next, f ? n->predirection : n->nextdirection, c, f), 0);
        // linkcontig never links a contig's end to itself reverse-complemented.
        EXPECT_FALSE(n == c && !f) << "self link with the flag false";
      }
      for (std::size_t i = 0; i < c->pre.size(); ++i) {
        scontig* n = c->pre[i];
        bool f = c->predirection[i];
        EXPECT_GE(findpair(f ? n->next : n->pre, f ? n->nextdirection : n->predirection, c, f), 0);
      }
    }
  }
}

// k_mer stays at the fixture's 5. For example, "end meets start" joins A's last four letters ACGT
// to B's first ACGT.
TEST_F(OverlapLinkingTest, NamedCases) {
  // k_mer 5, distance 1: overlaps of 4 letters.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> contigs;
    std::string links;
  };
  const std::vector<Case> cases = {
      {"end meets start", {{"A", "GGCCACGT"}, {"B", "ACGTTTA"}},
       "A:  | B+\nB: A+ | \n"},
      {"no shared end", {{"A", "GGCCACGA"}, {"B", "TTTCCGT"}}, "A:  | \nB:  | \n"},
      {"ends meet reverse-complemented", {{"A", "GGCCAAGC"}, {"B", "TTTGCTT"}},
       "A:  | B-\nB:  | A-\n"},
      {"starts meet", {{"A", "AAGCTTT"}, {"B", "GCTTGGG"}},
       "A: B- | \nB: A- | \n"},
      {"several contigs share a start",
       {{"A", "GGCAGTC"}, {"B", "AGTCA"}, {"C", "CCCCA"}, {"D", "AGTCGG"}},
       "A:  | B+ D+\nB: A+ | \nC:  | \nD: A+ | \n"},
      {"closing contig links to itself on both sides", {{"A", "AACCGTAACC"}},
       "A: A+ | A+\n"},
      {"palindromic end: no self link, others meet it",
       {{"A", "CCCCACGT"}, {"B", "TTTTACGT"}},
       "A:  | B-\nB:  | A-\n"},
      {"shorter than the overlap: whole strings, itself on both sides",
       {{"A", "ACG"}, {"B", "ACG"}, {"C", "CGT"}},
       "A: A+ B+ C- | A+ B+ C-\nB: A+ B+ C- | A+ B+ C-\nC: C+ A- B- | C+ A- B-\n"},
  };
  for (const auto& tc : cases) {
    // Each case starts with an empty name map, so only its own contigs are named in the dump.
    names.clear();
    std::vector<scontig*> pool;
    for (const auto& [n, s] : tc.contigs) pool.push_back(make(n, s));
    linkcontig(pool, 1);
    EXPECT_EQ(links(pool), tc.links) << tc.what;
  }
}

TEST_F(OverlapLinkingTest, NeighbourWhoseStartMirrorsItsEndIsLinkedTwice) {
  // B begins with AATT, whose reverse complement AATT is also B's end.
  scontig* a = make("A", "GGAATT");
  // B's reverse complement is AATTGGAATT, which also starts with AATT, so A's end matches B on
  // both strands.
  scontig* b = make("B", "AATTCCAATT");
  std::vector<scontig*> pool{a, b};
  linkcontig(pool, 1);
  EXPECT_EQ(nexts(a), "B+ B-");
}

TEST_F(OverlapLinkingTest, SelfComplementaryContigTakesItsEndNeighboursAtItsStart) {
  // Its reverse starts ACGC like its sequence, so X's end meets it twice. Its end GCGT is the
  // start of X's reverse, which gives X- after P and X+ before it.
  scontig* p = make("P", "ACGCGT");  // its own reverse complement
  scontig* x = make("X", "TTACGC");  // ends with P's first letters
  std::vector<scontig*> pool{p, x};
  linkcontig(pool, 1);
  EXPECT_EQ(nexts(x), "P+ P-");
  EXPECT_EQ(nexts(p), "X-");
  EXPECT_EQ(pres(p), "X+");
}

TEST_F(OverlapLinkingTest, RepeatedCallsAppendAgainAndZeroOverlapLinksNothing) {
  scontig* a = make("A", "GGCCACGT");
  scontig* b = make("B", "ACGTTTA");
  std::vector<scontig*> pool{a, b};
  linkcontig(pool, 1);
  // No deduplication: the second call adds every link again.
  linkcontig(pool, 1);
  EXPECT_EQ(nexts(a), "B+ B+");
  EXPECT_EQ(pres(b), "A+ A+");
  linkcontig(pool, 5);  // k_mer - distance = 0
  EXPECT_EQ(nexts(a), "B+ B+");
  std::vector<scontig*> empty;
  // An empty pool comes back empty.
  EXPECT_TRUE(linkcontig(empty, 1).empty());
}

TEST_F(OverlapLinkingTest, ShorterOverlapsFollowTheDistance) {
  scontig* a = make("A", "GGCCATTG");
  scontig* b = make("B", "TTGCA");
  std::vector<scontig*> pool{a, b};
  linkcontig(pool, 1);
  EXPECT_EQ(nexts(a), "");
  // Distance 2 shortens the overlap to 3 letters. A's ATTG did not match B's TTGC at 4.
  linkcontig(pool, 2);  // three letters: TTG
  EXPECT_EQ(nexts(a), "B+");
  EXPECT_EQ(pres(b), "A+");
}

TEST_F(OverlapLinkingTest, SameStrandOnlyAndCyclicSelfLinks) {
  scontig* a = make("A", "GGCCAAGC");
  scontig* b = make("B", "TTTGCTT");
  std::vector<scontig*> pool{a, b};
  // A and B meet only reverse-complemented, so the same-strand linker leaves both unlinked.
  linkcontigtrans(pool, 1);
  EXPECT_EQ(links(pool), "A:  | \nB:  | \n");
  // First and last four letters each their own reverse complement, and the
  // contig closes on itself: itself twice on each side.
  scontig* c = make("C", "ACGTTTACGT");
  std::vector<scontig*> one{c};
  linkcycliccontig(one, 1);
  EXPECT_EQ(pres(c), "C+ C-");
  EXPECT_EQ(nexts(c), "C+ C-");
  scontig* d = make("D", "ACGTTTACGT");
  std::vector<scontig*> other{d};
  // linkcontig drops the self links with flag false that the cyclic linker kept.
  linkcontig(other, 1);
  EXPECT_EQ(pres(d), "D+");
  EXPECT_EQ(nexts(d), "D+");
}

TEST_F(OverlapLinkingTest, ScaffoldLinkingAddsDistanceZeroPerLink) {
  scontig* a = make("A", "GGCCACGT");
  scontig* b = make("B", "ACGTTTA");
  std::vector<scontig*> pool{a, b};
  for (auto* c : pool) {
    c->predistance = Value(ValueList{});
    // Each contig's distance list has one entry per existing link. A's single old link to B
    // carries 7.
    c->nextdistance = Value(ValueList{Value(7)});
  }
  a->next.push_back(b);  // an old link with its distance 7
  a->nextdirection.push_back(true);
  // Each link added by linkscaffold appends a distance of 0 beside it.
  linkscaffold(pool);
  EXPECT_EQ(totext(a->nextdistance), "[7, 0]");
  EXPECT_EQ(totext(b->predistance), "[0]");
  EXPECT_EQ(totext(a->predistance), "[]");
  // With b's predistance reset to a default Value instead of a list, linkscaffold throws.
  b->predistance = Value();
  EXPECT_THROW(linkscaffold(pool), Error);
}

TEST_F(OverlapLinkingTest, NodeContigsLinkAlike) {
  // The node-contig overload links the same pair the same way.
  contig* a = makenode("A", "GGCCACGT");
  contig* b = makenode("B", "ACGTTTA");
  std::vector<contig*> pool{a, b};
  linkcontig(pool, 1);
  ASSERT_EQ(a->next, std::vector<contig*>{b});
  ASSERT_EQ(b->pre, std::vector<contig*>{a});
  EXPECT_EQ(a->nextdirection, flaglist{true});
}

}  // namespace
}  // namespace lumoro::testing
