// The strand-specific contig sets' own bounds, on both contig kinds: the
// isolated-contig filters at 100 letters (in the first set, and after the
// tip cleaner in the third) and the weight bounds of the second set
// (min(idealnumber * 0.6, w * 0.5)) and of the fifth (min(idealnumber * 0.8,
// w * 0.6)), each times homogeneousparameter.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "contigs/contigsetfixture.h"
#include "contigs/strandsets.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro::testing {
namespace {

struct SetCase {
  const char* name;
  Value homogeneous;
  std::int64_t ideal;
  std::vector<std::pair<std::size_t, std::int64_t>> contigs;  // (letters, weight of every k-mer)
  std::vector<std::pair<std::size_t, std::size_t>> links;     // second follows the first's end
  std::vector<std::size_t> afterfirst;   // letters of the contigs the first set keeps
  std::vector<std::size_t> aftersecond;  // and the second
  std::vector<std::size_t> kept;         // letters of the returned pool, in order
};

class StrandSetsTest : public ContigSetTest {
 protected:
  void SetUp() override {
    ContigSetTest::SetUp();
    params().m_mer = 8;  // depth 1: the fourth set only relinks at k_mer - 1
  }
  // A node contig of `length` random letters, one node of weight `w` per
  // k-mer.
  contig* makenodes(std::size_t length, std::int64_t w) {
    auto list = std::make_shared<nodelist_t>();
    const std::string text = random(length);
    for (std::size_t i = 0; i + 9 <= length; ++i) {
      node* n = nodes.make();
      n->sequence = text.substr(i, 9);
      n->weight = w;
      list->push_back(noderef(n));
    }
    return nodecontigs.make(list, text);
  }
  // The k-mer totals that the statistics after each set report.
  std::vector<std::int64_t> nodelines(const std::string& text) {
    std::vector<std::int64_t> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("nodes: ", 0) == 0) v.push_back(std::stoll(line.substr(7)));
    return v;
  }

  template <class C, class Make>
  void check(const SetCase& c, Make make) {
    params().homogeneousparameter = c.homogeneous;
    params().idealnumber = c.ideal;
    std::vector<C*> pool;
    for (auto [length, w] : c.contigs) pool.push_back(make(length, w));
    for (auto [from, to] : c.links) linknext(pool[from], pool[to], true);
    const std::size_t before = log().size();
    const std::vector<C*> result = assemblecontigtrans(pool);
    std::vector<std::size_t> letters;
    for (const C* r : result) letters.push_back(r->sequence.size());
    EXPECT_EQ(letters, c.kept);
    // Statistics: the opening, then after each of the five sets.
    const std::vector<std::int64_t> totals = nodelines(log().substr(before));
    ASSERT_EQ(totals.size(), 6u);
    auto kmers = [](const std::vector<std::size_t>& letters) {
      std::int64_t n = 0;
      for (std::size_t l : letters) n += static_cast<std::int64_t>(l) - 8;
      return n;
    };
    EXPECT_EQ(totals[1], kmers(c.afterfirst));
    EXPECT_EQ(totals[2], kmers(c.aftersecond));
  }

  arena<node> nodes;
  arena<contig> nodecontigs;
};

TEST_F(StrandSetsTest, BoundsOnSlotAndNodeContigs) {
  const std::vector<SetCase> cases = {
      // Default homogeneousparameter: no weight bound bites. 99 letters
      // with one link (either side) stay, unlinked they go; 100 stay. The
      // linked pairs are merged along their links later on.
      {"isolated filter at 100 letters",
       -0.8,
       5,
       {{150, 5}, {99, 5}, {99, 5}, {150, 5}, {99, 5}, {100, 5}},
       {{0, 1}, {2, 3}},
       {150, 99, 99, 150, 100},
       {150, 99, 99, 150, 100},
       {150 + 99 - 8, 99 + 150 - 8, 100}},
      // The filter after the tip cleaner has its own 100. Each pair stays
      // apart through the first two sets because a 15-letter tip also
      // enters the second contig's start; the cleaner drops the tips, the
      // pairs merge into contigs of 99 and 100 letters that nothing links,
      // and only the 100 is left.
      {"isolated filter at 100 letters after the tip cleaner",
       -0.8,
       5,
       {{50, 5}, {57, 5}, {15, 5}, {50, 5}, {58, 5}, {15, 5}},
       {{0, 1}, {2, 1}, {3, 4}, {5, 4}},
       {50, 57, 15, 50, 58, 15},
       {50, 57, 15, 50, 58, 15},
       {50 + 58 - 8}},
      // idealnumber binds: 6 in the second set (weight 5 goes, 6 stays),
      // 8 in the fifth (6 and 7 go, 8 stays).
      {"idealnumber times 0.6, then 0.8",
       1.0,
       10,
       {{300, 40}, {110, 5}, {120, 6}, {130, 7}, {140, 8}},
       {},
       {300, 110, 120, 130, 140},
       {300, 120, 130, 140},
       {300, 140}},
      // w binds: w 7 after the first set gives 3.5 (weight 3 goes), w 8
      // after the fourth gives 4.8 (weight 4 goes, 5 stays).
      {"coverage times 0.5, then 0.6",
       1.0,
       1000,
       {{300, 10}, {110, 3}, {120, 4}, {130, 5}, {140, 10}},
       {},
       {300, 110, 120, 130, 140},
       {300, 120, 130, 140},
       {300, 130, 140}},
      // -1 stands for 0.4: bounds 2.4 and 3.2.
      {"homogeneousparameter -1 is 0.4",
       -1,
       10,
       {{300, 100}, {110, 2}, {120, 3}, {140, 4}},
       {},
       {300, 110, 120, 140},
       {300, 120, 140},
       {300, 140}},
  };
  for (const SetCase& c : cases) {
    {
      SCOPED_TRACE(std::string(c.name) + ", slot contigs");
      check<scontig>(c, [this](std::size_t l, std::int64_t w) { return make(l, w); });
    }
    {
      SCOPED_TRACE(std::string(c.name) + ", node contigs");
      check<contig>(c, [this](std::size_t l, std::int64_t w) { return makenodes(l, w); });
    }
  }
}

}  // namespace
}  // namespace lumoro::testing
