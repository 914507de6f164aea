// The self-map driver on two FASTA files, with stand-ins for the mapping
// and the alignment.
#include "pipelines/selfmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/errors.h"
#include "mapping/mappingfixture.h"

namespace lumoro::testing {
namespace {

// Adds a check for a file in the test folder, used to show that a refused or failed run wrote no
// listing.
class SelfMapDriver : public ContainmentTest {
 protected:
  bool exists(const std::string& name) { return std::filesystem::exists(path(name)); }
};

TEST_F(SelfMapDriver, ListingsAndLogFromTwoFiles) {
  // The queries have 12 and 4 letters, 16 in all with average 8; the target's two sequence lines
  // join into one 30-letter record, as its logged statistics show.
  write("q.fa", ">q1\nGCTTACCGATGT\n>q2\nACGT\n");
  write("t.fa", ">t1\nACGTTGCAAGGCTTACC\nGATGTCAGGATCC\n");
  params().outname = "run";
  // The records live as long as the call: their ids are read inside.
  std::vector<std::int64_t> queryids, targetids;
  // Records the ids the mapper is given; each file numbers its records from 1, so q1, q2 and t1
  // arrive as 1, 2 and 1.
  auto mapper = [&](const std::vector<contig*>& targets, const std::vector<contig*>& queries) {
    for (const contig* q : queries) queryids.push_back(q->id);
    for (const contig* t : targets) targetids.push_back(t->id);
    // q1 at 10..21 of t1, found twice.
    return std::vector<hitpair<contig>>{{hit(targets[0], 10, true), hit(targets[0], 17, true), queries[0]},
                                        {hit(targets[0], 10, true), hit(targets[0], 17, true), queries[0]}};
  };
  // The two identical pairs are not merged: each yields its own line in both listings and in the
  // log.
  selfmap(Value(path("q.fa")), Value(path("t.fa")), mapper, recorder());
  EXPECT_EQ(queryids, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(targetids, (std::vector<std::int64_t>{1}));
  // Fields: query id, query length, target id, target length, then 11 and 22, one more than each
  // end of the 10..21 span the mapper describes.
  const std::string line = "1\t12\t1\t30\t11\t22\t\n";
  // With outname "run" the listings are named run_map.rtf and run_sort.rtf.
  EXPECT_EQ(readfile(path("run_map.rtf")), line + line);
  EXPECT_EQ(readfile(path("run_sort.rtf")), line + line);
  // The log holds each file's label and statistics, then the map result and the sorted result,
  // each listing followed by a blank line.
  EXPECT_EQ(log(), "file a " + path("q.fa") +
                       "\ntotal length: 16\ncontigs: 2\nmax length: 12\naverage length 8\nn50: 12\n"
                       "file b " + path("t.fa") +
                       "\ntotal length: 30\ncontigs: 1\nmax length: 30\naverage length 30\nn50: 30\n"
                       "map result\n" + line + line + "\nsorted result\n" + line + line + "\n");
}

TEST_F(SelfMapDriver, NothingFoundGivesEmptyListings) {
  // An empty query file has no records, so the mapper is handed an empty query list.
  write("q.fa", "");
  write("t.fa", ">t\nACGTACGT\n");
  selfmap(Value(path("q.fa")), Value(path("t.fa")),
          [](const std::vector<contig*>&, const std::vector<contig*>& q) {
            EXPECT_TRUE(q.empty());
            return std::vector<hitpair<contig>>{};
          },
          recorder());
  // With outname not set in this test the listings are out_map.rtf and out_sort.rtf, and both are
  // written even when empty.
  EXPECT_EQ(readfile(path("out_map.rtf")), "");
  EXPECT_EQ(readfile(path("out_sort.rtf")), "");
  // A file without records logs "no contig" in place of its statistics.
  EXPECT_NE(log().find("no contig\nfile b"), std::string::npos);
  EXPECT_NE(log().find("map result\n\nsorted result\n\n"), std::string::npos);
}

// Refused before anything is written: the files are not single names.
TEST_F(SelfMapDriver, RefusesAtStart) {
  write("q.fa", ">q\nACGTACGT\n");
  write("t.fa", ">t\nACGTACGT\n");
  const Value q = path("q.fa"), t = path("t.fa");
  struct row {
    const char* name;
    Value i1, i2;
    const char* says;
  };
  // Each row pairs bad file arguments with a phrase that the error text must contain.
  const std::vector<row> rows = {
      {"no -i2", q, Value(), "exactly one -i2 file"},
      {"two -i1 files", ValueList{q, t}, t, "exactly one -i1 file"},
  };
  for (const row& c : rows) {
    try {
      // This mapper fails the test if it is ever called, since refusal must come before any
      // mapping.
      selfmap(c.i1, c.i2, [](const std::vector<contig*>&, const std::vector<contig*>&) {
        ADD_FAILURE() << "mapped";
        return std::vector<hitpair<contig>>{};
      });
      // Reached only when selfmap returned without throwing for a row that should be refused.
      ADD_FAILURE() << c.name;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
    // Nothing is logged and no listing exists, so the argument check runs before any output.
    EXPECT_EQ(log(), "") << c.name;
    EXPECT_FALSE(exists("out_map.rtf")) << c.name;
  }
  // A one-name list is one file.
  EXPECT_NO_THROW(selfmap(ValueList{q}, t, [](const std::vector<contig*>&, const std::vector<contig*>&) {
    return std::vector<hitpair<contig>>{};
  }));
}

// m_mer forms the tolerance of a candidate pair and nothing else: without a
// query, or with hits that make no candidate, the run ends with its two
// empty listings whatever m_mer holds; the first candidate needs it.
TEST_F(SelfMapDriver, MMerIsNeededOnlyByACandidatePair) {
  // T has 30 letters; the query is its letters 10..21, the same 12-letter span and listing line as
  // in the first test.
  const std::string T = "ACGTTGCAAGGCTTACCGATGTCAGGATCC";
  write("none.fa", "");
  write("q.fa", ">q\n" + T.substr(10, 12) + "\n");
  write("t.fa", ">t\n" + T + "\n");
  enum class hits { candidate, crossed };
  struct row {
    const char* name;
    const char* queries;
    Value mmer;
    hits given;
    const char* listing;  // nullptr: Error naming m_mer, no listing written
  };
  const std::vector<row> rows = {
      {"no query, no m_mer", "none.fa", Value(), hits::candidate, ""},
      {"no query, m_mer 0", "none.fa", 0, hits::candidate, ""},
      {"no candidate, no m_mer", "q.fa", Value(), hits::crossed, ""},
      {"no candidate, m_mer 0", "q.fa", 0, hits::crossed, ""},
      {"a candidate, no m_mer", "q.fa", Value(), hits::candidate, nullptr},
      {"a candidate, m_mer 0", "q.fa", 0, hits::candidate, nullptr},
      {"a candidate, m_mer 3", "q.fa", 3, hits::candidate, "1\t12\t1\t30\t11\t22\t\n"},
  };
  for (const row& c : rows) {
    // Removing both listings first lets each row's existence check see only what that row wrote.
    std::filesystem::remove(path("out_map.rtf"));
    std::filesystem::remove(path("out_sort.rtf"));
    // Value() leaves m_mer unset; rows with 0 show that zero fails a candidate pair just as an
    // unset value does.
    params().m_mer = c.mmer;
    auto mapper = [&](const std::vector<contig*>& targets, const std::vector<contig*>& queries) {
      std::vector<hitpair<contig>> pairs;
      // Orientations that differ make no candidate.
      for (contig* q : queries)
        pairs.push_back({hit(targets[0], 10, true), hit(targets[0], 17, c.given == hits::candidate), q});
      return pairs;
    };
    try {
      selfmap(Value(path(c.queries)), Value(path("t.fa")), mapper, recorder());
      // Returning normally is right only for rows that expect a listing.
      EXPECT_NE(c.listing, nullptr) << c.name;
      // Rows with a null listing stop here, so no string is compared against a null pointer.
      if (c.listing == nullptr) continue;
      EXPECT_EQ(readfile(path("out_map.rtf")), c.listing) << c.name;
      EXPECT_EQ(readfile(path("out_sort.rtf")), c.listing) << c.name;
    } catch (const Error& e) {
      EXPECT_EQ(c.listing, nullptr) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("needs m_mer"), std::string::npos) << c.name << ": " << e.what();
      EXPECT_FALSE(exists("out_map.rtf")) << c.name;
    }
  }
}

TEST_F(SelfMapDriver, ALetterWithoutComplementNamesTheFile) {
  // The second query record holds R, a letter with no complement.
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
    // The error names the file and the record's number counted from 1, then the offending letter
    // in quotes.
    EXPECT_NE(what.find(path("q.fa") + ", record 2"), std::string::npos) << what;
    EXPECT_NE(what.find("'R'"), std::string::npos) << what;
  }
  // The failed run leaves no listing behind.
  EXPECT_FALSE(exists("out_map.rtf"));
}

}  // namespace
}  // namespace lumoro::testing
