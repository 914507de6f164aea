// The mapping steps through the companion library's own operations, on small
// contig sets whose k-mer positions on both strands are known.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "mapping/endpairs.h"
#include "mapping/mappingexchange.h"
#include "mapping/multimap.h"
#include "mappingtesting.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

using strings = std::vector<std::string>;

class RealMapping : public MappingTest {
 protected:
  void SetUp() override {
    MappingTest::SetUp();
    params().builddlist();
  }
  static std::string randomtext(std::mt19937& rng, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "ACGT"[rng() % 4];
    return s;
  }
  // Every placement within p mismatches, by target, offset, orientation 1
  // before 0: what the exchange must hand back.
  static strings brute(const std::vector<contig*>& pool, const std::string& q, std::int64_t p) {
    strings got;
    const std::string rc = getreverse(q);
    auto within = [&](std::string_view t, const std::string& s) {
      std::int64_t d = 0;
      for (std::size_t i = 0; i < s.size(); ++i) d += t[i] != s[i];
      return d <= p;
    };
    for (std::size_t t = 0; t < pool.size(); ++t) {
      const std::string_view text = pool[t]->sequence;
      for (std::size_t o = 0; o + q.size() <= text.size(); ++o) {
        if (within(text.substr(o, q.size()), q)) got.push_back(std::to_string(t) + "/" + std::to_string(o) + "/1");
        if (within(text.substr(o, q.size()), rc)) got.push_back(std::to_string(t) + "/" + std::to_string(o) + "/0");
      }
    }
    return got;
  }
};

TEST_F(RealMapping, HitsOnBothStrandsWithinTheMismatchBudget) {
  params().k_mer = 12;
  std::mt19937 rng(18);
  auto pool = targets({randomtext(rng, 60), randomtext(rng, 45), randomtext(rng, 80)});
  const std::string t0 = pool[0]->sequence.str(), t1 = pool[1]->sequence.str();
  std::string mismatched = t0.substr(30, 12);
  mismatched[6] = mismatched[6] == 'A' ? 'C' : 'A';
  strings texts{t0.substr(5, 12), getreverse(t1.substr(10, 12)), mismatched,
                randomtext(rng, 12), t1.substr(33, 12)};
  for (std::int64_t p : {0, 1, 2}) {
    SCOPED_TRACE(p);
    params().p_mer = p;
    auto q = queries(texts);
    mapdozerurpc(pool, q);
    for (std::size_t j = 0; j < q.size(); ++j)
      EXPECT_EQ(hits(q[j]->contiginfo, pool), brute(pool, texts[j], p)) << "query " << j;
    if (p == 0) {
      EXPECT_EQ(hits(q[0]->contiginfo, pool), strings{"0/5/1"});
      EXPECT_EQ(hits(q[1]->contiginfo, pool), strings{"1/10/0"});
      EXPECT_EQ(hits(q[2]->contiginfo, pool), strings{});
    } else {
      EXPECT_EQ(hits(q[2]->contiginfo, pool).at(0), "0/30/1");
    }
  }
}

TEST_F(RealMapping, EndMappingPairsPiecesAcrossTwoContigs) {
  params().k_mer = 10;
  params().p_mer = 0;
  std::mt19937 rng(7);
  const std::string a = randomtext(rng, 50), b = randomtext(rng, 50), gap = randomtext(rng, 6);
  auto pool = targets({a, b});
  // Piece 0: the end of a, a gap, then b reversed. Piece 1: within a only.
  // Piece 2: its tail lies nowhere.
  std::vector<sread*> pieces{sreads.make(a.substr(20) + gap + getreverse(b.substr(0, 25))),
                             sreads.make(a.substr(3, 30)),
                             sreads.make(b.substr(5, 20) + randomtext(rng, 12))};
  auto ends = makeendnodepool(pieces, snodes);
  const auto mapped = multimap(pool, ends);
  auto [pairs, owners] = preprocessingmatepseudo(mapped, pieces, snodes);

  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(owners, (std::vector<sread*>{pieces[0], pieces[1]}));
  auto show = [&](const snode* s) {
    const maphit& h = singlehit(s->contiginfo, "pair entry", 0);
    return std::make_tuple(hitcontig(h), h.offset, hitorientation(h));
  };
  EXPECT_EQ(show(pairs[0]), std::make_tuple(pool[0], std::int64_t{20}, std::int64_t{1}));
  EXPECT_EQ(show(pairs[1]), std::make_tuple(pool[1], std::int64_t{0}, std::int64_t{0}));
  EXPECT_EQ(show(pairs[2]), std::make_tuple(pool[0], std::int64_t{3}, std::int64_t{1}));
  EXPECT_EQ(show(pairs[3]), std::make_tuple(pool[0], std::int64_t{23}, std::int64_t{1}));
  EXPECT_NE(log().find("total nodepool, nodepool 6 1\n"), std::string::npos) << log();
}

// Ends that lie in a repeat pair every head hit with every tail hit. Ten
// contigs each holding the repeat twice (once reversed), and forty pieces that
// begin and end in it: 20 hits per end, 400 pairs per piece.
TEST_F(RealMapping, RepeatRichEndsGiveTheProductOfTheirHitCounts) {
  params().k_mer = 16;
  params().p_mer = 0;
  std::mt19937 rng(3);
  const std::string repeat = randomtext(rng, 16);
  std::vector<contig*> pool;
  for (int c = 0; c < 10; ++c)
    pool.push_back(target(randomtext(rng, 30) + repeat + randomtext(rng, 40) +
                          getreverse(repeat) + randomtext(rng, 30)));
  std::vector<sread*> pieces;
  for (int r = 0; r < 40; ++r) pieces.push_back(sreads.make(repeat + randomtext(rng, 50) + repeat));
  auto ends = makeendnodepool(pieces, snodes);
  const auto mapped = multimap(pool, ends);
  for (const snode* s : mapped) ASSERT_EQ(std::get<std::vector<maphit>>(s->contiginfo).size(), 20u);
  auto [pairs, owners] = preprocessingmatepseudo(mapped, pieces, snodes);
  EXPECT_EQ(owners.size(), 40u * 400u);
  EXPECT_EQ(pairs.size(), 2u * 40u * 400u);
  EXPECT_NE(log().find("multi number 32000\n"), std::string::npos);
}

TEST_F(RealMapping, StrandSpecificAndAlignmentForms) {
  params().k_mer = 12;
  params().p_mer = 1;
  std::mt19937 rng(11);
  auto pool = targets({randomtext(rng, 40), randomtext(rng, 40)});
  const std::string t1 = pool[1]->sequence.str();
  // The reverse complement is no hit on one strand.
  std::vector<node*> q;
  for (const std::string& t : {t1.substr(8, 12), getreverse(t1.substr(8, 12))}) {
    q.push_back(nodes.make());
    q.back()->sequence = t;
  }
  mapdozerurtranspc(pool, q);
  EXPECT_EQ(hits(q[0]->contiginfo, pool), strings{"1/8/0"});
  EXPECT_EQ(hits(q[1]->contiginfo, pool), strings{});

  // One letter left out: only the alignment finds it.
  const std::string gapped = t1.substr(4, 6) + t1.substr(11, 7);
  auto s = queries({gapped});
  mapdozerurpc(pool, s);
  EXPECT_EQ(hits(s[0]->contiginfo, pool), strings{});
  aligndozerurpc(pool, s);
  EXPECT_EQ(hits(s[0]->contiginfo, pool), strings{"1/4/1"});
}

}  // namespace
}  // namespace lumoro::testing
