// The k-mer object pipelines (p_number 0 and 1) run in the process on reads
// of a small genome with the real builders, graph steps and passes: their
// own log lines in order, the estimates, the contig file, and the node
// contigs' read-bridge and bubble steps reading nodes through the slot view.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "alternativetesting.h"
#include "contigs/bubbles.h"
#include "records/nodepositions.h"
#include "graph/kmertable.h"
#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "pairs/readbridge.h"
#include "pipelines/kmerpipelines.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/kmer.h"
#include "records/read.h"

namespace lumoro {
namespace {

using testing::contigsaroundmateread;
using testing::labelled;
using testing::valueof;
using Strings = std::vector<std::string>;

const Strings driverlabels = {"initial phase:", "phase1:", "rl", "readlength", "kmer pool number", "nl",
                              "idealnumber", "phase2:", "phase3:", "number contig:",
                              "phase4 readsetkmer:", "phase5 extendcontig:", "phase6 assemblecontig:",
                              "sixth contig set: materead", "final contig set:"};

class KmerPipelines : public testing::AlternativeTest {
 protected:
  // Distinct k-mers of the reads file: a k-mer and its reverse complement
  // as one (both strands) or as two (forward only); and the positions.
  std::pair<std::size_t, std::size_t> kmercounts(const std::string& name, bool bothstrands) {
    const auto k = static_cast<std::size_t>(params().k_mer);
    std::set<std::string> seen;
    std::size_t positions = 0;
    for (const std::string& r : sequences(name)) {
      for (std::size_t i = 0; i + k <= r.size(); ++i, ++positions) {
        std::string m = r.substr(i, k);
        if (bothstrands) m = std::min(m, getreverse(m));
        seen.insert(m);
      }
    }
    return {seen.size(), positions};
  }
  static std::string ceilratio(std::size_t a, std::size_t b) {
    return std::to_string(static_cast<long long>(std::ceil(static_cast<double>(a) / static_cast<double>(b))));
  }
};

struct kmercase {
  const char* name;
  int p_mer;
  bool trans;
};

class KmerPipelineRuns : public KmerPipelines, public ::testing::WithParamInterface<kmercase> {};

TEST_P(KmerPipelineRuns, LogLinesEstimatesAndContigFile) {
  const kmercase c = GetParam();
  params().k_mer = 21;
  params().p_mer = c.p_mer;
  writereads("reads.fa", 60, 6, true);
  // A first read of another length: "readlength" reports it.
  {
    std::string all = testing::readfile(path("reads.fa"));
    std::ofstream f(path("reads.fa"), std::ios::binary);
    f << ">first\n" << genome.substr(100, 75) << "\n" << all;
  }
  const Value none;
  if (c.trans)
    denovoassemblytrans(Value(path("reads.fa")), none);
  else
    denovoassembly(Value(path("reads.fa")), none);

  const std::string text = log();
  Strings want = {"initial phase:", "phase1:", "rl", "readlength", "kmer pool number", "nl", "idealnumber"};
  if (c.p_mer != 0)
    want.insert(want.end(), {"phase2:", "kmer pool number", "nl", "idealnumber", "phase3:"});
  want.insert(want.end(), {"number contig:", "phase4 readsetkmer:", "phase5 extendcontig:",
                           "phase6 assemblecontig:", "sixth contig set: materead", "final contig set:"});
  EXPECT_EQ(labelled(text, driverlabels), want) << text;
  EXPECT_EQ(text.find("sixth contig set: materead\n") != std::string::npos, true);

  // Derived before the graph step.
  EXPECT_EQ(params().i_mer.asint(), 21 / (c.p_mer + 1));
  EXPECT_EQ(params().m_mer.asint(), 11);

  const auto [distinct, positions] = kmercounts("reads.fa", !c.trans);
  EXPECT_EQ(valueof(text, "rl"), std::to_string(sequences("reads.fa").size()));
  EXPECT_EQ(valueof(text, "readlength"), "75");
  EXPECT_EQ(valueof(text, "kmer pool number"), std::to_string(positions));
  EXPECT_EQ(valueof(text, "nl"), std::to_string(distinct));
  EXPECT_EQ(valueof(text, "idealnumber"), ceilratio(positions, distinct));
  if (c.p_mer != 0) {
    EXPECT_EQ(valueof(text, "kmer pool number", 1), std::to_string(distinct));
    const std::string nodes = valueof(text, "nl", 1);
    EXPECT_EQ(valueof(text, "idealnumber", 1), ceilratio(positions, std::stoul(nodes)));
    EXPECT_EQ(totext(params().idealnumber), ceilratio(positions, std::stoul(nodes)));
  } else {
    EXPECT_EQ(totext(params().idealnumber), ceilratio(positions, distinct));
  }
  // The builder: the seed-collision builder (its "initial contig:" line)
  // for p_mer 0 on both strands, the neighbour-linked chain builders (their
  // count line alone) otherwise, and none for strand-specific p_mer 0.
  const bool seedcollision = !c.trans && c.p_mer == 0;
  EXPECT_EQ(text.find("\ninitial contig: ") != std::string::npos, seedcollision);
  EXPECT_EQ(text.find("\ncl a ") != std::string::npos, !(c.trans && c.p_mer == 0));
  // The "number contig:" count stands right after the colon.
  EXPECT_NE(text.find("\nnumber contig:"), std::string::npos);
  EXPECT_EQ(text.find("\nnumber contig: "), std::string::npos);

  // The contigs cover the genome: one strand in all (both strands counted
  // together) or each strand apart (strand-specific).
  const Strings contigs = sequences("out_contig.fasta");
  ASSERT_FALSE(contigs.empty()) << text;
  std::size_t letters = 0;
  for (const auto& s : contigs) {
    EXPECT_TRUE(oneither(s)) << s;
    letters += s.size();
  }
  EXPECT_GE(letters, c.trans ? 2 * (genome.size() - 100) : genome.size() - 100);
}

INSTANTIATE_TEST_SUITE_P(Drivers, KmerPipelineRuns,
                         ::testing::Values(kmercase{"both_p1", 1, false}, kmercase{"both_p0", 0, false},
                                           kmercase{"trans_p1", 1, true}, kmercase{"trans_p0", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KmerPipelines, ShortReadsAndEmptyInputStopWithTheConsoleMessage) {
  params().k_mer = 21;
  // The readers drop every read not longer than k_mer: no read is left.
  for (const char* text : {">a\nACGTACGTACGTACGTACGTA\n>b\nACGTACGTAC\n", ""}) {
    for (bool trans : {false, true}) {
      std::ofstream(path("short.fa"), std::ios::binary) << text;
      const std::function<void(const Value&, const Value&)> driver =
          trans ? denovoassemblytrans : denovoassembly;
      EXPECT_THROW(driver(Value(path("short.fa")), Value()), RunStop);
      EXPECT_NE(console().find("The -k is larger than the length of read, so retry with a smaller number.\n"),
                std::string::npos);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(path("out_contig.fasta")));
}

TEST_F(KmerPipelines, ContigsAroundARepeatKeepEveryLetterAndNoRelinkingFollowsMateread) {
  // A R BC R D with reads of 100 letters spanning R: read-bridge linking
  // leaves A linked to both R and BC by read gaps. The final pass merges
  // along every link as along a (k_mer - 1)-letter overlap, so a gap link
  // left to it would join contigs with letters lost.
  repeatgenome();
  for (bool trans : {false, true}) {
    SCOPED_TRACE(trans);
    params().reset();
    params().outdir = dir();
    params().k_mer = 21;
    writereads("reads.fa", 100, 2, false);
    const std::size_t before = log().size();
    if (trans)
      denovoassemblytrans(Value(path("reads.fa")), Value());
    else
      denovoassembly(Value(path("reads.fa")), Value());
    const std::string text = log().substr(before);
    const Strings contigs = sequences("out_contig.fasta");
    ASSERT_FALSE(contigs.empty()) << text;
    std::size_t letters = 0;
    for (const auto& s : contigs) {
      EXPECT_TRUE(trans ? onforward(s) : oneither(s)) << s;
      letters += s.size();
    }
    EXPECT_GE(letters, genome.size() - 2 * 40 - 10);
    // Only the linking pass of phase 5 logs its lines: nothing relinks the
    // pool between read-bridge linking and the final pass.
    const Strings seen =
        labelled(text, {"phase5 extendcontig:", "link contig dg:", "sixth contig set: materead", "final contig set:"});
    Strings want = {"phase5 extendcontig:"};
    if (trans) want.push_back("link contig dg:");
    want.insert(want.end(), {"sixth contig set: materead", "final contig set:"});
    EXPECT_EQ(seen, want) << text;
  }
}

TEST_F(KmerPipelines, ReadEndsArePlacedAfreshBeforeReadBridgeLinking) {
  // A 40-letter repeat stands three times (the second copy with one letter
  // changed); reads of 100 letters from random places, every other one with
  // an error. The contig-set passes end in three contigs, and merges late in
  // them leave read ends recorded on contigs that have left the pool.
  // Placed afresh, the reads that bridge the repeats join the three into
  // the genome; with the stale positions many of them would be ignored and
  // one join would be missed.
  params().k_mer = 21;
  std::mt19937 g(1);
  const std::string repeat = randomletters(g, 40);
  std::string changed = repeat;
  changed[20] = changed[20] == 'A' ? 'C' : 'A';
  genome = randomletters(g, 300);
  for (const std::string* copy : std::initializer_list<const std::string*>{&repeat, &changed, &repeat}) {
    genome += *copy;
    genome += randomletters(g, genome.size() < 400 ? 600 : 300);
  }
  writerandomreads("reads.fa", 100, genome.size() / 2, 2, true, g);
  denovoassembly(Value(path("reads.fa")), Value());
  const std::string text = log();
  EXPECT_EQ(contigsaroundmateread(text), std::make_pair(std::string("3"), std::string("1"))) << text;
  const Strings contigs = sequences("out_contig.fasta");
  ASSERT_EQ(contigs.size(), 1u) << text;
  EXPECT_TRUE(oneither(contigs[0]));
  EXPECT_GE(contigs[0].size(), genome.size() - 10);
}

TEST_F(KmerPipelines, BothMatesOfAPairCountAsReads) {
  params().k_mer = 21;
  std::ofstream a(path("p_1.fa"), std::ios::binary), b(path("p_2.fa"), std::ios::binary);
  int pairs = 0;
  for (std::size_t s = 0; s + 300 <= genome.size(); s += 5, ++pairs) {
    a << ">p" << pairs << "\n" << genome.substr(s, 80) << "\n";
    b << ">p" << pairs << "\n" << getreverse(genome.substr(s + 220, 80)) << "\n";
  }
  a.close();
  b.close();
  denovoassembly(Value(path("p_1.fa")), Value(path("p_2.fa")));
  EXPECT_EQ(valueof(log(), "rl"), std::to_string(2 * pairs));
  EXPECT_TRUE(std::filesystem::exists(path("out_contig.fasta")));
  EXPECT_FALSE(std::filesystem::exists(path("out_scaffold.fasta")));
}

TEST_F(KmerPipelines, PMerMinusOneIsRefusedBeforeAnyWork) {
  params().p_mer = -1;
  writereads("reads.fa", 60, 6, false);
  EXPECT_THROW(denovoassembly(Value(path("reads.fa")), Value()), Error);
  EXPECT_EQ(log(), "");
  params().i_mer = 20;  // a given seed length needs no division
  params().m_mer = 25;
  params().k_mer = 40;
  params().p_mer = 0;
  denovoassemblytrans(Value(path("reads.fa")), Value());
  EXPECT_EQ(params().m_mer.asint(), 25);
  EXPECT_EQ(params().i_mer.asint(), 20);
}

TEST_F(KmerPipelines, EveryBuilderSelectorRunsItsBuilder) {
  // One k-mer per node, consensus given, as the p_mer 0 path makes them.
  params().k_mer = 15;
  arena<read> reads;
  arena<kmer> kmers;
  std::vector<read*> pool = {reads.make(genome.substr(0, 40)), reads.make(genome.substr(20, 40))};
  for (std::int64_t selector = 0; selector <= 5; ++selector) {
    SCOPED_TRACE(selector);
    arena<node> nodes;
    arena<contig> contigs;
    arena<kmer> table;
    for (read* r : pool) r->kmerlist.assign(r->kmerlist.size(), nullptr);
    std::vector<kmer*> kmerpool = sbuilddozerur(pool, table);
    std::vector<node*> nodepool = onekmernodes(kmerpool, nodes);
    for (node* n : nodepool) EXPECT_EQ(n->sequence.size(), 15u);
    const std::vector<contig*> built = buildinitialcontigs(selector, nodepool, nodes, contigs);
    EXPECT_FALSE(built.empty());
  }
  arena<node> nodes;
  arena<contig> contigs;
  std::vector<node*> none;
  EXPECT_THROW(buildinitialcontigs(6, none, nodes, contigs), Error);
}

// Node contigs whose node list holds one node per k-mer position, and the
// read-end node list of reads drawn from them.
class SlotView : public KmerPipelines {
 protected:
  contig* nodecontig(const std::string& s, std::int64_t weight) {
    auto list = std::make_shared<nodelist_t>();
    const auto k = static_cast<std::size_t>(params().k_mer);
    for (std::size_t i = 0; i + k <= s.size(); ++i) {
      node* n = nodes.make();
      n->sequence = s.substr(i, k);
      n->weight = weight;
      list->push_back(noderef(n));
    }
    return contigs.make(list, s);
  }
  node* at(contig* c, std::size_t j) { return std::get<node*>((*c->nodelist)[j]); }
  arena<node> nodes;
  arena<contig> contigs;
  arena<read> reads;
};

TEST_F(SlotView, ReadBridgeLinkingJoinsNodeContigsWhatEverTheirNodesRecordedBefore) {
  params().k_mer = 11;
  params().c_number = 2;
  // Two contigs with a 10-letter gap between them on the genome.
  const std::string a = genome.substr(0, 60), b = genome.substr(70, 60);
  contig* ca = nodecontig(a, 3);
  contig* cb = nodecontig(b, 3);
  std::vector<read*> readpool;
  std::vector<node*> readends;
  for (std::size_t s : {30u, 35u, 40u}) {
    const std::string r = genome.substr(s, 60);
    readpool.push_back(reads.make(r));
    readends.push_back(at(ca, s));                 // first k-mer on a
    readends.push_back(at(cb, s + 60 - 11 - 70));  // last k-mer on b
  }
  // Stale places: every node named on the other contig at position 0.
  for (node* n : readends) n->contiginfo = nodeplace{contigref(cb), 0};
  std::vector<contig*> joined = materead({ca, cb}, readends, readpool);
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(std::string(joined[0]->sequence.view()), genome.substr(0, 130));

  // Nodes never placed and no reads: nothing links, nothing breaks.
  contig* cc = nodecontig(genome.substr(200, 40), 1);
  std::vector<node*> unplaced = {nodes.make(), nodes.make()};
  std::vector<read*> one = {reads.make(genome.substr(200, 30))};
  EXPECT_EQ(materead({cc}, unplaced, one).size(), 1u);
}

TEST_F(SlotView, BubbleRemovalFoldsNodeWeightsAndRedirectsReadEnds) {
  params().k_mer = 11;
  // x -> (a | b) -> y, a and b one letter apart: b is the weaker copy.
  const std::string left = genome.substr(0, 30), right = genome.substr(100, 30);
  std::string mid = left.substr(20) + genome.substr(300, 20) + right.substr(0, 10);
  std::string other = mid;
  other[15] = other[15] == 'A' ? 'C' : 'A';
  contig* x = nodecontig(left, 5);
  contig* a = nodecontig(mid, 4);
  contig* b = nodecontig(other, 1);
  contig* y = nodecontig(right, 5);
  auto link = [](contig* p, contig* q) {
    p->next.push_back(q);
    p->nextdirection.push_back(true);
    q->pre.push_back(p);
    q->predirection.push_back(true);
  };
  link(x, a);
  link(x, b);
  link(a, y);
  link(b, y);
  // A read end of weight 0 whose recorded place holds another node takes
  // that node; one on b keeps its own (emptied) node.
  node* stale = nodes.make();
  stale->contiginfo = nodeplace{contigref(a), 2};
  std::vector<node*> readends = {stale, at(b, 3), nullptr};
  std::vector<contig*> pool = {x, a, b, y};
  params().bubbleidentity = 0.9;
  const nodepoolpair r = fourceremovebubbles(pool, readends);
  EXPECT_EQ(r.nodepool, &readends);
  // b folded into a node by node, its nodes emptied.
  EXPECT_EQ(at(a, 2)->weight, 5);
  EXPECT_EQ(at(b, 2)->weight, 0);
  EXPECT_EQ(readends[0], at(a, 2));
  EXPECT_EQ(readends[1], at(b, 3));
  EXPECT_EQ(readends[2], nullptr);
  ASSERT_EQ(r.contigpool.size(), 1u);  // x, a and y merged once b left
  EXPECT_EQ(std::string(r.contigpool[0]->sequence.view()).size(), 30u + mid.size() + 30u - 20u);
}

}  // namespace
}  // namespace lumoro
