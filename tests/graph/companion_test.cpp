// The program's side of each graph exchange run against the real companion
// library: the k-mer grouping and orientations that come back through the
// graph exchange files, how they compare with the in-program builders, and
// the strand-specific initial contigs with their slots and read ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "control/errors.h"
#include "dozerur/dozerur.h"
#include "graph/initialcontigs.h"
#include "graph/kmertable.h"
#include "graph/kpbuilders.h"
#include "graph/kpgraphexchange.h"
#include "input/inputdriver.h"
#include "graphtesting.h"
#include "records/read.h"

namespace lumoro {
namespace {

using testing::readfile;

std::string revcomp(std::string s) {
  std::reverse(s.begin(), s.end());
  for (char& c : s) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
  return s;
}

int mismatches(const std::string& a, const std::string& b) {
  int d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d += a[i] != b[i];
  return d;
}

std::string randomtext(std::mt19937& rng, std::size_t n) {
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[rng() % 4];
  return s;
}

// Reads of `length` letters every `step` letters, each followed by its
// reverse complement.
std::vector<std::string> bothstrands(const std::string& genome, std::size_t length,
                                     std::size_t step) {
  std::vector<std::string> reads;
  for (std::size_t x = 0; x + length <= genome.size(); x += step) {
    reads.push_back(genome.substr(x, length));
    reads.push_back(revcomp(reads.back()));
  }
  return reads;
}

// Groups of texts connected by steps within p (and, with bothstrands, also
// through the other strand: the reverse complement, or in colour space the
// plain reversal), each as the set of its texts.
std::set<std::set<std::string>> closure(const std::vector<std::string>& texts, int p,
                                        bool bothstrands, bool colour = false) {
  auto partner = [colour](const std::string& t) {
    return colour ? std::string(t.rbegin(), t.rend()) : revcomp(t);
  };
  std::vector<std::size_t> up(texts.size());
  for (std::size_t i = 0; i < up.size(); ++i) up[i] = i;
  std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
    return up[i] == i ? i : up[i] = root(up[i]);
  };
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (mismatches(texts[i], texts[j]) <= p ||
          (bothstrands && mismatches(texts[i], partner(texts[j])) <= p))
        up[root(i)] = root(j);
  std::map<std::size_t, std::set<std::string>> groups;
  for (std::size_t i = 0; i < texts.size(); ++i) groups[root(i)].insert(texts[i]);
  std::set<std::set<std::string>> out;
  for (auto& [r, g] : groups) out.insert(g);
  return out;
}

class CompanionTest : public testing::GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    // The graph exchange files lie in the working directory.
    workinscratch();
  }
  // The distinct k-mer table of the reads, as the pipelines build it.
  std::vector<kmer*> table(const std::vector<std::string>& texts, bool stranded) {
    std::vector<read*> rs;
    for (const auto& t : texts) rs.push_back(reads.make(t));
    return stranded ? sbuilddozerurtrans(rs, kmers) : sbuilddozerur(rs, kmers);
  }
  static std::vector<std::string> texts(const std::vector<kmer*>& kp) {
    std::vector<std::string> out;
    for (const kmer* k : kp) out.push_back(k->sequence());
    return out;
  }
  // Each node as its members' forward texts, "-" marking direction false.
  static std::vector<std::vector<std::string>> shape(const std::vector<node*>& got) {
    std::vector<std::vector<std::string>> out;
    for (const node* n : got) {
      out.emplace_back();
      for (const kmer* k : *n->kmerlist) out.back().push_back((k->direction ? "" : "-") + k->sequence());
    }
    return out;
  }
  static std::set<std::set<std::string>> partition(const std::vector<node*>& got) {
    std::set<std::set<std::string>> out;
    for (const node* n : got) {
      std::set<std::string> g;
      for (const kmer* k : *n->kmerlist) g.insert(k->sequence());
      out.insert(g);
    }
    return out;
  }
  // Every table k-mer in exactly one node, and the members of a node lined
  // up: each member after the first, read through getsequence(), lies
  // within p of an earlier member read the same way.
  static void expectlinedup(const std::vector<kmer*>& kp, const std::vector<node*>& got, int p) {
    std::multiset<const kmer*> seen;
    for (const node* n : got) {
      ASSERT_FALSE(n->kmerlist->empty());
      seen.insert(n->kmerlist->begin(), n->kmerlist->end());
      const auto& m = *n->kmerlist;
      for (std::size_t i = 1; i < m.size(); ++i) {
        bool near = false;
        for (std::size_t j = 0; j < i && !near; ++j)
          near = mismatches(m[i]->getsequence(), m[j]->getsequence()) <= p;
        EXPECT_TRUE(near) << m[i]->sequence() << " lines up with no earlier member";
      }
    }
    EXPECT_EQ(seen, std::multiset<const kmer*>(kp.begin(), kp.end()));
  }
  arena<read> reads;
  arena<kmer> kmers;
  arena<node> nodes;
};

// ---- builddozerurpc: one record for a k-mer and its reverse complement ----

TEST_F(CompanionTest, LibraryNodesOfHandMadeTables) {
  using Shape = std::vector<std::vector<std::string>>;
  struct Case {
    const char* name;
    std::int64_t k, p;
    Value i;
    std::vector<std::string> reads;
    Shape nodes;  // members after the first in any order
    bool colour = false;
  } cases[] = {
      // p 0: the reverse-complement read adds no record, the palindrome is
      // one record, and no two records share a node.
      {"p 0", 6, 0, Value(), {"AAACCCG", "CGGGTTT", "ACGCGT"},
       {{"AAACCC"}, {"AACCCG"}, {"ACGCGT"}}},
      // p 1: AAACCG one letter from AAACCC as written; GGGTAT one letter
      // from AAACCC's reverse complement, so it joins reversed; GTGTGT alone.
      {"p 1 both ways", 6, 1, Value(), {"AAACCC", "AAACCG", "GGGTAT", "GTGTGT"},
       {{"AAACCC", "AAACCG", "-GGGTAT"}, {"GTGTGT"}}},
      // A k-mer whose reverse complement's neighbour comes first in the
      // table: the member found reversed passes its orientation on.
      {"p 1 through a reversed member", 6, 1, 3, {"GGGTAT", "AAACCC", "AAACCG"},
       {{"GGGTAT", "-AAACCC", "-AAACCG"}}},
      // p 2, blocks of 2 letters: A-B two apart, B-C two apart, A-C four.
      {"p 2 chain", 8, 2, Value(), {"AAAACCCC", "ATAACCGC", "ATTACGGC", "GTGTGTGT"},
       {{"AAAACCCC", "ATAACCGC", "ATTACGGC"}, {"GTGTGTGT"}}},
      // Colour space: the other strand is the plain reversal, so CCCAAA is
      // AAACCC's own record and CCCATA joins reversed, one letter from it.
      {"colour space", 6, 1, Value(), {"AAACCC", "CCCAAA", "CCCATA", "GGGTAT"},
       {{"AAACCC", "-CCCATA"}, {"GGGTAT"}}, true},
      {"empty table", 6, 1, Value(), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    params().k_mer = c.k;
    params().p_mer = c.p;
    params().i_mer = c.i;
    if (c.colour) {
      setsolidrdna();
    } else {
      setsolexardna();
    }
    auto kp = table(c.reads, false);
    auto got = builddozerurpc(kp, nodes);
    expectlinedup(kp, got, static_cast<int>(c.p));
    EXPECT_EQ(partition(got), closure(texts(kp), static_cast<int>(c.p), true, c.colour));
    // Orientation within a node is relative: compare with the first member
    // taken forward.
    Shape relative;
    for (const node* n : got) {
      relative.emplace_back();
      const bool first = n->kmerlist->front()->direction != 0;
      for (const kmer* k : *n->kmerlist)
        relative.back().push_back(((k->direction != 0) == first ? "" : "-") + k->sequence());
    }
    auto sorted = [](Shape s) {
      for (auto& n : s) std::sort(n.begin() + 1, n.end());
      return s;
    };
    EXPECT_EQ(sorted(relative), sorted(c.nodes));

    // The in-program builders, with the seed blocks the library used, give
    // the same node list member for member.
    const auto libshape = shape(got);
    params().i_mer = c.i.isnone() ? c.k / (c.p + 1) : c.i.asint();
    using Builder = std::vector<node*> (*)(const std::vector<kmer*>&, arena<node>&);
    for (Builder build : {builddozerur, obuilddozerur, builddozerur2}) {
      for (kmer* k : kp) k->direction = 1;
      EXPECT_EQ(shape(build(kp, nodes)), libshape);
    }
  }
}

TEST_F(CompanionTest, LibraryFlagsReachTheKmersAsIntegers) {
  // The flag list is 1 or 0 per member: the pooled direction is that
  // integer, and getsequence() of every member then reads along the node.
  params().k_mer = 6;
  params().p_mer = 1;
  auto kp = table({"AAACCC", "GGGTAT"}, false);
  auto got = builddozerurpc(kp, nodes);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(kp[0]->direction, 1);
  EXPECT_EQ(kp[1]->direction, 0);
  EXPECT_EQ(readfile("systemfilec1out"), "AAACCC\nGGGTAT\n");
  EXPECT_EQ(readfile("systemfilec2out"), "0,1,");
  EXPECT_EQ(readfile("systemfilec3out"), "1,0,");
  EXPECT_EQ(readfile("systemfilec4out"), "0,2,");
}

TEST_F(CompanionTest, LibraryAndProgramBuildersGroupAlike) {
  // A random table with many near neighbours on both strands: the library's
  // nodes through builddozerurpc are the in-program builders' nodes, with
  // the same relative orientation of every member.
  std::mt19937 rng(11);
  struct Setting {
    std::int64_t k, p, i;
  } settings[] = {{12, 1, 6}, {12, 2, 4}, {13, 2, 3}};
  for (const auto& s : settings) {
    SCOPED_TRACE("k " + std::to_string(s.k) + " p " + std::to_string(s.p));
    params().k_mer = s.k;
    params().p_mer = s.p;
    std::vector<std::string> base;
    std::set<std::string> have;
    while (base.size() < 300) {
      std::string t = randomtext(rng, static_cast<std::size_t>(s.k));
      if (!base.empty() && rng() % 3 != 0) {
        t = base[rng() % base.size()];
        if (rng() % 3 == 0) t = revcomp(t);
        for (int m = static_cast<int>(rng() % (s.p + 1)); m >= 0; --m)
          t[rng() % t.size()] = "ACGT"[rng() % 4];
      }
      if (have.insert(t).second) base.push_back(t);
    }
    auto relative = [](const std::vector<node*>& got) {
      std::map<std::string, bool> flip;  // member -> same orientation as its node's least text
      for (const node* n : got) {
        const kmer* least = *std::min_element(
            n->kmerlist->begin(), n->kmerlist->end(),
            [](const kmer* a, const kmer* b) { return a->sequence() < b->sequence(); });
        for (const kmer* k : *n->kmerlist)
          flip[k->sequence()] = (k->direction != 0) == (least->direction != 0);
      }
      return flip;
    };
    // The pipelines hand the library no i_mer; with one the grouping is the same.
    for (Value i : {Value(), Value(s.i)}) {
      params().i_mer = i;
      auto kp = table(base, false);
      auto got = builddozerurpc(kp, nodes);
      expectlinedup(kp, got, static_cast<int>(s.p));
      const auto groups = partition(got);
      EXPECT_EQ(groups, closure(texts(kp), static_cast<int>(s.p), true));
      EXPECT_GT(groups.size(), 20u);
      EXPECT_LT(groups.size(), kp.size() - 20);
      const auto lib = relative(got);
      const auto libshape = shape(got);

      params().i_mer = s.i;
      using Builder = std::vector<node*> (*)(const std::vector<kmer*>&, arena<node>&);
      for (Builder build : {builddozerur, obuilddozerur, builddozerur2}) {
        for (kmer* k : kp) k->direction = 1;
        auto mine = build(kp, nodes);
        EXPECT_EQ(partition(mine), groups);
        EXPECT_EQ(relative(mine), lib);
        // With the same seed blocks the library follows the same scan
        // order, so the node lists are identical member for member.
        if (!i.isnone()) {
          EXPECT_EQ(shape(mine), libshape);
        }
      }
      params().i_mer = i;
    }
  }
}

// ---- builddozerurtranspc: a k-mer and its reverse complement are two ----

TEST_F(CompanionTest, StrandSpecificLibraryGroupsAsWritten) {
  // No orientation comes back, so a node's members must line up as written:
  // a k-mer and its reverse complement stay apart, neighbours as written join
  // (AACCCG is one letter from AAACCG).
  params().k_mer = 6;
  params().p_mer = 1;
  auto kp = table({"AAACCCG", "CGGGTTT", "AAACCG", "GGGTAT"}, true);
  ASSERT_EQ(texts(kp), (std::vector<std::string>{"AAACCC", "AACCCG", "CGGGTT", "GGGTTT",
                                                 "AAACCG", "GGGTAT"}));
  kp[3]->direction = 0;  // must stay as it is
  auto got = builddozerurtranspc(kp, nodes);
  EXPECT_EQ(readfile("systemfilec1out"), "AAACCC\nAACCCG\nCGGGTT\nGGGTTT\nAAACCG\nGGGTAT\n");
  EXPECT_EQ(partition(got), (std::set<std::set<std::string>>{
                                {"AAACCC", "AAACCG", "AACCCG"}, {"CGGGTT"}, {"GGGTTT", "GGGTAT"}}));
  EXPECT_EQ(kp[3]->direction, 0);
  for (std::size_t i = 0; i < kp.size(); ++i) {
    if (i != 3) {
      EXPECT_EQ(kp[i]->direction, 1);
    }
  }

  // On a random table: the groups that steps within p as written connect.
  std::mt19937 rng(5);
  params().k_mer = 12;
  params().p_mer = 2;
  std::vector<std::string> base;
  std::set<std::string> have;
  while (base.size() < 300) {
    std::string t = randomtext(rng, 12);
    if (!base.empty() && rng() % 3 != 0) {
      t = base[rng() % base.size()];
      if (rng() % 3 == 0) t = revcomp(t);
      for (int m = static_cast<int>(rng() % 3); m >= 0; --m) t[rng() % 12] = "ACGT"[rng() % 4];
    }
    if (have.insert(t).second) base.push_back(t);
  }
  for (Value i : {Value(), Value(4)}) {
    params().i_mer = i;
    auto big = table(base, true);
    auto groups = builddozerurtranspc(big, nodes);
    EXPECT_EQ(partition(groups), closure(texts(big), 2, false));
    for (kmer* k : big) EXPECT_EQ(k->direction, 1);
    std::size_t pooled = 0;
    for (const node* n : groups) pooled += n->kmerlist->size();
    EXPECT_EQ(pooled, big.size());
  }
}

// ---- preprocessingcontigtranspc: strand-specific initial contigs ----

class CompanionContigs : public CompanionTest {
 protected:
  void SetUp() override {
    CompanionTest::SetUp();
    params().k_mer = 21;
    params().p_mer = 1;
    params().infile1 = "reads.fa";
    params().outname = "out";
  }
};

TEST_F(CompanionContigs, StrandSpecificSlotsWeightsAndReadEnds) {
  std::mt19937 rng(3);
  const std::string genome = randomtext(rng, 1500);
  const std::size_t length = 90;
  // Reads of the forward strand only, every fourth position, a few of them
  // with one wrong letter in the middle; k-mers of one, two and three words.
  std::vector<std::string> texts;
  std::vector<std::size_t> at;
  for (std::size_t x = 0; x + length <= genome.size(); x += 4) {
    std::string r = genome.substr(x, length);
    if (x % 40 == 0) r[45] = r[45] == 'A' ? 'C' : 'A';
    texts.push_back(r);
    at.push_back(x);
  }
  const ReadPool readpool(texts);
  for (std::int64_t k : {21, 40, 75}) {
    SCOPED_TRACE("k_mer " + std::to_string(k));
    params().k_mer = k;
    const auto kk = static_cast<std::size_t>(k);
    arena<nodeslot> slots;
    arena<scontig> contigs;
    contigset set = preprocessingcontigtranspc(readpool, slots, contigs);

    ASSERT_FALSE(set.contigpool.empty());
    ASSERT_EQ(set.matepool.size(), 2 * texts.size());
    // Contig after contig, each owns (its length - k_mer) consecutive slots;
    // slot j weighs the read k-mers at contig position j.
    std::size_t tl = 0;
    std::size_t letters = 0;
    for (scontig* c : set.contigpool) {
      const std::string s(c->sequence.view());
      EXPECT_GT(s.size(), kk);
      EXPECT_EQ(s.find_first_not_of("ACGT"), std::string::npos);
      // Strand-specific: the contigs read along the reads' strand.
      const auto g = genome.find(s);
      ASSERT_NE(g, std::string::npos) << s;
      ASSERT_EQ(c->nodelist->size(), s.size() - kk);
      for (std::size_t j = 0; j < c->nodelist->size(); ++j) {
        ASSERT_EQ((*c->nodelist)[j], set.nodepool[tl + j]);
        std::int64_t covering = 0;
        for (std::size_t x : at) covering += x <= g + j && g + j <= x + length - kk;
        EXPECT_EQ((*c->nodelist)[j]->weight, covering) << "slot " << j;
      }
      tl += c->nodelist->size();
      letters += s.size();
    }
    EXPECT_LE(tl, set.nodepool.size());
    EXPECT_GT(letters, genome.size() * 9 / 10);
    for (nodeslot* slot : set.nodepool) {
      EXPECT_GT(slot->weight, 0);
      EXPECT_EQ(slot->contig, nullptr);
    }
    const std::set<nodeslot*> known(set.nodepool.begin(), set.nodepool.end());
    for (nodeslot* slot : set.matepool) EXPECT_TRUE(known.count(slot));

    // A read lying inside a contig has its ends on the slots of its first
    // and last k-mer position there, when the contig has slots for them.
    std::size_t checked = 0;
    for (std::size_t r = 0; r < texts.size(); ++r) {
      for (scontig* c : set.contigpool) {
        const std::string s(c->sequence.view());
        const auto j = s.find(genome.substr(at[r], length));
        if (j == std::string::npos) continue;
        const auto& nl = *c->nodelist;
        const std::size_t last = j + length - kk;
        if (last < nl.size()) {
          EXPECT_EQ(set.matepool[2 * r], nl[j]) << "read " << r;
          EXPECT_EQ(set.matepool[2 * r + 1], nl[last]) << "read " << r;
          ++checked;
        }
      }
    }
    EXPECT_GT(checked, texts.size() / 2);

    // A second call with the same names reuses the files and says what it
    // found.
    const std::string before = console();
    arena<nodeslot> slots2;
    arena<scontig> contigs2;
    contigexchange with;
    with.translibrary = [](auto&&...) { FAIL() << "library called on reuse"; };
    contigset again = preprocessingcontigtranspc(readpool, slots2, contigs2, with);
    EXPECT_EQ(console().substr(before.size()),
              "This type of input had be done, so we could run faster.\nreads: " +
                  std::to_string(texts.size()) + "\nnodes: " + std::to_string(set.nodepool.size()) +
                  "\npaths: " + std::to_string(set.contigpool.size()) + "\n");
    EXPECT_EQ(again.contigpool.size(), set.contigpool.size());
  }
}

TEST_F(CompanionContigs, StrandSpecificReadsOfBothStrandsMakeTwoContigs) {
  // The same stretch read on both strands: each strand gets its own contig
  // (the library joins no k-mer with its reverse complement), and a read
  // ends on its own strand's slots.
  std::mt19937 rng(9);
  const std::string genome = randomtext(rng, 300);
  const std::int64_t k = params().k_mer;
  const auto texts = bothstrands(genome, 50, 5);
  arena<nodeslot> slots;
  arena<scontig> contigs;
  contigset set = preprocessingcontigtranspc(ReadPool(texts), slots, contigs);
  // Each strand counts its k-mers alone, so the genome's first and last
  // k-mers, seen in one read each, stay out of the contigs.
  ASSERT_EQ(set.contigpool.size(), 2u);
  const std::string s0(set.contigpool[0]->sequence.view()), s1(set.contigpool[1]->sequence.view());
  const bool f0 = genome.find(s0) != std::string::npos;
  EXPECT_NE((f0 ? revcomp(genome) : genome).find(s1), std::string::npos);
  EXPECT_NE((f0 ? genome : revcomp(genome)).find(s0), std::string::npos);
  EXPECT_GE(s0.size(), 280u);
  EXPECT_GE(s1.size(), 280u);
  std::size_t checked = 0;
  for (std::size_t r = 0; r < texts.size(); ++r) {
    for (scontig* c : set.contigpool) {
      const std::string s(c->sequence.view());
      const auto j = s.find(texts[r]);
      if (j == std::string::npos) continue;
      const std::size_t last = j + texts[r].size() - static_cast<std::size_t>(k);
      EXPECT_EQ(set.matepool[2 * r], (*c->nodelist)[j]);
      ++checked;
      if (last < c->nodelist->size()) {
        EXPECT_EQ(set.matepool[2 * r + 1], (*c->nodelist)[last]);
      }
    }
  }
  EXPECT_GT(checked, texts.size() / 2);
}

TEST_F(CompanionContigs, EmptyReadPoolGivesEmptyLists) {
  // File 1 of zero bytes still goes to the library, and what it writes back
  // for no reads parses to three empty lists, in both exchanges.
  params().outdir = dir();
  arena<nodeslot> slots;
  arena<scontig> contigs;
  contigset trans = preprocessingcontigtranspc(ReadPool(), slots, contigs);
  EXPECT_TRUE(trans.contigpool.empty());
  EXPECT_TRUE(trans.matepool.empty());
  contigset plain = preprocessingcontigpc(ReadPool(), slots, contigs);
  EXPECT_TRUE(plain.contigpool.empty());
  EXPECT_TRUE(plain.matepool.empty());
  for (const auto& files : {transexchangefiles(), contigexchangefiles()}) {
    EXPECT_EQ(readfile(files[0]), "");
    for (std::size_t f = 1; f < files.size(); ++f) EXPECT_TRUE(std::filesystem::is_regular_file(files[f]));
  }
}

TEST_F(CompanionContigs, LibraryFailureLeavesNoExchangeFiles) {
  // The library refuses a p_mer that reaches k_mer: the run stops naming
  // the reads file, removes the reads file it wrote, and nothing else is
  // left behind, so the next run neither waits nor reuses.
  params().outdir = dir();
  params().p_mer = params().k_mer;
  const ReadPool readpool({std::string(30, 'A') + std::string(30, 'C')});
  arena<nodeslot> slots;
  arena<scontig> contigs;
  for (bool trans : {true, false}) {
    SCOPED_TRACE(trans ? "strand-specific" : "default");
    const auto files = trans ? transexchangefiles() : contigexchangefiles();
    try {
      if (trans) {
        preprocessingcontigtranspc(readpool, slots, contigs);
      } else {
        preprocessingcontigpc(readpool, slots, contigs);
      }
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(files[0]), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("p_mer"), std::string::npos) << e.what();
    }
    for (const auto& f : files) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 0);
}

// ---- preprocessingcontigpc: both strands in one node ----

TEST_F(CompanionContigs, DefaultPipelineReadsOfBothStrandsShareSlots) {
  // A read and its reverse complement: the first end of one is the last end
  // of the other, and inside a contig the two ends lie read length - k_mer
  // slots apart, ascending on the contig's strand, descending on the other.
  std::mt19937 rng(13);
  const std::string genome = randomtext(rng, 400);
  const std::int64_t k = params().k_mer;
  params().outdir = dir();
  params().i_mer = k / (params().p_mer + 1);
  const auto texts = bothstrands(genome, 50, 3);
  arena<nodeslot> slots;
  arena<scontig> contigs;
  contigset set = preprocessingcontigpc(ReadPool(texts), slots, contigs);
  ASSERT_EQ(set.contigpool.size(), 1u);
  scontig* c = set.contigpool[0];
  const std::string s(c->sequence.view());
  // The reads end two letters short of the genome's end.
  ASSERT_TRUE(genome.find(s) != std::string::npos || revcomp(genome).find(s) != std::string::npos);
  ASSERT_GE(s.size(), 390u);
  ASSERT_EQ(static_cast<std::int64_t>(c->nodelist->size()), static_cast<std::int64_t>(s.size()) + 1 - k);
  auto position = [&](nodeslot* slot) {
    auto it = std::find(c->nodelist->begin(), c->nodelist->end(), slot);
    return it == c->nodelist->end() ? -1 : static_cast<std::int64_t>(it - c->nodelist->begin());
  };
  for (std::size_t r = 0; r + 1 < texts.size(); r += 2) {
    EXPECT_EQ(set.matepool[2 * r], set.matepool[2 * r + 3]);
    EXPECT_EQ(set.matepool[2 * r + 1], set.matepool[2 * r + 2]);
    const bool forward = s.find(texts[r]) != std::string::npos;
    ASSERT_TRUE(forward || s.find(texts[r + 1]) != std::string::npos);
    const std::int64_t first = position(set.matepool[2 * r]);
    const std::int64_t last = position(set.matepool[2 * r + 1]);
    ASSERT_GE(first, 0);
    ASSERT_GE(last, 0);
    EXPECT_EQ(forward ? last - first : first - last, 50 - k);
  }
  for (nodeslot* slot : set.nodepool) EXPECT_GT(slot->weight, 0);
}

}  // namespace
}  // namespace lumoro
