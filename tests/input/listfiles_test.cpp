/*
 * Tests how weighted records are written as a ">" weight line followed by the sequence, how
 * integer and value lists are written one per line, and how readint parses line ends and rejects
 * bad lines with an error naming the file and line. Each test writes into the scratch directory
 * and compares the file's exact bytes through readback.
 */
#include "input/listfiles.h"

#include <gtest/gtest.h>

#include <optional>

#include "control/errors.h"
#include "control/value.h"
#include "inputtesting.h"
#include "records/arena.h"
#include "records/node.h"

namespace lumoro {
namespace {

using testing::InputTest;
using Ints = std::vector<std::int64_t>;

class ListFiles : public InputTest {};

struct Weighted {
  Value weight;
  std::string sequence;
};
struct Query {
  std::int64_t weight = 0;
  std::optional<std::string> sequence;
};

TEST_F(ListFiles, WeightedRecordFile) {
  const std::string f = path("w.fa");
  // By the expected text below, 12.5 / 3 is written rounded to 4.16666666667, and the double 4.0
  // keeps its ".0" rather than printing as an integer.
  std::vector<Weighted> records = {{3, "ACGT"}, {2.5, "GGC"}, {12.5 / 3, "A"}, {4.0, "T"}};
  writefaweight(f, records);
  EXPECT_EQ(readback(f), ">3\nACGT\n>2.5\nGGC\n>4.16666666667\nA\n>4.0\nT\n");
  // Pointers to records, as pools hold them.
  std::vector<const Weighted*> pointers = {&records[1]};
  writefaweight(f, pointers);
  EXPECT_EQ(readback(f), ">2.5\nGGC\n");
  writefaweight(f, std::vector<Weighted>{});
  // An empty record list still leaves a single newline in the file.
  EXPECT_EQ(readback(f), "\n");
  // A record without a sequence cannot be written.
  EXPECT_THROW(writefaweight(f, std::vector<Query>{{1, std::nullopt}}), Error);
  // After the refused write, the file still reads as that single newline.
  EXPECT_EQ(readback(f), "\n");
  // The records of a run: graph nodes, and a query made without a text.
  arena<node> nodes;
  node* n = nodes.make();
  n->weight = 7;
  n->sequence = "ACG";
  // The same node given twice is written twice; entries are not merged.
  writefaweight(f, std::vector<node*>{n, n});
  EXPECT_EQ(readback(f), ">7\nACG\n>7\nACG\n");
  snode query;
  EXPECT_THROW(writefaweight(f, std::vector<snode*>{&query}), Error);
}

TEST_F(ListFiles, ListsAndNumbersRoundTrip) {
  const std::string f = path("l.txt");
  writeint(f, {5, -12, 300, std::numeric_limits<std::int64_t>::min()});
  // The lowest int64 is written in full, and readint reads it back unchanged.
  EXPECT_EQ(readback(f), "5\n-12\n300\n-9223372036854775808\n");
  EXPECT_EQ(readint(f), (Ints{5, -12, 300, std::numeric_limits<std::int64_t>::min()}));
  writelist(f, std::vector<Value>{Value(5), Value(-12), Value(300)});
  EXPECT_EQ(readback(f), "5\n-12\n300\n");
  writelist(f, std::vector<Value>{Value("ab"), Value(1e12), Value(1e-05),
                                  Value(ValueList{Value("x"), Value(2)})});
  // Doubles take the short exponent form, and a nested list prints in brackets with its strings
  // quoted.
  EXPECT_EQ(readback(f), "ab\n1e+12\n1e-05\n['x', 2]\n");
  writeint(f, {});
  EXPECT_EQ(readback(f), "\n");
  EXPECT_TRUE(readint(f).empty());
  EXPECT_THROW(writeint(path("no/such/dir/l.txt"), {1}), Error);
}

TEST_F(ListFiles, ReadingNumbersLineByLine) {
  struct Case {
    const char* text;
    Ints expect;
  };
  const Case cases[] = {
      {"17\r\n-4\r\n", {17, -4}},
      {"17\n-4\r\n 8\t\n", {17, -4, 8}},  // each line loses its own line end
      {"17\r\n-4\n7\n", {17, -4, 7}},
      {"1\n42", {1, 42}},                 // an unended last line keeps its digits
      {"1\r\n123", {1, 123}},
      {"1\n\n2\n", {1}},                  // an empty line ends the list
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readint(file("n.txt", c.text)), c.expect) << c.text;
  }
  // These are a blank-only line, a fraction, a non-number and a value beyond the int64 range; each
  // error must name the file and a line.
  for (const char* bad : {"1\n  \n", "1\n2.5\n", "x\n", "99999999999999999999\n"}) {
    const std::string f = file("bad.txt", bad);
    try {
      readint(f);
      ADD_FAILURE() << bad << ": no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(f + ": line "), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace lumoro
