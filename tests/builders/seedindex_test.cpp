// The seed index of split nodes: turning, bucket layout, bucket order.
#include <gtest/gtest.h>

#include <utility>

#include "builderfixture.h"
#include "builders/seedindex.h"
#include "control/errors.h"

namespace lumoro::testing {
namespace {

class SeedIndex : public BuilderTest {
 protected:
  // One node per text, each of one k-mer first seen in a read of its own.
  std::vector<node*> lone(const std::vector<std::string>& texts) {
    std::vector<node*> v;
    for (const auto& t : texts) v.push_back(nodeof({record(addread(t), 0)}));
    return v;
  }
};

struct IndexCase {
  const char* name;
  std::int64_t k;
  std::vector<std::string> in;
  std::vector<std::string> turnedto;
  std::vector<std::pair<std::string, std::int64_t>> keys;  // in bucket order, with offsets
  std::vector<std::int64_t> dga;
};

TEST_F(SeedIndex, TurnsEachClassToOneKeyAndFilesTheBuckets) {
  const std::vector<IndexCase> cases = {
      {"the same k-mer twice: both turned", 5, {"AACGG", "AACGG"}, {"CCGTT", "CCGTT"}, {{"CGT", 0}}, {3, 0, 1}},
      {"reverse complements: the first turned, the second already reads as the key", 5, {"AACGG", "CCGTT"},
       {"CCGTT", "CCGTT"}, {{"CGT", 0}}, {3, 0, 1}},
      {"a seed that is its own reverse complement, twice: opposite orientations", 6, {"AACGTC", "AACGTC"},
       {"GACGTT", "AACGTC"}, {{"ACGT", 0}}, {3, 0, 1}},
      {"buckets in the order their seeds were first met", 5, {"AACGG", "ACGGT", "AACGG"},
       {"CCGTT", "ACCGT", "CCGTT"}, {{"CGT", 0}, {"CCG", 3}}, {3, 0, 2, 5, 1}},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    setk(c.k);
    const seedindex x = buildseedindex(lone(c.in), nodes);
    std::vector<std::string> seqs;
    for (node* n : x.pool) seqs.push_back(n->sequence);
    EXPECT_EQ(seqs, c.turnedto);
    std::vector<std::pair<std::string, std::int64_t>> keys(x.dg.begin(), x.dg.end());
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(x.dga, c.dga);
    EXPECT_EQ(x.kmm, c.k - 1);
    EXPECT_EQ(x.kmt, c.k - 2);
    // Every piece stands in the bucket of its seed as it now reads.
    for (node* n : x.pool) {
      const auto b = x.find(seedof(n->sequence));
      ASSERT_TRUE(b.found());
      bool there = false;
      for (std::size_t j = 0; j < b.size(); ++j) there |= x.piece(b, j) == n;
      EXPECT_TRUE(there) << n->sequence;
    }
  }
}

// Only the pieces of a split node stand in the index, the node itself first;
// the k-mers keep their own letters and direction.
TEST_F(SeedIndex, IndexesThePiecesOfSplitNodes) {
  setk(5);
  kmer* a = record(addread("AACGG"), 0, 5);
  kmer* t = record(addread("TACGG"), 0, 5);
  node* n = nodeof({a, t});
  const seedindex x = buildseedindex({n}, nodes);
  ASSERT_EQ(x.pool.size(), 2u);
  EXPECT_EQ(x.pool[0], n);
  EXPECT_EQ(x.pool[1], t->node);
  EXPECT_EQ(x.pool[0]->sequence, "CCGTT");
  EXPECT_EQ(x.pool[1]->sequence, "CCGTA");
  EXPECT_EQ(a->getsequence(), "AACGG");
  EXPECT_EQ(x.dga, (std::vector<std::int64_t>{3, 0, 1}));
}

TEST_F(SeedIndex, EmptyListGivesAnEmptyIndexAndBothLines) {
  const seedindex x = buildseedindex({}, nodes);
  EXPECT_TRUE(x.pool.empty());
  EXPECT_TRUE(x.dg.empty());
  EXPECT_TRUE(x.dga.empty());
  EXPECT_FALSE(x.find("").found());
  EXPECT_EQ(loglines(), (lines{"split node: <t>", "initial contig: <t>"}));
}

TEST_F(SeedIndex, AKmerTooShortForASeedIsRefused) {
  setk(1);
  EXPECT_THROW(buildseedindex({}, nodes), Error);
}

}  // namespace
}  // namespace lumoro::testing
