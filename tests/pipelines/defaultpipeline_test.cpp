// The driver's phase order, guards and per-library bookkeeping, with the
// steps of other subsystems replaced by recording stand-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "pipelines/defaultpipeline.h"
#include "pipelinetesting.h"

namespace lumoro {
namespace {

using testing::masktimes;
using testing::PipelineTest;
using Strings = std::vector<std::string>;

// Driver calls fdenovoassembly in the same process, with fakes() supplying the steps. Tests then
// read `calls`, one line per step in call order, along with the console and log texts.
class Driver : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    ::chdir(dir_.c_str());
    // Two paired libraries: frag gives 12 reads over its two files and jump gives 8. The counts in
    // the expected call lines come from these.
    writepairs("frag", 6, 40, 200, 30);
    writepairs("jump", 4, 30, 400, 40, 50);
  }
  void TearDown() override {
    ::chdir("/");
    PipelineTest::TearDown();
  }
  // The inputs are set both in the parameter block and as arguments, so the two sources agree
  // throughout a run.
  void run(const Value& i1, const Value& i2) {
    params().infile1 = i1;
    params().infile2 = i2;
    fdenovoassembly(i1, i2, fakes());
  }
  // Full paths, one list position per library: position 0 is frag and position 1 is jump.
  Value list(std::initializer_list<const char*> names) {
    ValueList l;
    for (const char* n : names) l.push_back(file(n));
    return l;
  }
  bool exists(const std::string& name) { return std::filesystem::exists(path(name)); }
  // Time stamps masked and the scratch directory named DIR.
  std::string transcript(const std::string& text) {
    std::string t = masktimes(text);
    // Searching again from the start stops once no copy of dir() is left, because the replacement
    // "DIR/" never contains it.
    for (std::size_t at; (at = t.find(dir())) != std::string::npos;) t.replace(at, dir().size(), "DIR/");
    return t;
  }
  static std::string fixture(const std::string& name) {
    // Expected transcripts are kept under LUMORO_TEST_DATA/pipelines.
    return testing::readfile(std::filesystem::path(LUMORO_TEST_DATA) / "pipelines" / name);
  }
};

TEST_F(Driver, OnePairedLibraryRunsEveryPhaseInOrder) {
  // `estimates` lists the insert sizes that the estimation step reports, one per library in order.
  estimates = {200};
  run(file("frag_1.fq"), file("frag_2.fq"));
  // In "24 12", 24 is the size of the read-to-node list and 12 is the read count. A relink follows
  // each of materead, matepair and matepair_p.
  EXPECT_EQ(calls, (Strings{"preprocessingcontigpc 12", "ssetnodeinfo", "estimateinsertsize 24 12",
                            "assemblecontig1 24", "materead 24 12 placed", "relink",
                            "postprocessingcontig", "matepair 24 12 is 200 sd 40.0 ss 5", "relink",
                            "matepair_p 24 12 is 200 sd 40.0 ss 5", "relink"}));
  EXPECT_EQ(params().i_mer.asint(), 5);
  EXPECT_EQ(params().m_mer.asint(), 6);
  EXPECT_EQ(params().insertsize.asint(), 200);
  // When no deviation is given, each library's sd is a fifth of its insert size: 200 gives 40.0,
  // 310 gives 62.0, 250 gives 50.0 and 400 gives 80.0.
  EXPECT_EQ(params().insertstd.asreal(), 40.0);
  EXPECT_TRUE(exists("out_scaffold.fasta"));
  // The driver's own lines around those of the stand-ins.
  EXPECT_EQ(transcript(console()), fixture("paired-console.txt"));
  EXPECT_EQ(transcript(log()), fixture("paired-log.txt"));
}

TEST_F(Driver, SingleEndRunEndsAfterTheContigFile) {
  // A single-end run: only infile1 is given, so 6 reads and a read-to-node list of 12 entries.
  params().frag = 1;
  run(file("frag_1.fq"), Value());
  // Without a mate file there is no slot step, no estimation and no scaffolding, and materead runs
  // with the slots unplaced.
  EXPECT_EQ(calls, (Strings{"preprocessingcontigpc 6", "assemblecontig1 12",
                            "materead 12 6 unplaced", "relink", "postprocessingcontig"}));
  EXPECT_FALSE(exists("out_scaffold.fasta"));
  // No "end:" from the driver in a single-end run.
  EXPECT_EQ(transcript(log()), fixture("single-log.txt"));
  EXPECT_EQ(transcript(console()), fixture("single-console.txt"));
}

TEST_F(Driver, EarlyAssemblyBlockComesBeforeSlicesAndInsertSizes) {
  estimates = {200};
  // lateestimate moves the assembly block, including its materead, ahead of the slot step and the
  // estimation.
  params().lateestimate = 1;
  run(file("frag_1.fq"), file("frag_2.fq"));
  EXPECT_LT(first("materead"), first("ssetnodeinfo"));
  EXPECT_LT(first("assemblecontig1"), first("estimateinsertsize"));
  EXPECT_LT(first("estimateinsertsize"), first("postprocessingcontig"));
}

TEST_F(Driver, PrematePassPlacesTheSlotsFirst) {
  // Single-end, and paired at the early position: nothing else has placed
  // the slots when the first read-bridge pass runs.
  params().premate = 1;
  run(file("frag_1.fq"), Value());
  EXPECT_EQ(only("materead"), (Strings{"materead 12 6 placed", "materead 12 6 placed"}));
  EXPECT_EQ(first("ssetnodeinfo"), 1);
  calls.clear();
  estimates = {200};
  params().lateestimate = 1;
  run(file("frag_1.fq"), file("frag_2.fq"));
  // Paired with lateestimate, the slot step again comes second, just before the placed materead
  // pass.
  EXPECT_EQ(calls[1], "ssetnodeinfo");
  EXPECT_EQ(calls[2], "materead 24 12 placed");
}

TEST_F(Driver, TwoLibrariesAreSlicedEstimatedAndScaffoldedOneByOne) {
  estimates = {200, 400};
  // One s_number per library, so the two matepair lines carry "ss 3" and "ss 7".
  params().s_number = ValueList{3, 7};
  run(list({"frag_1.fq", "jump_1.fq"}), list({"frag_2.fq", "jump_2.fq"}));
  // 12 and 8 reads: the read-to-node list of 40 entries cut at 24.
  EXPECT_EQ(only("estimateinsertsize"),
            (Strings{"estimateinsertsize 24 12", "estimateinsertsize 16 8"}));
  // A single read-bridge pass covers both libraries together: 40 entries and 20 reads.
  EXPECT_EQ(only("materead"), (Strings{"materead 40 20 placed"}));
  EXPECT_EQ(only("matepair "), (Strings{"matepair 24 12 is 200 sd 40.0 ss 3",
                                        "matepair 16 8 is 400 sd 80.0 ss 7"}));
  // After the run the parameter block holds per-library lists.
  EXPECT_EQ(reprtext(params().insertsize), "[200, 400]");
  EXPECT_EQ(reprtext(params().insertstd), "[40.0, 80.0]");
  EXPECT_EQ(reprtext(params().s_number), "[3, 7]");
  std::string con = masktimes(console());
  EXPECT_NE(con.find("Estimate insertsizes.\ninsertsize1: 200\ninsertsize2: 400\n"),
            std::string::npos);
  EXPECT_NE(con.find("Run a scaffolding.\nScaffold set: 1\n"), std::string::npos);
  EXPECT_NE(con.find("Run a scaffolding.\nScaffold set: 2\n"), std::string::npos);
  std::string log = this->log();
  // Log rounds are numbered per library: 0th before 1th.
  EXPECT_LT(log.find("matepair 0th round:"), log.find("matepair 1th round:"));
}

TEST_F(Driver, ListInputTurnsReadsOnlyInEachLibrarysOwnLists) {
  estimates = {200, 400};
  // `firstreads` collects the first read that each pass taking reads sees. With turnfirst, each
  // library's own lists are turned, so the reversal shows up only from the library passes on.
  turnfirst = true;
  run(list({"frag_1.fq", "jump_1.fq"}), list({"frag_2.fq", "jump_2.fq"}));
  // materead, matepair and matepair_p of library 0, then of library 1.
  ASSERT_EQ(firstreads.size(), 5u);
  EXPECT_EQ(firstreads[0], genome.substr(0, 40)) << "the assembly block reads them as read";
  EXPECT_EQ(firstreads[1], getreverse(genome.substr(0, 40)));
  EXPECT_EQ(firstreads[3], getreverse(genome.substr(50, 30)));
  // Slot order is unchanged by the turning, so the matepair and matepair_p passes of library 0 see
  // the same first slot.
  EXPECT_NE(firstslots[0], firstslots[1]) << "the read-to-node list keeps its order";
  EXPECT_EQ(firstslots[1], firstslots[2]);

  // One library: the estimation turns the whole pools, which the block then
  // reads.
  calls.clear();
  firstreads.clear();
  estimates = {200};
  run(file("frag_1.fq"), file("frag_2.fq"));
  // With one library, the estimation turns the whole pools, so the assembly block already sees the
  // reversed read.
  EXPECT_EQ(firstreads[0], getreverse(genome.substr(0, 40)));
  EXPECT_EQ(firstreads[1], getreverse(genome.substr(0, 40)));
}

TEST_F(Driver, FragmentLibraryIsScaffoldedBeforeTheContigFile) {
  estimates = {200, 400};
  // frag=1 makes library 1 a fragment library, scaffolded before the contig file. Library 2 is
  // scaffolded after it, and both use the s_number of 5.
  params().frag = 1;
  run(list({"frag_1.fq", "jump_1.fq"}), list({"frag_2.fq", "jump_2.fq"}));
  const long post = first("postprocessingcontig");
  const Strings pairs = only("matepair ");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], "matepair 24 12 is 200 sd 40.0 ss 5");
  EXPECT_EQ(pairs[1], "matepair 16 8 is 400 sd 80.0 ss 5");
  EXPECT_LT(first("matepair "), post);
  // At least two calls follow the contig pass, so library 2's scaffolding comes after it.
  EXPECT_GT(static_cast<long>(calls.size()) - 2, post);
  std::string con = console();
  EXPECT_NE(con.find("Run a scaffolding on fragment reads.\nScaffold set: 1\n"), std::string::npos);
  EXPECT_NE(con.find("Run a scaffolding.\nScaffold set: 2\n"), std::string::npos);
}

TEST_F(Driver, GivenInsertSizesAndListsForOneLibrary) {
  // One number for two libraries serves both; the estimation still runs.
  params().insertsize = 300;
  run(list({"frag_1.fq", "jump_1.fq"}), list({"frag_2.fq", "jump_2.fq"}));
  EXPECT_EQ(reprtext(params().insertsize), "[300, 300]");
  EXPECT_EQ(only("estimateinsertsize").size(), 2u);
  EXPECT_NE(log().find("Given insertsize= 300\n"), std::string::npos);

  // One library given lists: the first items serve, and -ss is a list again
  // afterwards.
  calls.clear();
  // With one library, only the first list items are used: 250, its fifth 50.0, and ss 4. s_number
  // is a full list again once the run ends.
  params().insertsize = ValueList{250, 900};
  params().insertstd = Value();
  params().s_number = ValueList{4, 9};
  run(file("frag_1.fq"), file("frag_2.fq"));
  EXPECT_EQ(only("matepair "), (Strings{"matepair 24 12 is 250 sd 50.0 ss 4"}));
  EXPECT_EQ(reprtext(params().s_number), "[4, 9]");
}

TEST_F(Driver, LibraryWithoutUsablePairs) {
  // With -is the run goes on with the given size.
  params().insertsize = 310;
  run(file("frag_1.fq"), file("frag_2.fq"));
  EXPECT_EQ(only("matepair ").at(0), "matepair 24 12 is 310 sd 62.0 ss 5");

  // Without it the run stops naming the library, before the contig pass.
  params().reset();
  params().k_mer = 11;
  params().outdir = dir();
  calls.clear();
  estimates = {200};
  try {
    run(list({"frag_1.fq", "jump_1.fq"}), list({"frag_2.fq", "jump_2.fq"}));
    FAIL() << "no stop";
  } catch (const Error& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("library 2 (" + file("jump_1.fq") + ")"), std::string::npos) << what;
    EXPECT_NE(what.find("-is"), std::string::npos) << what;
  }
  // -1 means the step was never called.
  EXPECT_EQ(first("postprocessingcontig"), -1);
}

TEST_F(Driver, RepeatRemovalPlaces) {
  params().repeatparameter = 0.5;
  // With prerep in a single-end run, repeat removal runs twice, once before materead. Without
  // prerep in a paired run, it runs once, after matepair_p.
  params().prerep = 1;
  run(file("frag_1.fq"), Value());
  EXPECT_EQ(only("removerepeat").size(), 2u);
  EXPECT_LT(first("removerepeat"), first("materead"));

  calls.clear();
  params().prerep = Value();
  estimates = {200};
  run(file("frag_1.fq"), file("frag_2.fq"));
  EXPECT_EQ(only("removerepeat").size(), 1u);
  EXPECT_GT(first("removerepeat"), first("matepair_p"));
  EXPECT_NE(console().find("Final scaffold set:\nnodes: 590\n"), std::string::npos);
}

TEST_F(Driver, ReferenceMappingOnlyWithReferenceContigs) {
  estimates = {200};
  run(file("frag_1.fq"), file("frag_2.fq"));
  EXPECT_EQ(first("mapref"), -1);

  calls.clear();
  estimates = {200};
  // A reference file with two records gives a reference set of 2.
  testing::writefile(path("ref.fa"), ">a\nACGTACGTACGT\n>b\nGGGGCCCC\n");
  params().reference = path("ref.fa");
  run(file("frag_1.fq"), file("frag_2.fq"));
  EXPECT_EQ(only("mapref"), (Strings{"mapref 2"}));

  // A reference file without records gives no reference set: no mapping.
  calls.clear();
  estimates = {200};
  testing::writefile(path("empty.fa"), "");
  params().reference = path("empty.fa");
  run(file("frag_1.fq"), file("frag_2.fq"));
  EXPECT_EQ(first("mapref"), -1);
}

TEST_F(Driver, StopsBeforeAnyExchangeFile) {
  // Every read dropped: -k above every read length.
  params().k_mer = 45;
  EXPECT_THROW(run(file("frag_1.fq"), file("frag_2.fq")), RunStop);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(console(), "The -k is larger than the length of read, so retry with a smaller number.\n");

  params().k_mer = 11;
  // noslots makes the slot build yield nothing, which stops the run with its own message.
  noslots = true;
  EXPECT_THROW(run(file("frag_1.fq"), file("frag_2.fq")), RunStop);
  EXPECT_NE(console().find("No k-mer node was built.\n"), std::string::npos);
}

TEST_F(Driver, DerivedParameters) {
  struct Case {
    std::int64_t k, p;
    Value m;
    std::int64_t wantk, wanti, wantm;
  };
  // Every case fits i_mer = k/(p+1) and m_mer = k/2 + 1 in whole numbers unless m is given: k 31
  // with p 2 gives 10 and 16. A k of 1 is raised to 2.
  for (const Case& c : {Case{40, 1, Value(), 40, 20, 21}, Case{41, 1, Value(), 41, 20, 21},
                        Case{31, 2, Value(), 31, 10, 16}, Case{40, 1, Value(25), 40, 20, 25},
                        Case{1, 1, Value(), 2, 1, 2}}) {
    params().reset();
    params().k_mer = c.k;
    params().p_mer = c.p;
    params().m_mer = c.m;
    params().outdir = dir();
    // The readers drop every read at these lengths, which stops the run
    // after the fix-ups.
    testing::writefile(path("tiny.fa"), ">r\nA\n");
    params().infile1 = path("tiny.fa");
    EXPECT_THROW(fdenovoassembly(path("tiny.fa"), Value(), fakes()), RunStop);
    EXPECT_EQ(params().k_mer, c.wantk);
    EXPECT_EQ(params().i_mer.asint(), c.wanti);
    EXPECT_EQ(params().m_mer.asint(), c.wantm);
  }
  // A p_mer of -1 with i_mer unset throws a general Error.
  params().p_mer = -1;
  params().i_mer = Value();
  EXPECT_THROW(fdenovoassembly(path("tiny.fa"), Value(), fakes()), Error);
}

}  // namespace
}  // namespace lumoro
