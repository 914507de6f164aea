// The first step of a real run: the first 2000 read pairs of the lambda set
// through the companion library and back, then a second run that reuses the
// exchange files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "graph/initialcontigs.h"
#include "graphtesting.h"
#include "input/inputdriver.h"

namespace lumoro {
namespace {

// The bundled example's reads, two folders above the test data.
const std::string lambda =
    (std::filesystem::path(LUMORO_TEST_DATA).parent_path().parent_path() / "examples" / "lambda")
        .string() +
    "/";

// The first `lines` lines of a file.
void head(const std::string& from, const std::string& to, int lines) {
  std::ifstream in(from);
  ASSERT_TRUE(in.good()) << from;
  std::ofstream out(to);
  std::string line;
  for (int i = 0; i < lines && std::getline(in, line); ++i) out << line << '\n';
}

class LambdaFirstStep : public testing::GraphTest {};

TEST_F(LambdaFirstStep, RealLibraryGivesConsistentContigsAndIsReused) {
  head(lambda + "lambda_1.fq", path("lambda_1.fq"), 4 * 2000);
  head(lambda + "lambda_2.fq", path("lambda_2.fq"), 4 * 2000);
  Parameters& p = params();
  p.infile1 = path("lambda_1.fq");
  p.infile2 = path("lambda_2.fq");
  p.outdir = dir();
  p.i_mer = p.k_mer / (p.p_mer + 1);
  const ReadPool reads = inputreadlist(p.infile1, p.infile2);
  ASSERT_GT(reads.size(), 3000u);
  const std::int64_t k = p.k_mer;

  int calls = 0;
  contigexchange with;
  with.library = [&](auto&&... args) {
    ++calls;
    dozerur::preprocessingcontigc(args...);
  };
  arena<nodeslot> slots;
  arena<scontig> contigs;
  contigset set = preprocessingcontigpc(reads, slots, contigs, with);
  ASSERT_EQ(calls, 1);
  auto files = contigexchangefiles();
  for (const auto& f : files) EXPECT_TRUE(std::filesystem::is_regular_file(f)) << f;

  ASSERT_FALSE(set.contigpool.empty());
  ASSERT_EQ(set.matepool.size(), 2 * reads.size());
  std::size_t letters = 0, owned = 0;
  for (scontig* c : set.contigpool) {
    letters += c->sequence.size();
    ASSERT_EQ(static_cast<std::int64_t>(c->nodelist->size()),
              static_cast<std::int64_t>(c->sequence.size()) + 1 - k);
    owned += c->nodelist->size();
  }
  EXPECT_LE(owned, set.nodepool.size());
  EXPECT_GT(letters, 10000u);  // the phage is 48.5 kb, covered about 8 times

  // Links are reciprocal and overlap by k_mer - 1 letters.
  const auto o = static_cast<std::size_t>(k - 1);
  auto reversed = [](scontig* c) { return std::string(c->reverse.view()); };
  for (scontig* a : set.contigpool) {
    ASSERT_EQ(a->next.size(), a->nextdirection.size());
    ASSERT_EQ(a->pre.size(), a->predirection.size());
    std::string as(a->sequence.view());
    for (std::size_t i = 0; i < a->next.size(); ++i) {
      scontig* b = a->next[i];
      bool f = a->nextdirection[i];
      std::string bs = f ? std::string(b->sequence.view()) : reversed(b);
      EXPECT_EQ(as.substr(as.size() - o), bs.substr(0, o));
      EXPECT_GE(f ? findpair(b->pre, b->predirection, a, true) : findpair(b->next, b->nextdirection, a, false), 0);
    }
    for (std::size_t i = 0; i < a->pre.size(); ++i) {
      scontig* b = a->pre[i];
      bool f = a->predirection[i];
      std::string bs = f ? std::string(b->sequence.view()) : reversed(b);
      EXPECT_EQ(as.substr(0, o), bs.substr(bs.size() - o));
      EXPECT_GE(f ? findpair(b->next, b->nextdirection, a, true) : findpair(b->pre, b->predirection, a, false), 0);
    }
  }

  // A read whose first k-mer lies exactly once in the contigs (either
  // strand) has that position's slot as its first read end.
  std::map<std::string, std::pair<nodeslot*, int>> where;
  for (scontig* c : set.contigpool) {
    std::string s(c->sequence.view()), r(c->reverse.view());
    const auto n = static_cast<std::size_t>(c->nodelist->size());
    for (std::size_t j = 0; j < n; ++j) {
      for (const auto& t : {s.substr(j, k), r.substr(n - 1 - j, k)}) {
        auto& w = where[t];
        w.first = (*c->nodelist)[j];
        ++w.second;
      }
    }
  }
  std::size_t placed = 0, agree = 0;
  for (std::size_t r = 0; r < reads.size(); ++r) {
    auto it = where.find(std::string(reads[r].substr(0, k)));
    if (it == where.end() || it->second.second != 1) continue;
    ++placed;
    agree += set.matepool[2 * r] == it->second.first;
  }
  EXPECT_GT(placed, reads.size() / 4);
  // Such a k-mer has one node, and the read end is that node's slot: no
  // read end may differ.
  EXPECT_EQ(agree, placed);

  // The second run with the same names and parameters reuses the files.
  std::string firstconsole = console();
  arena<nodeslot> slots2;
  arena<scontig> contigs2;
  contigset again = preprocessingcontigpc(reads, slots2, contigs2, with);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(console().substr(firstconsole.size()),
            "This type of input had be done, so we could run faster.\nreads: " +
                std::to_string(reads.size()) + "\n");
  ASSERT_EQ(again.contigpool.size(), set.contigpool.size());
  for (std::size_t i = 0; i < set.contigpool.size(); ++i)
    EXPECT_EQ(again.contigpool[i]->sequence.view(), set.contigpool[i]->sequence.view());
}

}  // namespace
}  // namespace lumoro
