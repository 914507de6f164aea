#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "control/errors.h"
#include "graph/initialcontigs.h"
#include "graphtesting.h"

namespace lumoro {
namespace {

using testing::GraphTest;
using testing::readfile;
using testing::writefile;

// What a fake companion library writes into files 2 to 5.
struct Canned {
  std::string contigs, weights, ends, links;
};

// k_mer 4: contigs of 5, 4 and 6 letters own 2, 1 and 3 slots; the seventh
// weight is a slot of no contig. Four reads, eight read ends; contig 0 is
// followed by contig 1 as stored.
const Canned standard{"AACGT\nCGTT\nGGGGCC\n", "5,3,\n7,1, 1 ,2,9,", "0,1,2,2,3,5,6,0,",
                      "\t\t1,\t1,\n0,\t1,\t\t\n\t\t\n"};

class InitialContigs : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    params().k_mer = 4;
    params().outdir = dir();
    params().infile1 = dir() + "r1.fa";
    params().infile2 = dir() + "r2.fa";
    files = contigexchangefiles();
  }

  void writecanned(const Canned& c) {
    writefile(files[1], c.contigs);
    writefile(files[2], c.weights);
    writefile(files[3], c.ends);
    writefile(files[4], c.links);
  }

  // A fake library that writes `c` and notes what it was given; the clock
  // ticks half a second per reading and sleeping is a test failure.
  contigexchange fake(const Canned& c) {
    contigexchange with;
    with.library = [this, c](std::int64_t k, std::int64_t p, dozerur::optint i, double sp,
                             double ie, const std::string& f1, const std::string& f2,
                             const std::string& f3, const std::string& f4, const std::string& f5,
                             dozerur::complementmode mode) {
      ++calls;
      EXPECT_EQ(k, 4);
      EXPECT_EQ(p, 1);
      EXPECT_EQ(i, std::nullopt);
      EXPECT_EQ(sp, 0.3);
      EXPECT_EQ(ie, (1.0 - 0.96) / 3.0);
      EXPECT_EQ(mode, dozerur::complementmode::base);
      EXPECT_EQ((std::vector<std::string>{f1, f2, f3, f4, f5}),
                std::vector<std::string>(files.begin(), files.begin() + 5));
      readsseen = readfile(f1);
      // While any part of the set is rewritten, it must not pass for
      // complete: a run killed now leaves a set that the next run redoes.
      EXPECT_FALSE(std::filesystem::exists(files.back())) << "the marker stands during a redo";
      writecanned(c);
    };
    with.clock.now = [this] { return ticks += 0.5; };
    with.clock.sleep = [](int, const std::string&) { ADD_FAILURE() << "slept"; };
    return with;
  }

  contigset run(const ReadPool& reads, const contigexchange& with) {
    return preprocessingcontigpc(reads, slots, contigs, with);
  }

  const ReadPool reads{"AACGTT", "CGTTAA", "GGGGCCA", "TTTT"};
  std::vector<std::string> files;
  int calls = 0;
  std::string readsseen;
  double ticks = 12.0;
  arena<nodeslot> slots;
  arena<scontig> contigs;
};

TEST_F(InitialContigs, ExchangeFilesLieBesideTheFirstInput) {
  EXPECT_EQ(files.size(), 6u);
  EXPECT_EQ(files[0], dir() + "systemfilec1-4-1-0.3-0.0133333333333-r1.fa-r2.fa-1000000000000000-0");
  EXPECT_EQ(files[5], dir() + "systemfilec6-4-1-0.3-0.0133333333333-r1.fa-r2.fa-1000000000000000-0");
}

TEST_F(InitialContigs, FirstRunWritesTheReadsCallsTheLibraryAndMarksCompletion) {
  auto set = run(reads, fake(standard));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(readsseen, "AACGTT\nCGTTAA\nGGGGCCA\nTTTT\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(files[5]));
  EXPECT_EQ(readfile(files[5]), "");
  EXPECT_EQ(log(), "start preprocessingcontigc 12.5\nend preprocessingcontigc 13.0\n");
  EXPECT_EQ(console(), "Finish the first step.\n");

  // The records: slots shared by pointer between the three lists.
  ASSERT_EQ(set.nodepool.size(), 7u);
  ASSERT_EQ(set.contigpool.size(), 3u);
  ASSERT_EQ(set.matepool.size(), 8u);
  std::vector<std::int64_t> weights;
  for (auto* s : set.nodepool) {
    weights.push_back(s->weight);
    EXPECT_EQ(s->contig, nullptr);
    EXPECT_FALSE(s->index.has_value());
  }
  EXPECT_EQ(weights, (std::vector<std::int64_t>{5, 3, 7, 1, 1, 2, 9}));
  const auto& np = set.nodepool;
  EXPECT_EQ(set.contigpool[0]->nodelist->tovector(), (std::vector<nodeslot*>{np[0], np[1]}));
  EXPECT_EQ(set.contigpool[1]->nodelist->tovector(), (std::vector<nodeslot*>{np[2]}));
  EXPECT_EQ(set.contigpool[2]->nodelist->tovector(), (std::vector<nodeslot*>{np[3], np[4], np[5]}));
  EXPECT_EQ(set.matepool,
            (std::vector<nodeslot*>{np[0], np[1], np[2], np[2], np[3], np[5], np[6], np[0]}));
  EXPECT_EQ(set.contigpool[0]->sum.asint(), 8);
  EXPECT_EQ(set.contigpool[0]->weight, 4.0);
  EXPECT_EQ(set.contigpool[2]->weight, 4.0 / 3.0);
  EXPECT_EQ(set.contigpool[1]->reverse.view(), "AACG");

  // The links: neighbours are the pool's own contigs.
  auto* c0 = set.contigpool[0];
  auto* c1 = set.contigpool[1];
  auto* c2 = set.contigpool[2];
  EXPECT_EQ(c0->next, std::vector<scontig*>{c1});
  EXPECT_EQ(c0->nextdirection, flaglist{true});
  EXPECT_TRUE(c0->pre.empty() && c0->predirection.empty());
  EXPECT_EQ(c1->pre, std::vector<scontig*>{c0});
  EXPECT_EQ(c1->predirection, flaglist{true});
  EXPECT_TRUE(c1->next.empty() && c2->pre.empty() && c2->next.empty());
}

// The states in which a run can find the exchange files, and what it does.
// A run preparing them holds the lock of file 1 (`held`); a file 1 that no
// one holds a lock on was left by a run that is gone.
TEST_F(InitialContigs, WaitAndReuseFollowTheStateOfTheFiles) {
  const std::string waiting = "Waiting the preprocessing contig, if you don't want to wait, type:\n";
  const std::string finish = "Finish the first step.\n";
  const std::string reused = "This type of input had be done, so we could run faster.\nreads: 4\n";
  const std::string ours = "AACGTT\nCGTTAA\nGGGGCCA\nTTTT\n";
  enum Action { none, marker, removereads };
  struct Case {
    const char* name;
    std::set<int> present;  // file numbers 1..6 there at the start
    bool held;              // a live run holds the lock of file 1
    Action onsleep;         // what that run does during the second sleep
    int sleeps;
    bool library;
    bool waits;
    std::string console;
  } cases[] = {
      {"nothing there", {}, false, none, 0, true, false, finish},
      {"reads without marker, marker comes", {1, 2, 3, 4, 5}, true, marker, 2, false, true, reused},
      {"reads without marker, reads removed", {1, 2, 3, 4, 5}, true, removereads, 2, true, true,
       finish},
      {"reads without marker, their run gone", {1, 2, 3, 4, 5}, false, none, 0, true, false,
       "The run that wrote " + files[0] + " is gone; this run prepares the exchange files.\n" +
           finish},
      {"reads and marker, file 4 missing", {1, 2, 3, 5, 6}, false, none, 0, true, false, finish},
      {"reads and marker, file 2 missing", {1, 3, 4, 5, 6}, false, none, 0, true, false, finish},
      {"all six", {1, 2, 3, 4, 5, 6}, false, none, 0, false, false, reused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::fclose(console_);
    console_ = std::tmpfile();
    out().setconsole(console_);
    calls = 0;
    writecanned(standard);
    for (int f = 1; f <= 6; ++f)
      if (!c.present.count(f)) std::filesystem::remove(files[f - 1]);
    if (c.present.count(1)) writefile(files[0], ours);
    if (c.present.count(6)) writefile(files[5], "");
    exchangelock other;
    if (c.held) {
      ASSERT_EQ(other.take(files[0], true, false), exchangelock::outcome::held);
    }

    auto with = fake(standard);
    int sleeps = 0;
    with.clock.sleep = [&](int seconds, const std::string&) {
      EXPECT_EQ(seconds, 60);
      if (++sleeps == 2) {
        if (c.onsleep == marker) writefile(files[5], "");
        if (c.onsleep == removereads) std::filesystem::remove(files[0]);
        other.release();
      }
    };
    auto before = std::filesystem::last_write_time(dir_);
    if (c.present.count(1)) before = std::filesystem::last_write_time(files[0]);
    auto set = run(reads, with);
    EXPECT_EQ(sleeps, c.sleeps);
    EXPECT_EQ(calls, c.library ? 1 : 0);
    EXPECT_EQ(console(), (c.waits ? waiting + "rm -f " + files[0] + "\n" : "") + c.console);
    EXPECT_EQ(readfile(files[0]), ours);
    if (!c.library) {
      EXPECT_EQ(std::filesystem::last_write_time(files[0]), before);
    }
    for (const auto& f : files) EXPECT_TRUE(std::filesystem::is_regular_file(f)) << f;
    EXPECT_EQ(set.contigpool.size(), 3u);
    EXPECT_EQ(set.matepool.size(), 8u);
  }
}

TEST_F(InitialContigs, ReuseWritesNothingAndLogsNoTimes) {
  writecanned(standard);
  writefile(files[0], "AACGTT\nCGTTAA\nGGGGCCA\nTTTT\n");
  writefile(files[5], "");
  auto before = std::filesystem::last_write_time(files[0]);
  auto set = run(reads, fake(standard));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(std::filesystem::last_write_time(files[0]), before);
  EXPECT_EQ(set.nodepool.size(), 7u);
}

TEST_F(InitialContigs, FailedLibraryStepRemovesItsOwnReadsFile) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "redoing incomplete files" : "first run");
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (earlier) {
      writefile(files[0], "earlier reads\n");
      writefile(files[5], "");
    }
    auto with = fake(standard);
    with.library = [](auto&&...) { throw dozerur::failure("out of memory"); };
    try {
      run(reads, with);
      FAIL() << "no error";
    } catch (const Error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(files[0]), std::string::npos) << what;
      EXPECT_NE(what.find("out of memory"), std::string::npos) << what;
    }
    EXPECT_FALSE(std::filesystem::exists(files[0]));
    // The earlier set's marker went before its files were touched.
    EXPECT_FALSE(std::filesystem::exists(files[5]));
  }
}

// A pool the caller lets go of is not held while the library runs and comes
// back as it was; a reads file that another hand rewrote meanwhile stops the
// run instead of handing other reads on, and a pool that file 1 cannot carry
// line by line is kept.
TEST_F(InitialContigs, MutablePoolIsSetAsideWhileTheLibraryRuns) {
  struct Case {
    const char* name;
    ReadPool pool;
    std::string rewrite;  // file 1 as the library leaves it; empty: untouched
    bool heldduring;
    bool fails;
  };
  const std::vector<Case> cases{
      {"set aside", reads, "", false, false},
      {"same reads rewritten", reads, "AACGTT\nCGTTAA\nGGGGCCA\nTTTT\n", false, false},
      {"one read changed", reads, "AACGTT\nCGTTAA\nGGGGCCT\nTTTT\n", false, true},
      {"a read more", reads, "AACGTT\nCGTTAA\nGGGGCCA\nTTTT\nTTTT\n", false, true},
      {"cut short", reads, "AACGTT\nCGTTAA\n", false, true},
      {"read with a line feed", ReadPool{"AACG\nTT", "CGTTAA"}, "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ReadPool pool = c.pool;
    auto with = fake(standard);
    auto inner = with.library;
    std::size_t during = 0;
    with.library = [&](auto&&... args) {
      during = pool.size();
      inner(args...);
      if (!c.rewrite.empty()) writefile(files[0], c.rewrite);
    };
    if (c.fails) {
      try {
        preprocessingcontigpc(pool, slots, contigs, with);
        FAIL() << "no error";
      } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(files[0]), std::string::npos) << e.what();
      }
      continue;
    }
    auto set = preprocessingcontigpc(pool, slots, contigs, with);
    EXPECT_EQ(during, c.heldduring ? c.pool.size() : 0u);
    EXPECT_EQ(pool, c.pool);
    EXPECT_EQ(set.matepool.size(), 8u);
  }
}

TEST_F(InitialContigs, ReuseWithAnotherNumberOfReadsStopsAndNamesTheFiles) {
  // A directory name that the shell would split.
  std::filesystem::create_directories(dir_ / "my data");
  params().outdir = dir() + "my data/";
  files = contigexchangefiles();
  writecanned(standard);
  writefile(files[0], "earlier reads\n");
  writefile(files[5], "");
  const ReadPool three{"AACGTT", "CGTTAA", "GGGGCCA"};
  try {
    run(three, fake(standard));
    FAIL() << "no error";
  } catch (const Error& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("8 read ends"), std::string::npos) << what;
    std::string hint = "rm -f";
    for (const auto& f : files) hint += " '" + f + "'";
    EXPECT_NE(what.find(hint), std::string::npos) << what;
  }
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(std::filesystem::exists(files[0]));
}

TEST_F(InitialContigs, ReadsFileThatCannotBeCreatedNamesIt) {
  params().outdir = dir() + "missing/";
  files = contigexchangefiles();
  try {
    run(reads, fake(standard));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(files[0]), std::string::npos) << e.what();
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(InitialContigs, EmptyReadPoolStillCallsTheLibrary) {
  auto set = run(ReadPool{}, fake(Canned{"", "", "", ""}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(readsseen, "");
  EXPECT_TRUE(set.contigpool.empty() && set.nodepool.empty() && set.matepool.empty());
}

TEST_F(InitialContigs, ParsingEdgeCases) {
  // Contig 0 of exactly k_mer letters has one slot and contig 1 starts at the
  // next weight; weights past the last contig's become slots of no contig.
  // Links: two tabs, an empty field 0 with a flag in field 1, and flags
  // other than "1".
  Canned c{"ACGT\nACGTT\n", "1,2,3,4,5,6,", "0,5,", "\t1,\t\n1,\t1,\t1,0,\t1,x,\t\n"};
  auto set = run(ReadPool{"ACGTT"}, fake(c));
  ASSERT_EQ(set.contigpool.size(), 2u);
  ASSERT_EQ(set.nodepool.size(), 6u);
  const auto& np = set.nodepool;
  EXPECT_EQ(set.contigpool[0]->nodelist->tovector(), std::vector<nodeslot*>{np[0]});
  EXPECT_EQ(set.contigpool[1]->nodelist->tovector(), (std::vector<nodeslot*>{np[1], np[2]}));
  EXPECT_EQ(set.matepool, (std::vector<nodeslot*>{np[0], np[5]}));
  auto* c0 = set.contigpool[0];
  auto* c1 = set.contigpool[1];
  EXPECT_TRUE(c0->pre.empty() && c0->predirection.empty() && c0->next.empty());
  EXPECT_EQ(c1->pre, std::vector<scontig*>{c1});
  EXPECT_EQ(c1->predirection, flaglist{true});
  EXPECT_EQ(c1->next, (std::vector<scontig*>{c1, c0}));
  EXPECT_EQ(c1->nextdirection, (flaglist{true, false}));
}

TEST_F(InitialContigs, ParsingEdgeCasesOfLinks) {
  // A line beyond the last contig with empty fields 0 and 2 changes nothing;
  // fields after the fourth are ignored.
  Canned c{"ACGT\n", "1,", "0,0,", "\t0,\t0,\t0,\textra\n\tjunk\t\t\n"};
  auto set = run(ReadPool{"ACGT"}, fake(c));
  auto* c0 = set.contigpool.at(0);
  EXPECT_TRUE(c0->pre.empty());
  EXPECT_EQ(c0->next, std::vector<scontig*>{c0});
  EXPECT_EQ(c0->nextdirection, flaglist{false});
}

TEST_F(InitialContigs, FlagsPastTheLastLinkAreDropped) {
  // An index list whose last item lacks its comma loses it, and the flags
  // then outnumber the links: each link keeps its own flag, and no flag is
  // left over to pair with a link added later.
  Canned c{"ACGT\nACGT\n", "1,2,", "0,1,", "1,\t0,1,1,\t0,1\t1,1,\n\t\t\n"};
  auto set = run(ReadPool{"ACGT"}, fake(c));
  auto* c0 = set.contigpool.at(0);
  auto* c1 = set.contigpool.at(1);
  EXPECT_EQ(c0->pre, std::vector<scontig*>{c1});
  EXPECT_EQ(c0->predirection, flaglist{false});
  EXPECT_EQ(c0->next, std::vector<scontig*>{c0});
  EXPECT_EQ(c0->nextdirection, flaglist{true});
}

TEST_F(InitialContigs, MalformedFilesNameTheFileAndLine) {
  struct Case {
    const char* name;
    Canned files;
    int file;  // 2..5
    const char* line;
  } cases[] = {
      {"weight not a number", {"ACGTT\n", "1,\n2x,", "0,0,", "\t\t\n"}, 3, "line 2"},
      {"empty weight", {"ACGTT\n", "1,,", "0,0,", "\t\t\n"}, 3, "line 1"},
      {"read end past the slots", {"ACGTT\n", "1,2,", "0,2,", "\t\t\n"}, 4, "line 1"},
      {"negative read end", {"ACGTT\n", "1,2,", "0,\n-1,", "\t\t\n"}, 4, "line 2"},
      {"letter without complement", {"ACGTT\nACXT\n", "1,2,3,", "0,0,", "\t\t\n"}, 2, "line 2"},
      {"line ended by CR LF", {"ACGTT\r\n", "1,2,", "0,0,", "\t\t\n"}, 2, "line 1: byte 0x0d"},
      {"contig shorter than k_mer", {"ACGTT\nACG\n", "1,2,3,", "0,0,", "\t\t\n"}, 2, "line 2"},
      // The line where file 3 ends.
      {"weights end inside a contig", {"ACGTT\nACGTTA\n", "1,2,\n3,4,", "0,0,", ""}, 3, "line 2"},
      {"weights end before a contig", {"ACGTT\nACGT\n", "1,\n2,\n", "0,0,", ""}, 3, "line 2"},
      // Weights are counts: never negative, and their total stays far from
      // the 64-bit range that the contig sums live in.
      {"negative weight", {"ACGTT\n", "1,\n-2,", "0,0,", ""}, 3, "line 2: item 2 is a negative"},
      {"weights past their bound", {"ACGTT\n", "9007199254740990,\n3,", "0,0,", ""}, 3,
       "line 2: item 2 brings the node weights to more than 9007199254740992"},
      {"weight past 64 bits", {"ACGTT\n", "1,\n99999999999999999999,", "0,0,", ""}, 3,
       "line 2: item 2 (\"\\n99999999999999999999\") lies outside the 64-bit range"},
      {"weights adding up past 64 bits",
       {"ACGTT\n", "9223372036854775807,9223372036854775807,", "0,0,", ""},
       3, "line 1: item 1 brings"},
      // An empty weights file is the file named, not the files that use it.
      {"no weights for a contig", {"ACGTT\n", "", "0,0,", ""}, 3,
       "line 1: it holds no node weight"},
      {"no weights for read ends", {"", "", "0,0,", ""}, 3, "line 1: it holds no node weight"},
      {"links line of two fields", {"ACGTT\n", "1,2,", "0,0,", "\t\n"}, 5, "line 1"},
      {"successors without flags", {"ACGTT\n", "1,2,", "0,0,", "\t\t0,\n"}, 5, "line 1"},
      {"link to a contig not there", {"ACGTT\n", "1,2,", "0,0,", "\t\t\n\t\t1,\t1,\n"}, 5, "line 2"},
      {"negative link", {"ACGTT\n", "1,2,", "0,0,", "-1,\t1,\t\t\n"}, 5, "line 1"},
      {"link index not a number", {"ACGTT\n", "1,2,", "0,0,", "\t\ta,\t1,\n"}, 5, "line 1"},
      {"links beyond the last contig", {"ACGTT\n", "1,2,", "0,0,", "\t\t\n0,\t1,\t\t\n"}, 5, "line 2"},
      {"fewer flags than links", {"ACGTT\n", "1,2,", "0,0,", "\t\t0,0,\t1,\n"}, 5, "line 1"},
      {"no flag for a link", {"ACGTT\n", "1,2,", "0,0,", "0,\t\t\t\n"}, 5, "line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    try {
      run(ReadPool{"ACGTT"}, fake(c.files));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(files[c.file - 1] + ", " + c.line), std::string::npos) << what;
    }
  }
}

TEST_F(InitialContigs, MissingOutputOfTheLibraryNamesTheFile) {
  auto with = fake(standard);
  with.library = [&](auto&&...) { std::filesystem::remove(files[3]); };
  writecanned(standard);
  std::filesystem::remove(files[3]);
  try {
    run(reads, with);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(files[3]), std::string::npos) << e.what();
  }
}

// The strand-specific exchange: files named after outname, one slot fewer
// per contig than it has k-mers, no links file.
class TransContigs : public InitialContigs {
 protected:
  void SetUp() override {
    InitialContigs::SetUp();
    params().k_mer = 40;
    params().outname = dir() + "run";
    params().infile2 = Value();
    files = transexchangefiles();
  }
  contigexchange transfake(const Canned& c) {
    contigexchange with;
    with.translibrary = [this, c](std::int64_t k, std::int64_t, dozerur::optint, double, double,
                                  const std::string& f1, const std::string& f2,
                                  const std::string& f3, const std::string& f4,
                                  dozerur::complementmode) {
      ++calls;
      EXPECT_EQ(k, 40);
      EXPECT_EQ((std::vector<std::string>{f1, f2, f3, f4}),
                std::vector<std::string>(files.begin(), files.begin() + 4));
      writefile(f2, c.contigs);
      writefile(f3, c.weights);
      writefile(f4, c.ends);
    };
    with.clock.now = [] { return 1.0; };
    with.clock.sleep = [](int, const std::string&) { ADD_FAILURE() << "slept"; };
    return with;
  }
};

TEST_F(TransContigs, SlotsAndNames) {
  EXPECT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0], dir() + "runsystemfilec1-40-1-0.3-0.0133333333333-r1.fa-None-1000000000000000-0");
  std::string weights;
  for (int i = 0; i < 17; ++i) weights += std::to_string(i) + ",";
  Canned c{std::string(45, 'A') + "\n" + std::string(41, 'C') + "\n" + std::string(50, 'G') + "\n",
           weights, "0,16,", ""};
  auto set = preprocessingcontigtranspc(ReadPool{std::string(45, 'A')}, slots, contigs, transfake(c));
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(set.contigpool.size(), 3u);
  const auto& np = set.nodepool;
  auto span = [&](int a, int b) { return std::vector<nodeslot*>(np.begin() + a, np.begin() + b); };
  EXPECT_EQ(set.contigpool[0]->nodelist->tovector(), span(0, 5));
  EXPECT_EQ(set.contigpool[1]->nodelist->tovector(), span(5, 6));
  EXPECT_EQ(set.contigpool[2]->nodelist->tovector(), span(6, 16));
  EXPECT_EQ(set.matepool, (std::vector<nodeslot*>{np[0], np[16]}));
  EXPECT_TRUE(set.contigpool[0]->next.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(files[4]));
  EXPECT_EQ(console(), "Finish the first step.\n");

  // A second run reuses them and says how much it found.
  std::fclose(console_);
  console_ = std::tmpfile();
  out().setconsole(console_);
  set = preprocessingcontigtranspc(ReadPool{std::string(45, 'A')}, slots, contigs, transfake(c));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(console(),
            "This type of input had be done, so we could run faster.\nreads: 1\nnodes: 17\npaths: 3\n");
}

TEST_F(TransContigs, ContigOfKmerLettersOwnsNoSlot) {
  Canned c{std::string(40, 'A') + "\n", "1,2,", "0,0,", ""};
  try {
    preprocessingcontigtranspc(ReadPool{std::string(45, 'A')}, slots, contigs, transfake(c));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(files[1] + ", line 1"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace lumoro
