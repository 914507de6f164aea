// The small-RNA pipeline and its duplex pairing in the process: pairs of
// hand-made contigs with known reverse-complement starts through the
// companion library's searches (counters, contig file, pair file), the hit
// cases that need chosen hits through a stand-in search, and the driver's
// threshold, estimates, cleaning windows and stops.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "alternativetesting.h"
#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "pipelines/smallrna.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro {
namespace {

using testing::labelled;
using testing::valueof;
using Strings = std::vector<std::string>;

std::string rc(const std::string& s) { return getreverse(s); }

Strings linesof(const std::string& path) {
  Strings r;
  std::ifstream in(path, std::ios::binary);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

class Pairing : public testing::AlternativeTest {
 protected:
  // A contig of one node holding the whole sequence, as the small-RNA
  // contigs of one k-mer path are.
  contig* rna(const std::string& s, std::int64_t weight) {
    node* n = nodes.make();
    n->sequence = s;
    n->weight = weight;
    contig* c = contigs.make(n);
    c->weight = Value(weight);
    return c;
  }
  std::string piece(std::size_t at, std::size_t n) const { return genome.substr(at, n); }
  std::string pairfile() const { return testing::readfile(path("out smrna result.mfa")); }
  std::string contigfile() const { return testing::readfile(path("out contig.fa")); }
  static long count(const std::string& text, const std::string& line) {
    long n = 0;
    for (std::size_t at = 0; (at = text.find(line, at)) != std::string::npos; at += line.size())
      if (at == 0 || text[at - 1] == '\n') ++n;
    return n;
  }
  arena<node> nodes;
  arena<contig> contigs;
};

TEST_F(Pairing, DuplexStartsFoundThroughTheLibrary) {
  const std::string u = piece(0, 19), v = piece(100, 20);
  contig* c1 = rna(u + "ACG", 10);           // 22 letters
  contig* t1 = rna(rc(u) + "TTGA", 20);      // 23: pairs with c1 at seed 19
  contig* c2 = rna(v + "CCAG", 7);           // 24
  contig* t2 = rna(rc(v) + "GATC", 7);       // 24: pairs with c2 at seed 19
  contig* lone = rna(piece(200, 23), 5);     // no partner
  contig* shortone = rna(piece(300, 20), 1);  // never searched
  std::vector<contig*> pool = {t1, c1, lone, c2, t2, shortone};
  params().t_number = 0;
  params().outname = "out";
  mapsmrna(pool);

  // Ascending weight, equal weights in the caller's order.
  EXPECT_EQ(pool, (std::vector<contig*>{shortone, lone, c2, t2, c1, t1}));
  for (std::size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(pool[i]->id, static_cast<std::int64_t>(i) + 1);
  const std::string text = log();
  EXPECT_EQ(valueof(text, "multipair :"), "2");
  EXPECT_EQ(valueof(text, "multiweight :"), "44");
  EXPECT_EQ(valueof(text, "simplepair :"), "2");
  EXPECT_EQ(valueof(text, "simpleweight :"), "44");
  EXPECT_EQ(valueof(text, "contigpair :"), "4");
  EXPECT_EQ(valueof(text, "contigweight :"), "44");
  EXPECT_EQ(pairfile(), ">3,4,24,24,7,7\n" + v + "CCAG\n" + rc(v) + "GATC\n" +
                            ">5,6,22,23,10,20\n" + u + "ACG\n" + rc(u) + "TTGA\n");
  const std::string file = contigfile();
  EXPECT_EQ(file.substr(0, file.find("\r\n")), ">id 1 length 20 coverage 1 p n");
  EXPECT_NE(file.find("\r\n" + u + "ACG\r\n"), std::string::npos);

  // 1 + 5 per seed length + 6 lines with t_number 0.
  EXPECT_EQ(count(text, "k, p, i mer ="), 8);
  EXPECT_EQ(count(text, "total nodepool, nodepool"), 8);
  EXPECT_EQ(count(text, "total contigpool, contigpool"), 5);
  EXPECT_EQ(valueof(text, "total contigpool, contigpool"), "6 6");
  // Targets at seed 22 are the contigs of 24 letters or more.
  EXPECT_EQ(valueof(text, "total contigpool, contigpool", 4), "6 2");
  EXPECT_EQ(params().k_mer, 22);
  EXPECT_EQ(params().p_mer, 0);
  EXPECT_EQ(params().i_mer.asint(), 22);
  // Every contig keeps its whole sequence, and a copy of it in `reverse`.
  for (contig* c : pool) EXPECT_EQ(c->reverse, c->sequence.view());
}

TEST_F(Pairing, NoHitAndEmptyListWriteEmptyPairFiles) {
  params().outname = "out";
  std::vector<contig*> none;
  mapsmrna(none);
  EXPECT_EQ(contigfile(), "\r\n");
  EXPECT_EQ(pairfile(), "");
  for (const char* label : {"multipair :", "multiweight :", "simplepair :", "simpleweight :", "contigpair :",
                            "contigweight :"})
    EXPECT_EQ(valueof(log(), label), "0") << label;
}

// A stand-in search: every query text listed in `hits` hits the targets of
// the listed places (into the current target list), others nothing.
transoperation chosen(const std::map<std::string, std::vector<std::size_t>>& hits) {
  return [hits](std::int64_t, std::int64_t, dozerur::optint, const std::string&, const std::string& f2,
                const std::string& f3, const std::string& f4, const std::string& f5) {
    std::string targets, values, bounds = "0,";
    std::size_t total = 0;
    for (const std::string& q : linesof(f2)) {
      auto at = hits.find(q);
      if (at != hits.end())
        for (std::size_t t : at->second) {
          targets += std::to_string(t) + ",";
          values += "0,";
          ++total;
        }
      bounds += std::to_string(total) + ",";
    }
    std::ofstream(f3) << targets;
    std::ofstream(f4) << values;
    std::ofstream(f5) << bounds;
  };
}

TEST_F(Pairing, HitCasesThatTheCountersTellApart) {
  // Places by weight: a0 .. a6. Queries are the reverse complements of the
  // first 19 letters.
  std::vector<contig*> pool;
  for (int i = 0; i < 7; ++i) pool.push_back(rna(piece(30 * i, 22), 10 + i));
  auto query = [&](int i) { return rc(piece(30 * i, 19)); };
  params().outname = "out";
  // a0 hits a1, a2, a3: three records, no simple pair.
  // a4 hits only itself: counted, no record.
  // a6 hits only a5, which found nothing: no record.
  const transoperation map =
      chosen({{query(0), {1, 2, 3}}, {query(4), {4}}, {query(6), {5}}});
  const transoperation nothing = chosen({});
  mapsmrna(pool, map, nothing);
  const std::string text = log();
  EXPECT_EQ(valueof(text, "multipair :"), "3");
  EXPECT_EQ(valueof(text, "multiweight :"), std::to_string(3 * 10 + 11 + 12 + 13));
  EXPECT_EQ(valueof(text, "simplepair :"), "0");
  EXPECT_EQ(valueof(text, "simpleweight :"), "0");
  EXPECT_EQ(valueof(text, "contigpair :"), "3");
  EXPECT_EQ(valueof(text, "contigweight :"), std::to_string(10 + 14 + 16));
  const Strings records = linesof(path("out smrna result.mfa"));
  ASSERT_EQ(records.size(), 9u);
  EXPECT_EQ(records[0], ">1,2,22,22,10,11");
  EXPECT_EQ(records[3], ">1,3,22,22,10,12");
  EXPECT_EQ(records[6], ">1,4,22,22,10,13");
  // A query with hits leaves the search for good: a0 was asked once.
  EXPECT_EQ(valueof(text, "total nodepool, nodepool"), "7 4");
}

TEST_F(Pairing, MutualSingleHitsMakeASimplePairUnlessOneSideHitMore) {
  std::vector<contig*> pool;
  for (int i = 0; i < 3; ++i) pool.push_back(rna(piece(30 * i, 21), 10 + i));
  auto query = [&](int i) { return rc(piece(30 * i, 19)); };
  params().outname = "out";
  mapsmrna(pool, chosen({{query(0), {1}}, {query(1), {0}}}), chosen({}));
  EXPECT_EQ(valueof(log(), "simplepair :"), "1");
  EXPECT_EQ(valueof(log(), "simpleweight :"), "21");
  EXPECT_EQ(valueof(log(), "multipair :"), "1");

  std::vector<contig*> again;
  for (int i = 0; i < 3; ++i) again.push_back(rna(piece(30 * i, 21), 10 + i));
  mapsmrna(again, chosen({{query(0), {1}}, {query(1), {0, 2}}}), chosen({}));
  EXPECT_EQ(valueof(log(), "simplepair :", 1), "0");
  EXPECT_EQ(valueof(log(), "multipair :", 1), "2");

  // A chain a0 -> a1 -> a2 of single hits: a1's one hit is a2, not a0, so
  // neither record is a simple pair.
  std::vector<contig*> chain;
  for (int i = 0; i < 3; ++i) chain.push_back(rna(piece(30 * i, 21), 10 + i));
  mapsmrna(chain, chosen({{query(0), {1}}, {query(1), {2}}}), chosen({}));
  EXPECT_EQ(valueof(log(), "simplepair :", 2), "0");
  EXPECT_EQ(valueof(log(), "simpleweight :", 2), "0");
  EXPECT_EQ(valueof(log(), "multipair :", 2), "2");
}

// The driver on a weighted read file.
class SmallRna : public Pairing {
 protected:
  void writeweighted(const std::vector<std::pair<std::string, std::int64_t>>& reads) {
    std::ofstream f(path("s.fa"), std::ios::binary);
    for (std::size_t i = 0; i < reads.size(); ++i)
      f << ">s" << i << " " << reads[i].second << "\n" << reads[i].first << "\n";
  }
  std::vector<std::pair<std::string, std::int64_t>> duplexes() {
    const std::string u = piece(0, 19), x = piece(500, 22);
    return {{u + "ACG", 10},
            {rc(u) + "TTGA", 20},
            {piece(100, 23), 30},
            // x, with two successors of 30 letters overlapping its end
            {x, 40},
            {x.substr(8) + "A" + piece(600, 15), 50},
            {x.substr(8) + "C" + piece(700, 15), 50},
            {piece(800, 20), 60},  // 20 letters: in the short report, then gone
            {piece(900, 25), 60},  // 25 letters: gone in the last window
            {piece(1200, 24), 60},  // 24 letters: kept in the last window
            {piece(1000, 22), 4},  // below the threshold
            {piece(1100, 22), 5}};  // at it
  }
};

TEST_F(SmallRna, DefaultThresholdKeepsNoReadAndStops) {
  writeweighted(duplexes());
  EXPECT_THROW(findsmrna(Value(path("s.fa")), Value()), RunStop);
  EXPECT_EQ(console(), "no read reaches the count threshold\n");
  EXPECT_EQ(valueof(log(), "rl"), "11");
  EXPECT_EQ(valueof(log(), "totalreads"), "389");
  EXPECT_FALSE(std::filesystem::exists(path("out contig.fa")));
}

TEST_F(SmallRna, KeptReadsWithoutKmerStopWithTheShortReadMessage) {
  writeweighted(duplexes());
  params().i_number = 0;  // k_mer stays 40: every read is shorter
  EXPECT_THROW(findsmrna(Value(path("s.fa")), Value()), RunStop);
  EXPECT_EQ(console(), "The -k is larger than the length of read, so retry with a smaller number.\n");
  EXPECT_EQ(params().i_number, 5);
  EXPECT_THROW(findsmrna(Value(ValueList{Value(path("s.fa")), Value(path("s.fa"))}), Value()), Error);
}

struct rnacase {
  const char* name;
  int p_mer;
};

class SmallRnaRuns : public SmallRna, public ::testing::WithParamInterface<rnacase> {};

TEST_P(SmallRnaRuns, FromWeightedReadsToBothFiles) {
  params().k_mer = 15;
  params().p_mer = GetParam().p_mer;
  params().i_number = 0;
  params().outname = "out";
  const auto reads = duplexes();
  writeweighted(reads);
  findsmrna(Value(path("s.fa")), Value("ignored"));
  const std::string text = log();

  Strings want = {"initial phase:", "rl", "totalreads", "phase1:", "rl", "totalreads", "kmer pool number",
                  "nl", "idealnumber"};
  if (GetParam().p_mer != 0)
    want.insert(want.end(), {"phase2:", "kmer pool number", "nl", "idealnumber", "phase3:"});
  want.insert(want.end(), {"phase5 extendcontig:", "phase6 assemblecontig:", "contig with length less than 21",
                           "total reads:", "reassemble contig with length less than 21 :", "total reads:",
                           "pruned contig with length more than 24", "total reads:", "phase7 map contig:",
                           "multipair :"});
  EXPECT_EQ(labelled(text, {"initial phase:", "rl", "totalreads", "phase1:", "kmer pool number", "nl",
                            "idealnumber", "phase2:", "phase3:", "phase5 extendcontig:",
                            "phase6 assemblecontig:", "contig with length less than 21", "total reads:",
                            "reassemble contig with length less than 21 :",
                            "pruned contig with length more than 24", "phase7 map contig:", "multipair :"}),
            want)
      << text;
  // Cleaning runs its four filters at the length bounds 19, 20 and 21, each
  // filter logging one "round" or "round:" line: twelve lines, no more.
  {
    const std::size_t from = text.find("contig with length less than 21\n");
    const std::size_t to = text.find("reassemble contig with length less than 21 :\n");
    ASSERT_LT(from, to);
    EXPECT_EQ(labelled(text.substr(from, to - from), {"round", "round:"}),
              (Strings{"round", "round:", "round", "round:", "round", "round:", "round", "round:", "round",
                       "round:", "round", "round:"}));
  }

  // Threshold 5: the read of weight 4 is the only one dropped.
  EXPECT_EQ(valueof(text, "rl"), "11");
  EXPECT_EQ(valueof(text, "rl", 1), "10");
  EXPECT_EQ(valueof(text, "totalreads", 1), "385");
  // The mean k-mer weight, rounded down.
  std::map<std::string, std::int64_t> weights;
  std::int64_t positions = 0;
  for (const auto& [s, w] : reads) {
    if (w < 5) continue;
    positions += static_cast<std::int64_t>(s.size()) - 14;
    for (std::size_t i = 0; i + 15 <= s.size(); ++i) weights[s.substr(i, 15)] += w;
  }
  std::int64_t sum = 0;
  for (const auto& [k, w] : weights) sum += w;
  EXPECT_EQ(valueof(text, "kmer pool number"), std::to_string(positions));
  EXPECT_EQ(valueof(text, "nl"), std::to_string(weights.size()));
  EXPECT_EQ(valueof(text, "idealnumber"), std::to_string(sum / static_cast<std::int64_t>(weights.size())));

  // The duplex, and the 21-to-24 window: x keeps its links to the longer
  // contigs the window dropped, shown under their unset id.
  const std::string pairs = pairfile();
  const std::string u = piece(0, 19);
  EXPECT_NE(pairs.find("\n" + u + "ACG\n" + rc(u) + "TTGA\n"), std::string::npos) << pairs;
  const std::string file = contigfile();
  const std::string x = piece(500, 22);
  const std::size_t at = file.find("\r\n" + x + "\r\n");
  ASSERT_NE(at, std::string::npos) << file;
  const std::size_t head = file.rfind(">id", at);
  EXPECT_EQ(file.substr(head, at - head).substr(file.substr(head, at - head).find(" p")), " p n -1T -1T");
  for (const auto& s : sequences("out contig.fa")) {
    EXPECT_GE(s.size(), 21u);
    EXPECT_LE(s.size(), 24u);
  }
  EXPECT_NE(file.find("\r\n" + piece(1200, 24) + "\r\n"), std::string::npos);
  EXPECT_EQ(file.find(piece(900, 25)), std::string::npos);
  EXPECT_EQ(file.find(piece(800, 20)), std::string::npos);
  EXPECT_NE(file.find(piece(1100, 22)), std::string::npos);
  EXPECT_EQ(file.find(piece(1000, 22)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Paths, SmallRnaRuns, ::testing::Values(rnacase{"p0", 0}, rnacase{"p1", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumoro
