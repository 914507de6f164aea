// What whole runs of the built binary tell on standard error: one
// "lumoro: error:" line for every run that stops with status 1 (and none for
// the help), mates out of step, and a scaffold file this run did not write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "control/usage.h"
#include "support/pairedruntest.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using lumoro::testing::Outcome;
using lumoro::testing::readfile;
using lumoro::testing::writefile;

// The lines of `text` that begin with `prefix`.
std::vector<std::string> lineswith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, prefix.size(), prefix) == 0) found.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return found;
}

// The records of a FASTQ text, one string of four lines each.
std::vector<std::string> records(const std::string& fastq) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < fastq.size()) {
    std::size_t end = at;
    for (int i = 0; i < 4; ++i) end = fastq.find('\n', end) + 1;
    out.push_back(fastq.substr(at, end - at));
    at = end;
  }
  return out;
}

class Messages : public lumoro::testing::PairedRunTest {
 protected:
  Messages() : PairedRunTest("lumoro-messages") {}
};

// Every way a run stops with status 1 ends with exactly one error line on
// standard error, whatever the console shows; the help is no failure.
TEST_F(Messages, EveryStopEndsWithOneErrorLine) {
  const std::string usage = lumoro::shortusagetext();
  const std::string help = lumoro::helptext();
  const std::vector<std::string> inputs{"r_1.fq", "r_2.fq"};
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // besides the mates
    std::vector<std::string> args;
    std::string out;    // all of standard output
    std::string error;  // the one error line, or empty for none
    std::string warned = "";  // the warnings before it
  } cases[] = {
      // Input errors: the console keeps its line and the short usage.
      {"no words", {}, {}, "Please set the input file.\n" + usage,
       "lumoro: error: Please set the input file."},
      {"a missing input", {}, {"-i1", "missing.fq"}, "missing.fq not found.\n" + usage,
       "lumoro: error: missing.fq not found."},
      {"files that do not match", {}, {"-i1", "r_1.fq", "-i2", "r_2.fq,r_1.fq"},
       "Files not match.\n" + usage,
       "lumoro: error: Files not match: -i1 names 1 file and -i2 names 2; name one -i2 file for "
       "each -i1 file."},
      {"an option value refused", {}, pairedargs({"-k", "0"}),
       "Option -k: \"0\" is not an integer of at least 1.\n" + usage,
       "lumoro: error: Option -k: \"0\" is not an integer of at least 1."},
      {"a value option takes -h as its value", {}, pairedargs({"-k", "-h"}),
       "Option -k: \"-h\" is not an integer of at least 1.\n" + usage,
       "lumoro: error: Option -k: \"-h\" is not an integer of at least 1."},
      {"a configuration file that cannot be read", {}, {"config", "missing.cfg"},
       "Cannot read the configuration file missing.cfg: No such file or directory.\n" + usage,
       "lumoro: error: Cannot read the configuration file missing.cfg: No such file or "
       "directory."},
      {"a configuration line without =", {{"bad.cfg", "-k=31\n-p 2\n"}}, {"config", "bad.cfg"},
       "Configuration file bad.cfg, line 2: no \"=\" between option and value.\n" + usage,
       "lumoro: error: Configuration file bad.cfg, line 2: no \"=\" between option and value."},
      // Refused at start before any read is read: the error report alone.
      {"results into a missing folder", {}, pairedargs({"-o", "missing/x"}), "",
       "lumoro: error: cannot write the results of -o missing/x: folder missing does not exist"},
      // A step's own stop: the console line, then why on standard error.
      {"no read longer than -k", {}, {"-k", "100", "-i1", "r_1.fq"},
       "start:\nThe -k is larger than the length of read, so retry with a smaller number.\n",
       "lumoro: error: No read was kept: no read is longer than the k-mer length (100); retry "
       "with a smaller -k.",
       "lumoro: warning: r_1.fq: 600 records read, 0 reads kept; dropped: 600 no longer than the "
       "k-mer length (100).\n"},
      // FASTQ read as FASTA stops at its "+" line: the reading is named
      // before -is, which would only assemble the two reads kept.
      {"FASTQ content under FASTA names", {{"q_1.fa", "(mate 1)"}, {"q_2.fa", "(mate 2)"}},
       {"-k", "31", "-i1", "q_1.fa", "-i2", "q_2.fa"},
       "start:\nFinish the first step.\nnodes: 0\npaths: 0\nEstimate insertsizes.\n",
       "lumoro: error: library 1 (q_1.fa) has no read pair whose two reads lie on one contig, so "
       "its insert size cannot be estimated: its reading kept 2 reads and stopped early (q_1.fa: "
       "reading stopped at line 3, a header of one character, \"+\"); the content of q_1.fa "
       "looks like FASTQ: name the file .fq. Mend the read files before giving the insert size "
       "with -is",
       "lumoro: warning: q_1.fa: reading stopped at line 3, a header of one character, \"+\"; "
       "the rest of the file was not read.\n"
       "lumoro: warning: q_2.fa: reading stopped at line 3, a header of one character, \"+\"; "
       "the rest of the file was not read.\n"
       "lumoro: warning: q_1.fa, line 1: the FASTA header does not begin with \">\": \"@p0/1\"; "
       "the content of q_1.fa looks like FASTQ: name the file .fq.\n"
       "lumoro: warning: q_2.fa, line 1: the FASTA header does not begin with \">\": \"@p0/2\"; "
       "the content of q_2.fa looks like FASTQ: name the file .fq.\n"},
      {"a read file without a record", {{"empty.fq", ""}}, {"-k", "31", "-i1", "empty.fq"},
       "start:\nThe -k is larger than the length of read, so retry with a smaller number.\n",
       "lumoro: error: No read was kept: the read files hold no record."},
      // The help is asked for: status 1 as the help has always ended, no error.
      {"-h", {}, pairedargs({"-h"}), help, ""},
      {"-H with a missing input", {}, {"-i1", "missing.fq", "-H"}, help, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = folder("case");
    std::vector<std::string> left = inputs;
    for (const auto& [name, content] : c.files) {
      writefile(d / name, content == "(mate 1)" ? mate1_ : content == "(mate 2)" ? mate2_ : content);
      left.push_back(name);
    }
    std::sort(left.begin(), left.end());
    const Outcome o = run(d, c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.error.empty() ? "" : c.warned + c.error + "\n");
    EXPECT_EQ(lineswith(o.err, "lumoro: error:").size(), c.error.empty() ? 0u : 1u) << o.err;
    // A run stopped before its start writes nothing.
    if (o.out.rfind("start:\n", 0) != 0) {
      EXPECT_EQ(lumoro::testing::listnames(d), left);
    }
  }
}

// An insert size past what a library spans would size gaps of that many
// letters (gigabytes on a small set): refused before any read is read, in a
// list as well as alone, and the largest accepted one runs.
TEST_F(Messages, AnInsertSizePastAnyLibraryIsRefusedAtStart) {
  const std::string usage = lumoro::shortusagetext();
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"-is", "100000000"},
       "Option -is: \"100000000\" is not an integer from 1 to 1000000."},
      {{"-is", "1000001"}, "Option -is: \"1000001\" is not an integer from 1 to 1000000."},
      {{"-i1", "r_1.fq,r_1.fq", "-i2", "r_2.fq,r_2.fq", "-is", "300,10000000"},
       "Option -is: \"300,10000000\" holds 10000000, which is not an integer from 1 to "
       "1000000."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const fs::path d = folder("huge");
    std::vector<std::string> args = pairedargs();
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = run(d, args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, c.line + "\n" + usage);
    EXPECT_EQ(o.err, "lumoro: error: " + c.line + "\n");
    EXPECT_EQ(lumoro::testing::listnames(d), (std::vector<std::string>{"r_1.fq", "r_2.fq"}));
  }
  const fs::path d = folder("largest");
  const Outcome o = run(d, pairedargs({"-is", "1000000"}));
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_EQ(o.err, "");
}

// One record missing from the first file: every later pair is out of step,
// the run goes on as the pairs were read, and standard error says so.
TEST_F(Messages, MatesOutOfStepAreToldAndTheRunGoesOn) {
  const fs::path d = folder("step");
  auto first = records(mate1_);
  ASSERT_EQ(first.size(), 600u);
  first.erase(first.begin() + 100);
  std::string text;
  for (const auto& r : first) text += r;
  writefile(d / "r_1.fq", text);
  const Outcome o = run(d, pairedargs());
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_EQ(o.err,
            "lumoro: warning: r_1.fq ended at line 2396, before r_2.fq; the 1 record left in "
            "r_2.fq was not read.\n"
            "lumoro: warning: r_1.fq and r_2.fq: the names of pair 101 differ: \"p101\" (r_1.fq, "
            "line 401) and \"p100\" (r_2.fq, line 401); 499 of 599 pairs differ. Mates are "
            "paired by their position in the files: a record missing from one file puts every "
            "later pair out of step.\n");
  // In step, nothing is said.
  const Outcome clean = run(folder("clean"), pairedargs());
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
}

// A run of single reads writes no scaffolds: an older scaffold file of its
// name is not its own, which standard error says, and the file is kept.
TEST_F(Messages, AnOlderScaffoldFileBesideSingleReadContigsIsNamed) {
  const fs::path d = folder("single");
  const std::string older = ">id 1 length 4 coverage 1 p n\r\nACGT\r\n";
  writefile(d / "out_scaffold.fasta", older);
  const Outcome o = run(d, {"-k", "31", "-i1", "r_1.fq"});
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_EQ(o.err,
            "lumoro: warning: out_scaffold.fasta is not from this run: single reads give no "
            "scaffolds, and the file of that name from an earlier run was left as it was.\n");
  EXPECT_EQ(readfile(d / "out_scaffold.fasta"), older);
  EXPECT_TRUE(fs::exists(d / "out_contig.fasta"));
  // Another prefix, or a paired run that writes its own: nothing to say.
  const Outcome other = run(d, {"-k", "31", "-i1", "r_1.fq", "-o", "other"});
  EXPECT_EQ(other.status, 0);
  EXPECT_EQ(other.err, "");
  const Outcome paired = run(d, pairedargs());
  EXPECT_EQ(paired.status, 0);
  EXPECT_EQ(paired.err, "");
  EXPECT_NE(readfile(d / "out_scaffold.fasta"), older);
}

}  // namespace
