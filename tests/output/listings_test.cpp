/*
 * Covers the text listings of a contig pool. listscaffold and listcontig give each contig a block
 * whose header holds the id, length and weight, followed by "pre" and "next" lines. Each link
 * entry shows the linked contig's number and direction, and scaffold entries add the link's
 * distance. Both renumber pool members from 1 by position, while linked contigs outside the pool
 * keep their id. listcontig can add the letters in 2000-letter lines. The show functions print the
 * same text to the output, or write it to a named file instead.
 */
#include "output/listings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "contigs/poolfixture.h"
#include "control/errors.h"

namespace lumoro::testing {
namespace {

namespace fs = std::filesystem;

class ListingsTest : public PoolTest {
 protected:
  // The pool A, B, C of 1250, 800 and 4100 letters: A's end to B's start
  // (distance 31), B's end to C's end (distance 45).
  void SetUp() override {
    // B's pre distance 31 and next distance 45 sit in the same order as its links, one per link.
    PoolTest::SetUp();
    a = make("A", std::string(1250, 'A'));
    b = make("B", std::string(800, 'C'));
    c = make("C", std::string(4100, 'G'));
    a->weight = 17.25;
    b->weight = 20.0;
    c->weight = 3.0;
    linknext(a, b, true);
    linknext(b, c, false);
    a->nextdistance = Value(ValueList{31});
    b->predistance = Value(ValueList{31});
    b->nextdistance = Value(ValueList{45});
    c->nextdistance = Value(ValueList{45});
    for (auto* x : {a, b, c}) {
      // Every side gets at least an empty distance list, so A's pre and C's pre can be listed.
      if (x->predistance.isnone()) x->predistance = Value(ValueList{});
      if (x->nextdistance.isnone()) x->nextdistance = Value(ValueList{});
    }
    pool = {a, b, c};
  }
  scontig *a, *b, *c;
  std::vector<scontig*> pool;
};

TEST_F(ListingsTest, ScaffoldListingOfThreeContigs) {
  // Weights print with a decimal point even when whole (20.0). C lists B under next, False,
  // because the B-to-C link is end to end.
  EXPECT_EQ(listscaffold(pool),
            ">id 1 length 1250 weight 17.25\npre\nnext 2,True,31\n"
            ">id 2 length 800 weight 20.0\npre 1,True,31\nnext 3,False,45\n"
            ">id 3 length 4100 weight 3.0\npre\nnext 2,False,45\n");
}

TEST_F(ListingsTest, ContigListingWithAndWithoutBases) {
  const std::string plain =
      ">id 1 length 1250 weight 17.25\npre\nnext 2,True\n"
      ">id 2 length 800 weight 20.0\npre 1,True\nnext 3,False\n"
      ">id 3 length 4100 weight 3.0\npre\nnext 2,False\n";
  EXPECT_EQ(listcontig(pool), plain);
  const std::string withbases =
      ">id 1 length 1250 weight 17.25\npre\nnext 2,True\n" + std::string(1250, 'A') + "\n" +
      ">id 2 length 800 weight 20.0\npre 1,True\nnext 3,False\n" + std::string(800, 'C') + "\n" +
      ">id 3 length 4100 weight 3.0\npre\nnext 2,False\n" + std::string(2000, 'G') + "\n" +
      std::string(2000, 'G') + "\n" + std::string(100, 'G') + "\n";
  EXPECT_EQ(listcontig(pool, true), withbases);
}

TEST_F(ListingsTest, BaseLinesAtTheWidthBoundaries) {
  for (std::size_t n : {0u, 2000u, 2001u, 4000u}) {
    a->sequence = std::string(n, 'T');
    std::string text = listcontig(std::vector<scontig*>{a}, true);
    // A alone is listed, so its link to B shows -1. The 13 letters skipped are "next -1,True\n",
    // leaving only the base lines.
    std::string bases = text.substr(text.find("next -1,True\n") + 13);
    // No letters still give one empty line, and 4000 letters give exactly two full lines with no
    // empty line after them.
    std::string expect = n == 0 ? "\n" : n == 2000 ? std::string(2000, 'T') + "\n"
                         : n == 2001 ? std::string(2000, 'T') + "\nT\n"
                                     : std::string(2000, 'T') + "\n" + std::string(2000, 'T') + "\n";
    EXPECT_EQ(bases, expect) << n;
  }
}

TEST_F(ListingsTest, NumbersAndWeightsAsPrinted) {
  scontig* outsider = make("O", "ACGTACGT");
  a->weight = 1.0 / 3.0;
  linknext(c, outsider, true);
  linkpre(c, c, true);  // self link
  // c twice: both blocks show its later number; b and the outsider, never
  // numbered, show -1.
  std::string text = listcontig(std::vector<scontig*>{c, a, c});
  EXPECT_EQ(text,
            ">id 3 length 4100 weight 3.0\npre 3,True\nnext -1,False -1,True 3,True\n"
            ">id 2 length 1250 weight 0.333333333333\npre\nnext -1,True\n"
            ">id 3 length 4100 weight 3.0\npre 3,True\nnext -1,False -1,True 3,True\n");
  EXPECT_EQ(a->id, 2);
  EXPECT_EQ(c->id, 3);
  EXPECT_EQ(b->id, -1);  // linked from the pool, not in it: never numbered
}

TEST_F(ListingsTest, DistanceShapes) {
  // Distances print as Python literals: ints plain, floats with at least one decimal, lists
  // bracketed, strings in single quotes. A float inside a list prints all 16 digits, unlike a
  // weight.
  const std::vector<std::pair<Value, std::string>> cases = {
      {Value(31), "31"},
      {Value(136.5), "136.5"},
      {Value(140.0), "140.0"},
      {Value(ValueList{3, "ACG"}), "[3, 'ACG']"},
      {Value(ValueList{Value(ValueList{3, "ACG"}), Value(ValueList{1, ""})}), "[[3, 'ACG'], [1, '']]"},
      {Value(ValueList{120, 131, 127}), "[120, 131, 127]"},
      {Value(ValueList{5, 131}), "[5, 131]"},
      {Value(ValueList{1.0 / 3.0}), "[0.3333333333333333]"},
  };
  for (const auto& [entry, text] : cases) {
    a->nextdistance = Value(ValueList{entry});
    std::string listing = listscaffold(std::vector<scontig*>{a});
    EXPECT_NE(listing.find("next -1,True," + text + "\n"), std::string::npos) << listing;
  }
}

TEST_F(ListingsTest, ExtraFlagsAndDistancesAreNotShownMissingOnesFail) {
  a->nextdirection.push_back(false);
  a->nextdistance.aslist().push_back(Value(99));
  a->predirection.push_back(true);  // a side without links shows no entry
  // Flags and distances beyond the number of links are ignored.
  EXPECT_EQ(listscaffold(std::vector<scontig*>{a}),
            ">id 1 length 1250 weight 17.25\npre\nnext -1,True,31\n");
  a->nextdistance = Value(ValueList{});
  // A link without a distance, either an empty list or none at all, fails the scaffold listing.
  EXPECT_THROW(listscaffold(std::vector<scontig*>{a}), Error);
  a->nextdistance = Value();
  EXPECT_THROW(listscaffold(std::vector<scontig*>{a}), Error);
  // The contig listing never reads distances, so it still succeeds.
  EXPECT_NO_THROW(listcontig(std::vector<scontig*>{a}));
}

TEST_F(ListingsTest, EmptyPoolLeavesAPendingBlank) {
  std::vector<scontig*> empty;
  // An empty pool gives a lone ">" with no line end.
  EXPECT_EQ(listcontig(empty), ">");
  EXPECT_EQ(listscaffold(empty), ">");
  Capture capture;
  showcontigstructure(empty);
  showscaffoldstructure(empty);
  out().print("nodes:", 0);
  showcontigstructure(pool);
  out().print("paths:", 3);
  // The show calls leave the line open, so the next print continues on the same line after a
  // space.
  EXPECT_EQ(capture.text(), "> > nodes: 0\n" + listcontig(pool) + "paths: 3\n");
}

TEST_F(ListingsTest, ShowOperationsWriteTheTextToANamedFile) {
  fs::path dir = fs::temp_directory_path() / ("lumoro_listing_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  Capture capture;
  showcontigstructure(std::vector<scontig*>{}, (dir / "empty.txt").string());
  EXPECT_EQ(read(dir / "empty.txt"), ">");
  showscaffoldstructure(pool, (dir / "scaffold.txt").string());
  EXPECT_EQ(read(dir / "scaffold.txt"), listscaffold(pool));
  showcontig(pool, (dir / "bases.txt").string());
  EXPECT_EQ(read(dir / "bases.txt"), listcontig(pool, true));
  // When a file name is given, nothing goes to the output.
  EXPECT_EQ(capture.text(), "");
  // A path in a directory that does not exist fails with an Error.
  EXPECT_THROW(showcontig(pool, (dir / "no" / "such.txt").string()), Error);
  fs::remove_all(dir);
}

TEST_F(ListingsTest, NodeContigWeightsKeepTheirKind) {
  contig* x = makenode("X", "ACGTAC", 7);  // single-node form: integer weight
  contig* y = makenode("Y", "ACGTAC", 7);
  y->weight = Value(20.0);
  // The weight keeps its kind: an integer prints without a decimal, and the double 20.0 prints as
  // 20.0.
  EXPECT_EQ(listcontig(std::vector<contig*>{x, y}),
            ">id 1 length 6 weight 7\npre\nnext\n>id 2 length 6 weight 20.0\npre\nnext\n");
}

}  // namespace
}  // namespace lumoro::testing
