/*
 * Exercises the self-map step from records to files. listingtext renders records as tab-terminated
 * lines, sortedrecords orders them, and selfmaprecords turns confirmed hit pairs into records of
 * query id, query length, target id, target length, 1-based start and end. selfmap reads one query
 * and one target FASTA file, numbers their contigs from 1 in file order, and hands both lists to
 * the mapper passed in. It then writes the found and sorted listings to outname plus "_map.rtf"
 * and "_sort.rtf" and logs file statistics and both listings. Bad arguments or letters are refused
 * before any log line or file appears.
 */
#include "mapping/selfmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/errors.h"
#include "mappingfixture.h"
#include "records/reverse.h"

namespace lumoro::testing {
namespace {

using Records = std::vector<maprecord>;

class SelfMap : public ContainmentTest {
 protected:
  bool exists(const std::string& name) { return std::filesystem::exists(path(name)); }
};

TEST_F(SelfMap, ListingTextAndSortOrder) {
  // No records give an empty text, not a lone line end.
  EXPECT_EQ(listingtext({}), "");
  EXPECT_EQ(listingtext({{3, 150, 7, 900, 550, 401}, {1, 2, 3, 4, 5, 6}}),
            "3\t150\t7\t900\t550\t401\t\n1\t2\t3\t4\t5\t6\t\n");
  // Target id, then start only: the reverse record starting at 150 follows
  // the forward one at 100; equal keys keep their order.
  const Records found{{1, 100, 2, 500, 150, 51}, {2, 100, 2, 500, 100, 199}, {3, 10, 1, 50, 7, 16},
                      {4, 10, 2, 500, 100, 109}};
  // Record 3 leads on target id 1; records 2 and 4 tie on target 2 and start 100 and stay in input
  // order.
  EXPECT_EQ(sortedrecords(found), (Records{{3, 10, 1, 50, 7, 16}, {2, 100, 2, 500, 100, 199},
                                           {4, 10, 2, 500, 100, 109}, {1, 100, 2, 500, 150, 51}}));
}

// Whole-target queries, forward and reverse, and a query found at two
// places: one record per confirmed pair, positions 1-based.
TEST_F(SelfMap, RecordsOfForwardAndReverseContainments) {
  const std::string t = "ACGTTGCAAGGCTTACCGATGTCAGGATCC";
  contig* target = make(t);
  contig* whole = make(t);
  contig* turned = make(getreverse(t));
  contig* part = make(t.substr(10, 12));
  target->id = 4;
  whole->id = 1;
  turned->id = 2;
  part->id = 3;
  std::vector<hitpair<contig>> pairs{
      {hit(target, 0, true), hit(target, 25, true), whole},
      {hit(target, 25, false), hit(target, 0, false), turned},
      {hit(target, 10, true), hit(target, 17, true), part},
      {hit(target, 10, false), hit(target, 17, false), part},  // reverse check fails
  };
  // Positions come from the head hit: part's head at offset 10 gives start 11 and end 10 + 12 =
  // 22. The reverse query runs from 30 down to 1, and the failed reverse pair yields no record.
  EXPECT_EQ(selfmaprecords({target}, pairs, recorder()),
            (Records{{1, 30, 4, 30, 1, 30}, {2, 30, 4, 30, 30, 1}, {3, 12, 4, 30, 11, 22}}));
}

TEST_F(SelfMap, ListingsAndLogFromTwoFiles) {
  // q1 has 12 letters and q2 has 4, so the query file totals 16 with an average of 8.
  write("q.fa", ">q1\nGCTTACCGATGT\n>q2\nACGT\n");
  // The target's two sequence lines join into one 30-letter contig.
  write("t.fa", ">t1\nACGTTGCAAGGCTTACC\nGATGTCAGGATCC\n");
  params().outname = "run";
  // The records live as long as the call: their ids are read inside.
  std::vector<std::int64_t> queryids, targetids;
  auto mapper = [&](const std::vector<contig*>& targets, const std::vector<contig*>& queries) {
    for (const contig* q : queries) queryids.push_back(q->id);
    for (const contig* t : targets) targetids.push_back(t->id);
    // q1 at 10..21 of t1, found twice.
    return std::vector<hitpair<contig>>{{hit(targets[0], 10, true), hit(targets[0], 17, true), queries[0]},
                                        {hit(targets[0], 10, true), hit(targets[0], 17, true), queries[0]}};
  };
  // The output names follow params().outname, so this run writes run_map.rtf and run_sort.rtf.
  selfmap(Value(path("q.fa")), Value(path("t.fa")), mapper, recorder());
  EXPECT_EQ(queryids, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(targetids, (std::vector<std::int64_t>{1}));
  const std::string line = "1\t12\t1\t30\t11\t22\t\n";
  // The two identical pairs give two identical lines: repeated pairs are not merged.
  EXPECT_EQ(readfile(path("run_map.rtf")), line + line);
  EXPECT_EQ(readfile(path("run_sort.rtf")), line + line);
  // Each listing in the log ends with an extra line end after its records.
  EXPECT_EQ(log(), "file a " + path("q.fa") +
                       "\ntotal length: 16\ncontigs: 2\nmax length: 12\naverage length 8\nn50: 12\n"
                       "file b " + path("t.fa") +
                       "\ntotal length: 30\ncontigs: 1\nmax length: 30\naverage length 30\nn50: 30\n"
                       "map result\n" + line + line + "\nsorted result\n" + line + line + "\n");
}

TEST_F(SelfMap, NothingFoundGivesEmptyListings) {
  // An empty query file gives no contigs: the mapper sees an empty list and the log shows "no
  // contig" for file a.
  write("q.fa", "");
  write("t.fa", ">t\nACGTACGT\n");
  selfmap(Value(path("q.fa")), Value(path("t.fa")),
          [](const std::vector<contig*>&, const std::vector<contig*>& q) {
            EXPECT_TRUE(q.empty());
            return std::vector<hitpair<contig>>{};
          },
          recorder());
  // Without an outname the files are named from "out", and they are still created, empty.
  EXPECT_EQ(readfile(path("out_map.rtf")), "");
  EXPECT_EQ(readfile(path("out_sort.rtf")), "");
  EXPECT_NE(log().find("no contig\nfile b"), std::string::npos);
  EXPECT_NE(log().find("map result\n\nsorted result\n\n"), std::string::npos);
}

// Refused before anything is written: the files are not single names, or
// m_mer cannot form a tolerance.
TEST_F(SelfMap, RefusesAtStart) {
  write("q.fa", ">q\nACGTACGT\n");
  write("t.fa", ">t\nACGTACGT\n");
  const Value q = path("q.fa"), t = path("t.fa");
  struct row {
    const char* name;
    Value i1, i2, mmer;
    const char* says;
  };
  // Each row must fail with an error naming the bad argument. m_mer must be a positive whole
  // number, and a file argument must hold exactly one name.
  const std::vector<row> rows = {
      {"no -i2", q, Value(), 3, "exactly one -i2 file"},
      {"two -i1 files", ValueList{q, t}, t, 3, "exactly one -i1 file"},
      {"no m_mer", q, t, Value(), "m_mer"},
      {"m_mer 0", q, t, 0, "m_mer"},
      {"m_mer a fraction", q, t, 2.5, "m_mer"},
  };
  for (const row& c : rows) {
    params().m_mer = c.mmer;
    try {
      selfmap(c.i1, c.i2, [](const std::vector<contig*>&, const std::vector<contig*>&) {
        ADD_FAILURE() << "mapped";
        return std::vector<hitpair<contig>>{};
      });
      ADD_FAILURE() << c.name;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
    // Nothing is logged and no listing is created before a refusal.
    EXPECT_EQ(log(), "") << c.name;
    EXPECT_FALSE(exists("out_map.rtf")) << c.name;
  }
  // A one-name list is one file.
  params().m_mer = 3;
  // No recorder is passed here, so the call must also work with its default.
  EXPECT_NO_THROW(selfmap(ValueList{q}, t, [](const std::vector<contig*>&, const std::vector<contig*>&) {
    return std::vector<hitpair<contig>>{};
  }));
}

TEST_F(SelfMap, ALetterWithoutComplementNamesTheFile) {
  write("q.fa", ">q\nACGTACGT\n>r\nACRT\n");
  write("t.fa", ">t\nACGTACGT\n");
  try {
    selfmap(Value(path("q.fa")), Value(path("t.fa")),
            [](const std::vector<contig*>&, const std::vector<contig*>&) {
              return std::vector<hitpair<contig>>{};
            });
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string what = e.what();
    // The error gives the file and the 1-based record holding the letter, here the second record,
    // r.
    EXPECT_NE(what.find(path("q.fa") + ", record 2"), std::string::npos) << what;
    EXPECT_NE(what.find("'R'"), std::string::npos) << what;
  }
  // The check comes before mapping, so no listing is written.
  EXPECT_FALSE(exists("out_map.rtf"));
}

}  // namespace
}  // namespace lumoro::testing
