/*
 * Drives the six-file mapping exchange and its five-file strand-specific form through fake library
 * operations. The fakes record their arguments, capture what was written to exchange files 1 and
 * 2, and then write chosen text into the result files. Each test builds target contigs and query
 * nodes, runs the exchange, and checks the arguments passed, the written sequence lists, the hits
 * cut into each query, the log and any error text. The result files hold comma-ended number lists:
 * target indices, offsets, orientations and a range list. The range list has one more entry than
 * there are queries, and neighbouring entries bound each query's slice of the hits.
 */
#include "mapping/mappingexchange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "control/errors.h"
#include "mappingtesting.h"

namespace lumoro::testing {
namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;

class MappingExchange : public MappingTest {};

// Ranges 0,2,2 give query 0 hits 0 and 1, and give query 1 the empty slice from 2 to 2. Hit 0 is
// target 1, offset 5, orientation 1; hit 1 is target 0, offset 17, orientation 0.
TEST_F(MappingExchange, WritesBothListsCallsTheOperationAndCutsTheHitRanges) {
  params().k_mer = 5;
  params().p_mer = 2;
  params().i_mer = Value(3);
  auto pool = targets({"ACGTACGT", "TTGCA"});
  auto q = queries({"ACGTA", "GGGGG"});
  const auto& result = mapdozerurpc(pool, q, fake({"1,0,", "5,17,", "1,0,", "0,2,2,"}));

  // The exchange hands back the very query vector it was given, not a copy.
  EXPECT_EQ(&result, &q);
  ASSERT_EQ(called.size(), 1u);
  // Arguments run k_mer, p_mer and i_mer, then the six exchange names; each name is systemfilec,
  // the file number and the outname, which is out here.
  EXPECT_EQ(called[0], (strings{"5", "2", "3", "systemfilec1out", "systemfilec2out",
                                "systemfilec3out", "systemfilec4out", "systemfilec5out",
                                "systemfilec6out"}));
  // File 1 holds one target sequence per line and file 2 one query sequence per line, each line
  // ended by a newline.
  EXPECT_EQ(file1, "ACGTACGT\nTTGCA\n");
  EXPECT_EQ(file2, "ACGTA\nGGGGG\n");
  EXPECT_EQ(hits(q[0]->contiginfo, pool), (strings{"1/5/1", "0/17/0"}));
  EXPECT_EQ(hits(q[1]->contiginfo, pool), strings{});
  // Hits name the target records themselves.
  EXPECT_EQ(std::get<contig*>(std::get<std::vector<maphit>>(q[0]->contiginfo)[0].target), pool[1]);
  // The log gains exactly a start line and an end line, each followed by a number.
  EXPECT_TRUE(std::regex_match(log(), std::regex("start kp graph [0-9.]+\nend kp graph [0-9.]+\n")))
      << log();
  // The exchange files stay.
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(fs::exists("systemfilec" + std::to_string(n) + "out"));
}

// With no targets, or with no queries, the library is still called once; with no queries the range
// list holds a single entry.
TEST_F(MappingExchange, EmptyListsStillCallTheLibrary) {
  std::vector<contig*> none;
  auto q = queries({"ACGTA"});
  mapdozerurpc(none, q, fake({"", "", "", "0,0,"}));
  EXPECT_EQ(called.size(), 1u);
  EXPECT_EQ(file1, "");
  EXPECT_EQ(hits(q[0]->contiginfo, none), strings{});

  std::vector<snode*> noqueries;
  auto pool = targets({"ACGT"});
  EXPECT_TRUE(mapdozerurpc(pool, noqueries, fake({"", "", "", "0,"})).empty());
  EXPECT_EQ(file2, "");
  // The fixture keeps recording across calls, so this second run is the second entry in called.
  EXPECT_EQ(called.size(), 2u);
}

// An empty query sequence still takes a line of its own, so file 2 holds just a newline.
TEST_F(MappingExchange, EmptySequenceIsALineOfItsOwn) {
  auto pool = targets({"ACGT"});
  auto q = queries({""});
  mapdozerurpc(pool, q, fake({"", "", "", "0,0,"}));
  EXPECT_EQ(file2, "\n");
}

// Well-formed variants of the number lists: line breaks around the numbers,
// surplus offsets and orientations, ranges that do not ascend.
TEST_F(MappingExchange, ReadsEveryWellFormedListLayout) {
  struct Case {
    const char* name;
    strings files;  // 3 to 6
    std::vector<strings> expected;
  };
  // In the surplus case file 3 holds one hit, so only the first offset and orientation are read
  // and the x is never parsed; query 1 takes range 0 to 1. In the descending case query 0's range
  // runs from 1 to 0 and is empty, while query 1 takes both hits.
  const Case cases[] = {
      {"line break after the last comma", {"1,0,\n", "5,17,\n", "1,0,\n", "0,1,2,\n"},
       {{"1/5/1"}, {"0/17/0"}}},
      {"line break after every comma", {"1,\n0,\n", "5,\n17,\n", "1,\n0,\n", "0,\n1,\n2,\n"},
       {{"1/5/1"}, {"0/17/0"}}},
      {"blanks around the numbers", {" 1 , 0 ,", "5 ,17,", "1, 0,", " 0, 2 ,2,"},
       {{"1/5/1", "0/17/0"}, {}}},
      {"surplus offsets and orientations are ignored", {"0,", "3,4,5,", "0,1,x,", "0,0,1,"},
       {{}, {"0/3/0"}}},
      {"a descending range is empty", {"0,1,", "3,4,", "1,1,", "1,0,2,"},
       {{}, {"0/3/1", "1/4/1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh targets and queries per case keep hits from an earlier case out of the check.
    auto pool = targets({"ACGTACGT", "TTGCA"});
    auto q = queries({"ACGTA", "GGGGG"});
    mapdozerurpc(pool, q, fake(c.files));
    for (std::size_t j = 0; j < q.size(); ++j)
      EXPECT_EQ(hits(q[j]->contiginfo, pool), c.expected[j]) << "query " << j;
  }
}

// A malformed exchange stops with the file and the line, and changes no query.
TEST_F(MappingExchange, MalformedResultsNameTheFileAndLine) {
  // Messages number hits and range bounds from 0 but list items from 1: the third range entry is
  // bound 2, while x, the second item of file 3, is item 2.
  struct Case {
    const char* name;
    strings files;  // 3 to 6, for two targets and two queries
    const char* message;
  };
  // Range bounds must lie between 0 and the hit count inclusive, so with one hit a bound of 2 or
  // -1 is refused while 1 is kept. Target indices must be below the target count, and the offset
  // and orientation lists need one entry per hit.
  const Case cases[] = {
      {"range list shorter than the queries", {"0,", "1,", "1,", "0,1,"},
       "malformed exchange file systemfilec6out, line 1: the range list holds 2 entries for 2 "
       "queries (3 expected)"},
      {"empty range list", {"", "", "", ""},
       "malformed exchange file systemfilec6out, line 1: the range list holds 0 entries"},
      // Our library ends every number with its comma: a last number without
      // one is a cut file, never a number silently lost.
      {"range list without its last comma", {"0,", "1,", "1,", "0,\n1,\n1"},
       "systemfilec6out, line 3: the file ends inside item 3 (\"1\")"},
      {"hit list without its last comma", {"1,0", "5,17,", "1,0,", "0,1,1,"},
       "systemfilec3out, line 1: the file ends inside item 2 (\"0\")"},
      {"range list longer than the queries", {"0,", "1,", "1,", "0,1,1,1,"},
       "systemfilec6out, line 1: the range list holds more than 3 entries for 2 queries"},
      {"range past the hits", {"0,", "1,", "1,", "0,\n1,\n2,"},
       "systemfilec6out, line 3: range bound 2 (2) lies outside the 1 hits"},
      {"negative bound", {"0,", "1,", "1,", "0,-1,1,"},
       "systemfilec6out, line 1: range bound 1 (-1) lies outside the 1 hits"},
      {"target index past the targets", {"0,\n2,", "1,1,", "1,1,", "0,1,2,"},
       "systemfilec3out, line 2: hit 1 names target 2, outside the 2 targets"},
      {"negative target index", {"-1,", "1,", "1,", "0,1,1,"},
       "systemfilec3out, line 1: hit 0 names target -1"},
      {"fewer offsets than hits", {"0,1,", "1,", "1,1,", "0,1,2,"},
       "systemfilec4out, line 1: the offset list holds 1 entries for 2 hits"},
      {"fewer orientations than hits", {"0,1,", "1,1,", "", "0,1,2,"},
       "systemfilec5out, line 1: the orientation list holds 0 entries for 2 hits"},
      {"orientation neither 1 nor 0", {"0,", "1,", "\n2,", "0,1,1,"},
       "systemfilec5out, line 2: hit 0 has orientation 2, not 1 or 0"},
      {"piece that is not a number", {"0,x,", "1,1,", "1,1,", "0,1,2,"},
       "systemfilec3out, line 1: item 2 (\"x\") is not an integer"},
      {"empty piece between commas", {"0,", "1,", "1,", "0,,1,"},
       "systemfilec6out, line 1: item 2 (\"\") is not an integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pool = targets({"ACGTACGT", "TTGCA"});
    auto q = queries({"ACGTA", "GGGGG"});
    try {
      mapdozerurpc(pool, q, fake(c.files));
      // ADD_FAILURE rather than FAIL keeps the loop running through the remaining cases.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // A failure anywhere leaves every query on its nodeplace, so no query is half-assigned.
    for (snode* s : q) EXPECT_TRUE(std::holds_alternative<nodeplace>(s->contiginfo));
  }
}

// The first call leaves result files 3 to 6 on disk. The second call's fake writes none, and the
// error names file 3 instead of reading the old lists.
TEST_F(MappingExchange, EarlierResultsAreRemovedBeforeTheCall) {
  auto pool = targets({"ACGTACGT"});
  auto q = queries({"ACGTA"});
  mapdozerurpc(pool, q, fake({"0,", "3,", "1,", "0,1,"}));
  ASSERT_EQ(hits(q[0]->contiginfo, pool), strings{"0/3/1"});

  // A library that writes nothing leaves no result to be read as new.
  auto again = queries({"ACGTA"});
  try {
    mapdozerurpc(pool, again, fake({}));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "the companion library wrote no result file systemfilec3out");
  }
  // Files 3 to 6 are gone after the failing call, so stale results were removed, not just ignored.
  for (int n = 3; n <= 6; ++n)
    EXPECT_FALSE(fs::exists("systemfilec" + std::to_string(n) + "out")) << n;
  EXPECT_TRUE(std::holds_alternative<nodeplace>(again[0]->contiginfo));

  // Only some files written: the missing one is named.
  try {
    // Only files 3 to 5 are written here, and the missing file 6 is the one named.
    mapdozerurpc(pool, again, fake({"0,", "3,", "1,"}));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "the companion library wrote no result file systemfilec6out");
  }
}

// Both exchange lists are rewritten whole. After the second call files 1 and 2 hold only its one
// target and one query, and q2 gets only the single hit from the second call's files.
TEST_F(MappingExchange, SecondCallReplacesTheListsAndReadsOnlyItsOwnHits) {
  auto pool = targets({"ACGTACGT", "TTGCA"});
  auto q = queries({"ACGTA", "TTGCA"});
  mapdozerurpc(pool, q, fake({"0,1,", "0,0,", "1,1,", "0,1,2,"}));
  auto second = targets({"GGGGCCCC"});
  auto q2 = queries({"GGGGC"});
  mapdozerurpc(second, q2, fake({"0,", "0,", "1,", "0,1,"}));
  EXPECT_EQ(file1, "GGGGCCCC\n");
  EXPECT_EQ(file2, "GGGGC\n");
  EXPECT_EQ(hits(q2[0]->contiginfo, second), strings{"0/0/1"});
}

// An outname with a folder part puts each exchange file under a folder named from systemfilec, the
// number and that folder part. A missing folder is reported before the library is called.
TEST_F(MappingExchange, OutnameWithAFolderPart) {
  params().outname = "runs/a";
  auto pool = targets({"ACGTACGT"});
  auto q = queries({"ACGTA"});
  try {
    mapdozerurpc(pool, q, fake({"0,", "3,", "1,", "0,1,"}));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot make exchange file systemfilec1runs/a: its folder systemfilec1runs does "
              "not exist");
  }
  EXPECT_TRUE(called.empty());

  // One result folder missing: named before anything is written.
  for (int n = 1; n <= 6; ++n)
    if (n != 4) fs::create_directory("systemfilec" + std::to_string(n) + "runs");
  // Every folder but number 4 now exists. The error names file 4, and file 1 was never written, so
  // all folders are checked before any file is made.
  try {
    mapdozerurpc(pool, q, fake({"0,", "3,", "1,", "0,1,"}));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("systemfilec4runs/a"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(called.empty());
  EXPECT_FALSE(fs::exists("systemfilec1runs/a"));

  // With all six folders present the exchange runs; argument 3 is file 1's name and argument 8 is
  // file 6's.
  fs::create_directory("systemfilec4runs");
  mapdozerurpc(pool, q, fake({"0,", "3,", "1,", "0,1,"}));
  ASSERT_EQ(called.size(), 1u);
  EXPECT_EQ(called[0][3], "systemfilec1runs/a");
  EXPECT_EQ(called[0][8], "systemfilec6runs/a");
  EXPECT_EQ(readfile("systemfilec1runs/a"), "ACGTACGT\n");
  EXPECT_EQ(hits(q[0]->contiginfo, pool), strings{"0/3/1"});
}

// A library failure through aligndozerurpc comes back as an Error carrying both the exchange file
// name and the library's own message.
TEST_F(MappingExchange, LibraryFailureNamesTheExchange) {
  auto pool = targets({"ACGTACGT"});
  auto q = queries({"ACGTA"});
  mapoperation failing = [](std::int64_t, std::int64_t, dozerur::optint, const std::string&,
                            const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&, dozerur::complementmode) {
    throw dozerur::failure("out of room");
  };
  try {
    aligndozerurpc(pool, q, failing);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("systemfilec1out"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("out of room"), std::string::npos) << e.what();
  }
  // Only the start line is logged, since the failure stops the run before its end line.
  EXPECT_TRUE(std::regex_match(log(), std::regex("start kp graph [0-9.]+\n"))) << log();
}

// A query node made without a sequence is refused before the library runs.
TEST_F(MappingExchange, QueryWithoutSequenceIsRefused) {
  auto pool = targets({"ACGTACGT"});
  std::vector<snode*> q{snodes.make()};
  EXPECT_THROW(mapdozerurpc(pool, q, fake({"", "", "", "0,0,"})), Error);
  EXPECT_TRUE(called.empty());
}

// ---- the strand-specific form ----

TEST_F(MappingExchange, StrandSpecificFormUsesFiveFilesAndValues) {
  // The strand-specific form uses five files: target indices, a value list and a range list, with
  // no orientation file and no file 6. Ranges 0,2,2,3 give query 0 hits 0 and 1, query 1 none and
  // query 2 hit 2. Each value becomes the hit's offset, -7 included, and every hit here reads
  // orientation 0.
  params().k_mer = 4;
  auto pool = targets({"ACGTAC", "TTGCAA", "GGGCCC"});
  std::vector<node*> q;
  for (const char* t : {"ACGT", "CCCC", "GGGC"}) {
    q.push_back(nodes.make());
    q.back()->sequence = t;
  }
  const auto& result = mapdozerurtranspc(pool, q, faketrans({"0,2,2,", "5,7,-7,", "0,2,2,3,"}));
  EXPECT_EQ(&result, &q);
  ASSERT_EQ(called.size(), 1u);
  EXPECT_EQ(called[0], (strings{"4", "1", "None", "systemfilec1out", "systemfilec2out",
                                "systemfilec3out", "systemfilec4out", "systemfilec5out"}));
  EXPECT_EQ(file2, "ACGT\nCCCC\nGGGC\n");
  EXPECT_EQ(hits(q[0]->contiginfo, pool), (strings{"0/5/0", "2/7/0"}));
  EXPECT_EQ(hits(q[1]->contiginfo, pool), strings{});
  EXPECT_EQ(hits(q[2]->contiginfo, pool), strings{"2/-7/0"});
  EXPECT_TRUE(std::regex_match(
      log(), std::regex("start kp graphtrans [0-9.]+\nend kp graphtrans [0-9.]+\n")))
      << log();
  EXPECT_FALSE(fs::exists("systemfilec6out"));

  // aligndozerurtranspc takes sequence-node queries; here the single hit is target 1 with value 0.
  auto s = queries({"ACGT"});
  aligndozerurtranspc(pool, s, faketrans({"1,", "0,", "0,1,"}));
  EXPECT_EQ(hits(s[0]->contiginfo, pool), strings{"1/0/0"});
}

// In the five-file form the range list lives in file 5 and the value list in file 4, and each
// failing case leaves every query untouched.
TEST_F(MappingExchange, StrandSpecificMalformedAndStaleResults) {
  auto pool = targets({"ACGTAC"});
  auto q = queries({"ACGT", "TTTT"});
  const std::pair<strings, const char*> cases[] = {
      {{"0,", "1,", "0,1,"}, "systemfilec5out, line 1: the range list holds 2 entries for 2 queries"},
      {{"0,0,", "1,", "0,1,2,"}, "systemfilec4out, line 1: the value list holds 1 entries for 2 hits"},
      {{"1,", "1,", "0,1,1,"}, "systemfilec3out, line 1: hit 0 names target 1, outside the 1 targets"},
      {{"0,", "1,", "0,3,3,"}, "systemfilec5out, line 1: range bound 1 (3) lies outside the 1 hits"},
      {{"0,", "1,"}, "the companion library wrote no result file systemfilec5out"},
  };
  for (const auto& [files, message] : cases) {
    SCOPED_TRACE(message);
    try {
      mapdozerurtranspc(pool, q, faketrans(files));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
    for (snode* s : q) EXPECT_TRUE(std::holds_alternative<nodeplace>(s->contiginfo));
  }
}

}  // namespace
}  // namespace lumoro::testing
