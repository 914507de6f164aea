// Bad input as a user meets it: each row runs a whole job through the real
// start-up, command line, configuration file, readers and exchange with the
// companion library (or a bench program), on a small malformed fixture from
// tests/data/malformed, and checks what the user is told and the status.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "control/output.h"
#include "control/parameters.h"
#include "control/startup.h"
#include "control/usage.h"
#include "graph/initialcontigs.h"
#include "graphtesting.h"
#include "pipelines/readsandcontigs.h"
#include "support/runprogram.h"

namespace lumoro {
namespace {

namespace fs = std::filesystem;
using testing::readall;
using testing::readfile;
using testing::writefile;

// The run signature of "-k 21 -i1 reads.fa" with every other default.
const std::string signature = "-21-1-0.3-0.0133333333333-reads.fa-None-1000000000000000-0";
std::string exchange(int n) { return "systemfilec" + std::to_string(n) + signature; }

std::string fixture(const std::string& name) {
  return readfile(fs::path(LUMORO_TEST_DATA) / "malformed" / name);
}

struct Outcome {
  int status = -1;
  std::string console, errors;
  std::int64_t reads = -1;  // reads the pipeline received, -1 when it was not reached
};

class Malformed : public testing::GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    workinscratch();
  }

  // A whole job whose default pipeline reads the libraries, checks the pool
  // and makes the initial contigs, as a run begins.
  Outcome job(const std::vector<std::string>& args) {
    Outcome o;
    std::FILE* errors = std::tmpfile();
    std::FILE* console = std::tmpfile();
    out().detachlog();
    out().setconsole(console);
    out().seterrors(errors);
    DriverTable drivers;
    drivers[4] = [&](const Value& infile1, const Value& infile2) {
      const libraryreads r = readlibraries(infile1, infile2);
      o.reads = static_cast<std::int64_t>(r.readpool.size());
      checkreadlengths(r.readpool, &r.tally);
      arena<nodeslot> slots;
      arena<scontig> contigs;
      preprocessingcontigpc(r.readpool, slots, contigs);
    };
    RunHooks hooks;
    hooks.clock = [] { return 1700000000.25; };
    hooks.random = [] { return 0.5; };
    hooks.errors = errors;
    o.status = lumoromain(args, drivers, hooks);
    o.console = readall(console);
    o.errors = readall(errors);
    out().seterrors(stderr);
    out().setconsole(console_);
    std::fclose(console);
    std::fclose(errors);
    return o;
  }

  // A program built beside lumoro, run in the scratch directory.
  Outcome program(const std::string& name, const std::vector<std::string>& args) {
    const fs::path binary = fs::path(LUMORO_BINARY).parent_path() / "bench" / name;
    const auto run = lumoro::testing::runprogram(binary, dir_, dir_ / "program", args);
    Outcome o;
    o.status = run.status;
    o.errors = run.err;
    return o;
  }
};

TEST_F(Malformed, EachBadInputStopsWithAMessageNamingItOrRunsToItsUsualResult) {
  const std::string usage = shortusagetext();
  const std::string longitem(1000000, 'x');
  // Lines "=" (two words for two bytes) up to one byte past 1 MiB.
  std::string bigconfig;
  for (int i = 0; i < 512 * 1024; ++i) bigconfig += "=\n";
  bigconfig += "#";
  const std::string tooshort =
      "The -k is larger than the length of read, so retry with a smaller number.\n";
  // Files of the earlier run whose weights file `c3` is bad.
  auto earlierrun = [](const std::string& c3) {
    return std::vector<std::pair<std::string, std::string>>{
        {exchange(1), ""},
        {exchange(2), fixture("exchange.c2")},
        {exchange(3), c3},
        {exchange(4), fixture("exchange.c4")},
        {exchange(5), fixture("exchange.c5")},
        {exchange(6), ""},
        {"reads.fa", fixture("reads.fa")}};
  };
  // Files of an earlier run whose file n was cut to `content`.
  auto cutrun = [&](int n, const std::string& content) {
    auto files = earlierrun("3,4,5,6,7,");
    files[static_cast<std::size_t>(n - 1)].second = content;
    return files;
  };
  auto cutshort = [](int n, const std::string& item, const char* terminator) {
    return "lumoro: error: malformed exchange file " + exchange(n) + ", line 1: the file ends "
           "inside " + item + ", before its " + terminator + ": the file was cut short\n";
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    std::vector<std::string> args;  // a job's words, or a bench program and its words
    int status;
    std::string console;  // the whole console, or empty for a run that started
    std::string errors;   // all of standard error
    std::int64_t reads = -1;
  } cases[] = {
      // Reading that stops before the data ends is told; what was read stays.
      {"blank line between records",
       {{"blank-line.fa", fixture("blank-line.fa")}},
       {"-k", "21", "-i1", "blank-line.fa"},
       0, "",
       "lumoro: warning: blank-line.fa: reading stopped at line 13, a blank line; the rest of the "
       "file was not read.\n",
       6},
      {"header of one character",
       {{"one-char-header.fq", fixture("one-char-header.fq")}},
       {"-k", "21", "-i1", "one-char-header.fq"},
       0, "",
       "lumoro: warning: one-char-header.fq: reading stopped at line 13, a header of one "
       "character, \"@\"; the rest of the file was not read.\n",
       3},
      {"mate files of different lengths",
       {{"pair_1.fa", fixture("pair_1.fa")}, {"pair_2.fa", fixture("pair_2.fa")}},
       {"-k", "21", "-i1", "pair_1.fa", "-i2", "pair_2.fa"},
       0, "",
       "lumoro: warning: pair_2.fa ended at line 6, before pair_1.fa; the 2 records left in "
       "pair_1.fa were not read.\n",
       6},
      // Dropped reads and broken framing are told; the reads kept stay those
      // the rules keep.
      {"one FASTA header deleted",
       {{"deleted-header.fa", fixture("deleted-header.fa")}},
       {"-k", "21", "-i1", "deleted-header.fa"},
       0, "",
       "lumoro: warning: deleted-header.fa, line 5: the FASTA header does not begin with \">\": "
       "\"CCAGTCAATAATGTCCGACGGCGTTGTAGTCATTTAGAGAATAGCTTTAATATCTGAAAG\"; 3 more records of the "
       "file have broken framing.\n"
       "lumoro: warning: deleted-header.fa: 6 records read, 2 reads kept; dropped: 4 no longer "
       "than the k-mer length (21).\n",
       2},
      {"mates dropped for letters, length and their mate; framing broken in both files",
       {{"broken_1.fq", fixture("broken_1.fq")}, {"broken_2.fq", fixture("broken_2.fq")}},
       {"-k", "21", "-i1", "broken_1.fq", "-i2", "broken_2.fq"},
       0, "",
       "lumoro: warning: broken_1.fq, line 15: the FASTQ separator does not begin with \"+\": "
       "\"=\"; 1 more record of the file has broken framing.\n"
       "lumoro: warning: broken_2.fq, line 21: the FASTQ header does not begin with \"@\": "
       "\"p5/2\".\n"
       "lumoro: warning: broken_1.fq and broken_2.fq: 12 records read, 8 reads kept; dropped: 1 "
       "with letters other than A, C, G, T, 1 no longer than the k-mer length (21) and 2 whose "
       "mate was dropped.\n",
       8},
      {"FASTA content under a FASTQ name",
       {{"reads.fq", fixture("reads.fa")}},
       {"-k", "21", "-i1", "reads.fq"},
       0, "",
       "lumoro: warning: reads.fq, line 1: the FASTQ header does not begin with \"@\": \">r0\"; "
       "the content of reads.fq looks like FASTA, whose records a FASTQ name reads four lines at "
       "a time, so half of them go unused: name the file .fa.\n",
       1},
      // An empty pool keeps its console line; standard error says why.
      {"no record in the read file",
       {{"no-record.fa", ""}},
       {"-k", "21", "-i1", "no-record.fa"},
       1, "start:\n" + tooshort,
       "lumoro: error: No read was kept: the read files hold no record.\n",
       0},
      {"every read holds another letter",
       {{"other-letters.fa", fixture("other-letters.fa")}},
       {"-k", "21", "-i1", "other-letters.fa"},
       1, "start:\n" + tooshort,
       "lumoro: warning: other-letters.fa: 3 records read, 0 reads kept; dropped: 3 with letters "
       "other than A, C, G, T.\n"
       "lumoro: error: No read was kept: every read holds a letter other than A, C, G, T.\n",
       0},
      {"every read no longer than -k",
       {{"reads.fa", fixture("reads.fa")}},
       {"-k", "100", "-i1", "reads.fa"},
       1, "start:\n" + tooshort,
       "lumoro: warning: reads.fa: 2 records read, 0 reads kept; dropped: 2 no longer than the "
       "k-mer length (100).\n"
       "lumoro: error: No read was kept: no read is longer than the k-mer length (100); retry "
       "with a smaller -k.\n",
       0},
      // A CR LF configuration file is read as an LF one.
      {"CR LF configuration file",
       {{"crlf.cfg", fixture("crlf.cfg")}, {"blank-line.fa", fixture("blank-line.fa")}},
       {"config", "crlf.cfg"},
       0, "",
       "lumoro: warning: blank-line.fa: reading stopped at line 13, a blank line; the rest of the "
       "file was not read.\n",
       6},
      // Raw bytes of the input are escaped in every message.
      {"CR inside a colour line",
       {{"cr-colour.csfa", fixture("cr-colour.csfa")}},
       {"-k", "21", "-i1", "cr-colour.csfa"},
       1, "",
       "lumoro: error: cr-colour.csfa: kept colour-space read 2 holds byte 0x0d, which is not a "
       "colour (0, 1, 2 or 3)\n"},
      {"NUL inside a colour header",
       {{"nul_1.csfa", fixture("nul-header_1.csfa")}, {"nul_2.csfa", fixture("nul-header_2.csfa")}},
       {"-k", "21", "-i1", "nul_1.csfa", "-i2", "nul_2.csfa"},
       1, "",
       "lumoro: error: nul_1.csfa: the header at line 6 does not begin with three \"_\"-separated "
       "numbers: \">1_\\x00_2_F3\"\n"},
      {"malformed line of a megabyte",
       earlierrun(longitem + ","),
       {"-k", "21", "-i1", "reads.fa"},
       1, "",
       "lumoro: error: malformed exchange file " + exchange(3) + ", line 1: item 1 (\"" +
           std::string(200, 'x') + "\"... (1000000 bytes)) is not an integer\n",
       2},
      {"byte 0x9b in an exchange file", earlierrun("3,4\x9b,5,6,7,"),
       {"-k", "21", "-i1", "reads.fa"}, 1, "",
       "lumoro: error: malformed exchange file " + exchange(3) +
           ", line 1: item 2 (\"4\\x9b\") is not an integer\n",
       2},
      // Weights are counts whose sums cannot overflow; the wrong file is named.
      {"negative weight",
       earlierrun(fixture("weights-negative.c3")),
       {"-k", "21", "-i1", "reads.fa"},
       1, "",
       "lumoro: error: malformed exchange file " + exchange(3) +
           ", line 2: item 3 is a negative node weight, -2\n",
       2},
      {"weights past the 64-bit range",
       earlierrun(fixture("weights-overflow.c3")),
       {"-k", "21", "-i1", "reads.fa"},
       1, "",
       "lumoro: error: malformed exchange file " + exchange(3) +
           ", line 2: item 2 brings the node weights to more than 9007199254740992\n",
       2},
      {"empty weights file",
       earlierrun(fixture("weights-empty.c3")),
       {"-k", "21", "-i1", "reads.fa"},
       1, "",
       "lumoro: error: malformed exchange file " + exchange(3) + ", line 1: it holds no node "
       "weight, yet " + exchange(2) + " holds 1 contig\n",
       2},
      // A file cut short is the file named, whichever file would first
      // disagree with the rest.
      {"contigs file cut short", cutrun(2, "CAACCAACGCAG"), {"-k", "21", "-i1", "reads.fa"}, 1,
       "", cutshort(2, "item 1 (\"CAACCAACGCAG\")", "line end"), 2},
      {"weights file cut short", cutrun(3, "3,4,5,6"), {"-k", "21", "-i1", "reads.fa"}, 1, "",
       cutshort(3, "item 4 (\"6\")", "\",\""), 2},
      {"read-ends file cut short", cutrun(4, "0,4,1,4"), {"-k", "21", "-i1", "reads.fa"}, 1, "",
       cutshort(4, "item 4 (\"4\")", "\",\""), 2},
      {"links file cut short", cutrun(5, "\t\t"), {"-k", "21", "-i1", "reads.fa"}, 1, "",
       cutshort(5, "item 1 (\"\\t\\t\")", "line end"), 2},
      // Unbounded inputs are refused before they are read or allocated.
      {"configuration file without line ends",
       {{"reads.fa", fixture("reads.fa")}},
       {"config", "/dev/zero", "-i1", "reads.fa"},
       1, "Configuration file /dev/zero, line 1: longer than 65536 bytes.\n" + usage,
       "lumoro: error: Configuration file /dev/zero, line 1: longer than 65536 bytes.\n"},
      {"configuration file over 1 MiB",
       {{"big.cfg", bigconfig}},
       {"config", "big.cfg"},
       1, "Configuration file big.cfg: larger than 1048576 bytes (1 MiB).\n" + usage,
       "lumoro: error: Configuration file big.cfg: larger than 1048576 bytes (1 MiB).\n"},
      {"configuration line over 64 KiB",
       {{"long.cfg", "-k=21\n-o=" + std::string(70000, 'o') + "\n"}},
       {"config", "long.cfg"},
       1, "Configuration file long.cfg, line 2: longer than 65536 bytes.\n" + usage,
       "lumoro: error: Configuration file long.cfg, line 2: longer than 65536 bytes.\n"},
      {"k-mer longer than the library takes",
       {{"reads.fa", fixture("reads.fa")}},
       {"-k", "100000000", "-i1", "reads.fa"},
       1, "Option -k: \"100000000\" is more than 256, the longest k-mer the assembler takes.\n" +
              usage,
       "lumoro: error: Option -k: \"100000000\" is more than 256, the longest k-mer the "
       "assembler takes.\n"},
      // Bench programs end a failure with its message, never "terminate called".
      {"bench program with a bad argument", {}, {"@readinput", "a.fq", "b.fq", "x"}, 1, "",
       "readinput: error: K must be a whole number of at least 1, not \"x\"\n"},
      {"bench program meeting a library error", {},
       {"@dozerur-run", "1000", "1", "None", "0.3", "0.01", "f1", "f2", "f3", "f4", "f5"}, 1, "",
       "dozerur-run: k_mer must be an integer from 1 to 256, not 1000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    for (const auto& [name, content] : c.files) writefile(name, content);
    const bool bench = !c.args.empty() && c.args[0][0] == '@';
    const std::vector<std::string> words(c.args.begin() + (bench ? 1 : 0), c.args.end());
    const Outcome o = bench ? program(c.args[0].substr(1), words) : job(words);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.errors, c.errors);
    if (!bench) {
      if (c.console.empty())
        EXPECT_EQ(o.console.rfind("start:\n", 0), 0u) << o.console;
      else
        EXPECT_EQ(o.console, c.console);
      EXPECT_EQ(o.reads, c.reads);
    }
  }
}

}  // namespace
}  // namespace lumoro
