// Runs never block, fool or overwrite: whole runs of the built binary on a
// small simulated library, with what a user or a script does around them
// (results named like inputs, changed reads under the same names, sizes out
// of range, runs killed or racing), checking the status, the message and the
// files left.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "control/usage.h"
#include "support/pairedruntest.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using lumoro::testing::Outcome;
using lumoro::testing::readfile;
using lumoro::testing::writefile;


// The signature of "-k 31" with the default parameters and these tags.
std::string exchange(int n, const std::string& tags) {
  return "systemfilec" + std::to_string(n) + "-31-1-0.3-0.0133333333333-" + tags +
         "-1000000000000000-0";
}
const std::string pairtags = "r_1.fq-r_2.fq";

// The process started and not yet waited for.
struct Started {
  pid_t pid = -1;
  int wait() const {
    int ws = 0;
    waitpid(pid, &ws, 0);
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  }
  // As wait(), or -1 (the process killed) when it has not ended within
  // `seconds`.
  int waitwithin(int seconds) const {
    int ws = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (waitpid(pid, &ws, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= end) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  }
};

// Starts lumoro in `dir`; standard error goes to `errors` (or nowhere), the
// console to `console` (or nowhere).
// `ignored`: a signal the process starts with ignored, as under nohup.
// `inchild`: run in the started process, in `dir`, before lumoro takes it
// over (its process id is lumoro's).
Started start(const fs::path& dir, const std::vector<std::string>& args,
              const fs::path& errors = "/dev/null", int ignored = 0,
              const std::function<void()>& inchild = nullptr,
              const fs::path& console = "/dev/null") {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (inchild) inchild();
    // The test itself may run with a signal ignored (a background job).
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, sig == ignored ? SIG_IGN : SIG_DFL);
    int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, 1);
    dup2(err, 2);
    std::string name = LUMORO_BINARY;
    std::vector<std::string> copy = args;
    std::vector<char*> argv{name.data()};
    for (auto& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(name.c_str(), argv.data());
    _exit(127);
  }
  return {pid};
}

// Polls `ready` every millisecond for at most `seconds`.
bool pollfor(const std::function<bool()>& ready, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class RunSafety : public lumoro::testing::PairedRunTest {
 protected:
  RunSafety() : PairedRunTest("lumoro-runsafety") {}

  static std::vector<std::string> list(const fs::path& dir) { return lumoro::testing::listnames(dir); }

  // The folder's names, a progress log (its name holds the time) as "(log)".
  static std::vector<std::string> left(const fs::path& dir) {
    std::vector<std::string> names = list(dir);
    for (auto& n : names)
      if (n.rfind("systemfilec6-", 0) == 0 && n.find("-0.3-") == std::string::npos) n = "(log)";
    std::sort(names.begin(), names.end());
    return names;
  }

  // What the progress log left in `dir` holds (empty when there is none).
  static std::string progresslog(const fs::path& dir) {
    for (const auto& n : list(dir))
      if (n.rfind("systemfilec6-", 0) == 0 && n.find("-0.3-") == std::string::npos)
        return readfile(dir / n);
    return "";
  }

  // The log of a run killed in its library step holds every line written
  // before it, up to the one that opens the step.
  static void expectloguptothelibrary(const fs::path& dir) {
    const std::string log = progresslog(dir);
    EXPECT_EQ(log.rfind("k_mer : 31\np_mer : 1\n", 0), 0u) << log;
    EXPECT_NE(log.find("\nsplitparameter : 0.3\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nphase1 preprocessingcontigpc: "), std::string::npos) << log;
  }

  // The result files of a clean run in a folder of its own.
  std::pair<std::string, std::string> cleanresults() {
    fs::path d = folder("clean");
    Outcome r = run(d, pairedargs());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return {readfile(d / "out_contig.fasta"), readfile(d / "out_scaffold.fasta")};
  }

};

TEST_F(RunSafety, EveryCaseIsRefusedBeforeTheWorkOrRunsSafely) {
  const std::string usage = lumoro::shortusagetext();
  const std::vector<std::string> inputs{"r_1.fq", "r_2.fq"};
  auto allexchange = [](const std::string& tags) {
    std::vector<std::string> names;
    for (int n = 1; n <= 6; ++n) names.push_back(exchange(n, tags));
    return names;
  };
  auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
  };
  std::string hint = "rm -f";
  for (const auto& n : allexchange(pairtags)) hint += " " + n;
  const std::string otherreads =
      "; the exchange files belong to other reads under the same names. Remove them to redo the "
      "first step: " + hint + "\n";

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> before;  // what the folder holds besides the mates
    std::vector<std::string> args;
    int status;
    std::string out;  // all of standard output, or empty for a run that started
    std::string err;  // all of standard error
    std::vector<std::string> left;  // the folder afterwards (sorted), or empty: not checked
    std::string says = "";          // a line standard output holds, when `out` is empty
  } cases[] = {
      // Folders that cannot take what the run writes: refused before a read is read.
      {"-o into a missing folder", nullptr, pairedargs({"-o", "missing/x"}), 1, "",
       "lumoro: error: cannot write the results of -o missing/x: folder missing does not exist\n",
       inputs},
      {"-o under a regular file", nullptr, pairedargs({"-o", "r_1.fq/x"}), 1, "",
       "lumoro: error: cannot write the results of -o r_1.fq/x: folder r_1.fq is not a folder\n",
       inputs},
      // A result name the file system cannot hold (its temporary file needs
      // room too) is refused before the work, not when it is written.
      {"-o too long for the scaffold file", nullptr, pairedargs({"-o", std::string(226, 'x')}), 1,
       "",
       "lumoro: error: the result file name " + std::string(226, 'x') +
           "_scaffold.fasta is too long: its last part has 241 bytes, at most 240 can be "
           "written; choose a shorter -o\n",
       inputs},
      {"-o at the longest result name", [](const fs::path& d) { fs::create_directory(d / "d"); },
       pairedargs({"-o", "d/" + std::string(225, 'x')}), 0, "", "", {}},
      // Results never replace inputs or nodes that are not files.
      {"result named as an input",
       [](const fs::path& d) { fs::copy_file(d / "r_1.fq", d / "r_contig.fasta"); },
       {"-k", "31", "-i1", "./r_contig.fasta", "-o", "r"}, 1, "",
       "lumoro: error: the result file r_contig.fasta would replace the input file "
       "./r_contig.fasta; choose another -o\n",
       plus(inputs, {"r_contig.fasta"})},
      {"result name linked to an input",
       [](const fs::path& d) { fs::create_symlink("r_2.fq", d / "x_scaffold.fasta"); },
       pairedargs({"-o", "x"}), 1, "",
       "lumoro: error: the result file x_scaffold.fasta would replace the input file r_2.fq; "
       "choose another -o\n",
       plus(inputs, {"x_scaffold.fasta"})},
      {"result name held by a folder",
       [](const fs::path& d) { fs::create_directory(d / "out_contig.fasta"); }, pairedargs(), 1, "",
       "lumoro: error: the result file out_contig.fasta exists and is not a regular file\n",
       plus(inputs, {"out_contig.fasta"})},
      // Names of results this run never writes refuse nothing.
      {"folders named as results of other pipelines",
       [](const fs::path& d) {
         fs::create_directory(d / "out_contig.fa");
         fs::create_directory(d / "out_map.rtf");
       },
       pairedargs(), 0, "", "", {}},
      {"folder named as the scaffolds of a single-end run",
       [](const fs::path& d) { fs::create_directory(d / "out_scaffold.fasta"); },
       {"-k", "31", "-i1", "r_1.fq"}, 0, "", "", {}},
      // Sizes that no step can use.
      {"-p leaving no k-mer part", nullptr, {"-k", "40", "-p", "45", "-i1", "r_1.fq"}, 1,
       "Option -p: 45 leaves no k-mer part for -k 40: -k / (-p + 1) must be at least 1.\n" + usage,
       "lumoro: error: Option -p: 45 leaves no k-mer part for -k 40: -k / (-p + 1) must be at "
       "least 1.\n",
       inputs},
      {"-is 0", nullptr, pairedargs({"-is", "0"}), 1,
       "Option -is: \"0\" is not an integer from 1 to 1000000.\n" + usage,
       "lumoro: error: Option -is: \"0\" is not an integer from 1 to 1000000.\n", inputs},
      {"-is past any library", nullptr, pairedargs({"-is", "1000000000"}), 1,
       "Option -is: \"1000000000\" is not an integer from 1 to 1000000.\n" + usage,
       "lumoro: error: Option -is: \"1000000000\" is not an integer from 1 to 1000000.\n", inputs},
      {"-is at the 64-bit edge", nullptr, pairedargs({"-is", "9223372036854775807"}), 1,
       "Option -is: \"9223372036854775807\" is not an integer from 1 to 1000000.\n" + usage,
       "lumoro: error: Option -is: \"9223372036854775807\" is not an integer from 1 to "
       "1000000.\n",
       inputs},
      {"-is list with one bad item", nullptr,
       {"-k", "31", "-i1", "r_1.fq,r_2.fq", "-is", "300,-1"}, 1,
       "Option -is: \"300,-1\" holds -1, which is not an integer from 1 to 1000000.\n" + usage,
       "lumoro: error: Option -is: \"300,-1\" holds -1, which is not an integer from 1 to "
       "1000000.\n",
       inputs},
      {"-ss 0", nullptr, pairedargs({"-ss", "0"}), 1,
       "Option -ss: \"0\" is not an integer of at least 1.\n" + usage,
       "lumoro: error: Option -ss: \"0\" is not an integer of at least 1.\n", inputs},
      {"-is at its largest runs", nullptr, pairedargs({"-is", "1000000"}), 0, "", "", {}},
      // Compressed reads are refused before anything is written, with the
      // command that decompresses them, whatever their name says.
      {"gzip under a read extension",
       [](const fs::path& d) { writefile(d / "z_1.fq", std::string("\x1f\x8b\x08\0rest", 8)); },
       {"-k", "31", "-i1", "z_1.fq", "-i2", "r_2.fq"}, 1, "",
       "lumoro: error: read file z_1.fq is gzip-compressed; decompress it first: gzip -dc z_1.fq "
       "> z_1.decompressed.fq\n",
       plus(inputs, {"z_1.fq"})},
      {"bzip2 mate file named as such",
       [](const fs::path& d) { writefile(d / "r_2.fq.bz2", "BZh91AY&SY"); },
       {"-k", "31", "-i1", "r_1.fq", "-i2", "r_2.fq.bz2"}, 1, "",
       "lumoro: error: read file r_2.fq.bz2 is bzip2-compressed; decompress it first: bunzip2 -k "
       "r_2.fq.bz2\n",
       plus(inputs, {"r_2.fq.bz2"})},
      {"xz in a second library",
       [](const fs::path& d) {
         writefile(d / "x_1.fq.xz", std::string("\xfd" "7zXZ\0\0\x04", 8));
         fs::copy_file(d / "r_2.fq", d / "x_2.fq");
       },
       {"-k", "31", "-i1", "r_1.fq,x_1.fq.xz", "-i2", "r_2.fq,x_2.fq"}, 1, "",
       "lumoro: error: read file x_1.fq.xz is xz-compressed; decompress it first: unxz -k "
       "x_1.fq.xz\n",
       plus(inputs, {"x_1.fq.xz", "x_2.fq"})},
      {"zstd in a folder whose name needs quotes",
       [](const fs::path& d) {
         fs::create_directory(d / "my reads");
         writefile(d / "my reads" / "s", "\x28\xb5\x2f\xfd" "data");
       },
       {"-k", "31", "-i1", "my reads/s"}, 1, "",
       "lumoro: error: read file my reads/s is zstd-compressed; decompress it first: zstd -dc "
       "'my reads/s' > 'my reads/s.decompressed'\n",
       plus(inputs, {"my reads"})},
      // Every compressed file at once, each with a command that works when
      // pasted, a name that starts with "-" included.
      {"gzip in both mates, one named with a leading -",
       [](const fs::path& d) {
         writefile(d / "-z_1.fq", std::string("\x1f\x8b\x08\0rest", 8));
         writefile(d / "z_2.fq", std::string("\x1f\x8b\x08\0rest", 8));
       },
       {"-k", "31", "-i1", "-z_1.fq", "-i2", "z_2.fq"}, 1, "",
       "lumoro: error: read files -z_1.fq and z_2.fq are gzip-compressed; decompress them first: "
       "gzip -dc ./-z_1.fq > ./-z_1.decompressed.fq; gzip -dc z_2.fq > z_2.decompressed.fq\n",
       plus(inputs, {"-z_1.fq", "z_2.fq"})},
      {"two compressions in two libraries",
       [](const fs::path& d) {
         writefile(d / "x_1.fq.xz", std::string("\xfd" "7zXZ\0\0\x04", 8));
         writefile(d / "b_2.fq", "BZh91AY&SY");
       },
       {"-k", "31", "-i1", "x_1.fq.xz,r_1.fq", "-i2", "r_2.fq,b_2.fq"}, 1, "",
       "lumoro: error: read files x_1.fq.xz (xz) and b_2.fq (bzip2) are compressed; decompress "
       "them first: unxz -k x_1.fq.xz; bzip2 -dc b_2.fq > b_2.decompressed.fq\n",
       plus(inputs, {"b_2.fq", "x_1.fq.xz"})},
      // "BZh" alone is no bzip2 stream: FASTA headers may lack their ">".
      {"FASTA whose headers begin BZh",
       [&](const fs::path& d) {
         std::istringstream fastq(mate1_);
         std::string header, letters, separator, quality, fasta;
         for (int i = 0; std::getline(fastq, header) && std::getline(fastq, letters) &&
                         std::getline(fastq, separator) && std::getline(fastq, quality);
              ++i)
           fasta += "BZh" + std::to_string(i) + "\n" + letters + "\n";
         writefile(d / "h.fa", fasta);
       },
       {"-k", "31", "-i1", "h.fa"}, 0, "",
       "lumoro: warning: h.fa, line 1: the FASTA header does not begin with \">\": \"BZh0\"; 599 "
       "more records of the file have broken framing.\n",
       {}},
      // Compressed content was refused at start: a compressed name here
      // holds plain text, which no decompressing reads.
      {"plain reads under a compressed name",
       [](const fs::path& d) { fs::copy_file(d / "r_1.fq", d / "p_1.fq.gz"); },
       {"-k", "31", "-i1", "p_1.fq.gz", "-i2", "r_2.fq"}, 1, "",
       "lumoro: error: cannot read p_1.fq.gz: its extension is none of fa, fasta, fq, fatq, "
       "fastq, csfa, csfasta; its name ends in .gz but its content is not compressed: rename it "
       "to end in a read extension\n",
       plus(inputs, {"p_1.fq.gz", "(log)"})},
      // Reads changed under the same names are never taken for the old ones.
      {"reads with other letters, same names and count",
       [&](const fs::path& d) {
         ASSERT_EQ(run(d, pairedargs({"-o", "first"})).status, 0);
         std::string changed = mate1_;
         changed[changed.find('\n') + 1] = changed[changed.find('\n') + 1] == 'A' ? 'C' : 'A';
         writefile(d / "r_1.fq", changed);
       },
       pairedargs({"-o", "second"}), 1, "",
       "lumoro: error: exchange file " + exchange(1, pairtags) +
           " does not hold the 1200 reads of this run" + otherreads,
       plus(plus(inputs, allexchange(pairtags)),
            {"first_contig.fasta", "first_scaffold.fasta", "(log)"})},
      {"-i2 from another folder under the same name",
       [&](const fs::path& d) {
         ASSERT_EQ(run(d, pairedargs({"-o", "first"})).status, 0);
         fs::create_directory(d / "other");
         writefile(d / "other" / "r_2.fq", mate1_);
       },
       {"-k", "31", "-i1", "r_1.fq", "-i2", "other/r_2.fq", "-o", "second"}, 1, "",
       "lumoro: error: exchange file " + exchange(1, pairtags) +
           " does not hold the 1200 reads of this run" + otherreads,
       plus(plus(inputs, allexchange(pairtags)),
            {"first_contig.fasta", "first_scaffold.fasta", "other", "(log)"})},
      // A reads file whose run is gone is prepared again, at once.
      {"reads file of a run that is gone",
       [&](const fs::path& d) { writefile(d / exchange(1, pairtags), "half written\n"); },
       pairedargs(), 0, "", "",
       plus(plus(inputs, allexchange(pairtags)), {"out_contig.fasta", "out_scaffold.fasta"}),
       "\nThe run that wrote " + exchange(1, pairtags) +
           " is gone; this run prepares the exchange files.\nFinish the first step.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = folder("case");
    if (c.before) c.before(d);
    const Outcome o = run(d, c.args);
    EXPECT_EQ(o.status, c.status) << o.out << o.err;
    EXPECT_EQ(o.err, c.err);
    if (!c.out.empty()) {
      EXPECT_EQ(o.out, c.out);
    } else if (c.status == 0) {
      EXPECT_EQ(o.out.rfind("start:\n", 0), 0u) << o.out;
      EXPECT_NE(o.out.find(c.says), std::string::npos) << o.out;
    }
    if (!c.left.empty()) {
      EXPECT_EQ(left(d), c.left);
    }
  }
}

// Three lanes with ordinary sequencer names give a signature too long for one
// file name: the names keep their start, end in a hash, and a second run
// finds them again.
TEST_F(RunSafety, LongInputNamesGiveExchangeNamesTheFileSystemTakes) {
  const fs::path d = folder("lanes");
  std::string i1, i2;
  for (int lane = 1; lane <= 3; ++lane) {
    const std::string stem = "SAMPLE_ISOLATE_2023_S12_L00" + std::to_string(lane) + "_R";
    fs::copy_file(d / "r_1.fq", d / (stem + "1_001.fastq"));
    fs::copy_file(d / "r_2.fq", d / (stem + "2_001.fastq"));
    i1 += (i1.empty() ? "" : ",") + stem + "1_001.fastq";
    i2 += (i2.empty() ? "" : ",") + stem + "2_001.fastq";
  }
  const std::vector<std::string> args{"-k", "31", "-i1", i1, "-i2", i2, "-is", "300,300,300"};
  Outcome first = run(d, args);
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  std::vector<std::string> exchangefiles;
  for (const auto& name : list(d))
    if (name.rfind("systemfilec", 0) == 0) exchangefiles.push_back(name);
  ASSERT_EQ(exchangefiles.size(), 6u);
  for (const auto& name : exchangefiles) {
    EXPECT_LE(name.size(), 244u) << name;
    EXPECT_EQ(name.rfind("systemfilec", 0), 0u);
    EXPECT_NE(name.find("-31-1-0.3-0.0133333333333-SAMPLE_ISOLATE_2023_S12_L001_R1_001.fastq+"),
              std::string::npos)
        << name;
    EXPECT_EQ(name[name.size() - 17], '-') << name;
  }
  Outcome second = run(d, args);
  ASSERT_EQ(second.status, 0) << second.out << second.err;
  EXPECT_NE(second.out.find("This type of input had be done, so we could run faster."),
            std::string::npos)
      << second.out;
}

// A run killed while it prepares the set leaves its reads file without the
// marker; the next run sees that no one prepares it any more and finishes as
// a clean run would. A redo (here of a complete set that lost only its reads
// file) takes the marker away before it writes anything, so that a kill
// during it is seen the same way, not as a reads file cut short beside a set
// that looks complete.
TEST_F(RunSafety, RunKilledWhilePreparingTheSetNeverBlocksTheNext) {
  const auto [contigs, scaffolds] = cleanresults();
  const std::string reads = readfile(dir_ / "clean" / exchange(1, pairtags));
  const std::vector<std::string> args = pairedargs();
  for (const bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo of a set without its reads file" : "first step");
    fs::path d;
    bool killed = false;
    // The library step of so small a job is short: a kill that comes after
    // it is tried again, a few times at most.
    for (int attempt = 0; attempt < 10 && !killed; ++attempt) {
      d = folder(redo ? "redo" : "killed");
      if (redo) {
        for (int n = 2; n <= 6; ++n)
          fs::copy_file(dir_ / "clean" / exchange(n, pairtags), d / exchange(n, pairtags));
      }
      const fs::path file1 = d / exchange(1, pairtags), marker = d / exchange(6, pairtags);
      Started s = start(d, args);
      // Once file 1 holds every read, the library runs.
      pollfor([&] {
        std::error_code ec;
        return fs::file_size(file1, ec) == reads.size();
      });
      kill(s.pid, SIGKILL);
      EXPECT_EQ(s.wait(), 128 + SIGKILL);
      // Killed before the set was done: it must not look complete.
      killed = fs::exists(file1) && !fs::exists(marker);
    }
    ASSERT_TRUE(killed) << "no kill left the set unfinished";

    // The killed run's log shows how far it went.
    expectloguptothelibrary(d);

    Outcome next = run(d, args);
    ASSERT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_NE(next.out.find("The run that wrote " + exchange(1, pairtags) +
                            " is gone; this run prepares the exchange files.\n"),
              std::string::npos)
        << next.out;
    EXPECT_EQ(next.out.find("Waiting the preprocessing contig"), std::string::npos) << next.out;
    EXPECT_EQ(readfile(d / "out_contig.fasta"), contigs);
    EXPECT_EQ(readfile(d / "out_scaffold.fasta"), scaffolds);
    for (int n = 1; n <= 6; ++n)
      EXPECT_EQ(readfile(d / exchange(n, pairtags)), readfile(dir_ / "clean" / exchange(n, pairtags)))
          << n;
    for (const auto& name : list(d)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  }
}

// A name the run makes its files under, taken by a folder (or, in a shared
// folder with the sticky bit, by another user's file): the run ends at once
// with one error line naming that name, never retrying for ever, and leaves
// the folder; a result's temporary name moves on to the next serial.
TEST_F(RunSafety, BlockedTemporaryNameEndsTheRunNamingIt) {
  const auto [contigs, scaffolds] = cleanresults();
  const std::vector<std::string> args = pairedargs();
  auto blocked = [](int n) {
    return [n](const std::string& pid) {
      const std::string temp = exchange(n, pairtags) + ".tmp" + pid;
      return "lumoro: error: cannot create " + temp + ", the temporary file of " +
             exchange(n, pairtags) + ": a folder stands under that name\n";
    };
  };
  struct Case {
    const char* name;
    std::string temp;  // the name blocked, less the process id and what follows it
    std::string after;  // after the process id
    bool cleanset;      // a clean run's set without file 3 is there
    std::function<std::string(const std::string&)> err;  // from the process id; null: status 0
  } cases[] = {
      {"reads file, first step", exchange(1, pairtags) + ".tmp", "", false, blocked(1)},
      {"reads file, redo", exchange(1, pairtags) + ".tmp", "", true, blocked(1)},
      {"marker", exchange(6, pairtags) + ".tmp", "", false, blocked(6)},
      {"initial contigs of the library",
       exchange(2, pairtags) + ".tmp", "", false,
       [](const std::string& pid) {
         const std::string temp = exchange(2, pairtags) + ".tmp" + pid;
         return "lumoro: error: the companion library failed on exchange file " +
                exchange(1, pairtags) + ": cannot create " + temp + " for " +
                exchange(2, pairtags) + ": File exists\n";
       }},
      {"contig result", "out_contig.fasta.tmp", ".0", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = folder("blocked");
    if (c.cleanset) {
      for (int n = 1; n <= 6; ++n)
        fs::copy_file(dir_ / "clean" / exchange(n, pairtags), d / exchange(n, pairtags));
      fs::remove(d / exchange(3, pairtags));
    }
    const std::string name = c.temp, after = c.after;
    Started s = start(d, args, dir_ / "errors", 0, [&] {
      if (mkdir((name + std::to_string(getpid()) + after).c_str(), 0700) != 0) _exit(126);
    });
    const std::string pid = std::to_string(s.pid);
    // A run that retries for ever is ended here, not by the suite's limit.
    const int status = s.waitwithin(30);
    ASSERT_NE(status, -1) << "the run did not end";
    EXPECT_EQ(status, c.err ? 1 : 0);
    const fs::path blockedname = d / (name + pid + after);
    EXPECT_TRUE(fs::is_directory(blockedname));
    if (c.err) {
      EXPECT_EQ(readfile(dir_ / "errors"), c.err(pid));
      // Nothing of the run's own making is left under a temporary name.
      for (const auto& n : list(d)) {
        if (n != blockedname.filename()) {
          EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
        }
      }
    } else {
      EXPECT_EQ(readfile(dir_ / "errors"), "");
      EXPECT_EQ(readfile(d / "out_contig.fasta"), contigs);
      EXPECT_EQ(readfile(d / "out_scaffold.fasta"), scaffolds);
    }
  }
}

// A shared reads folder: links put under the names a run writes (the
// reads file, the marker, the temporary names of the run's process) never
// lead a write into the file they point to. A link under a name the run
// would open stops it, naming the link; a temporary name is made anew.
TEST_F(RunSafety, NothingIsWrittenThroughALinkBesideTheReads) {
  const auto [contigs, scaffolds] = cleanresults();
  const std::vector<std::string> args = pairedargs();
  const fs::path victim = dir_ / "victim";
  const std::string precious = "someone else's file\n";
  auto linked = [](int n) {
    return "lumoro: error: exchange file " + exchange(n, pairtags) +
           " is a symbolic link; a run never writes through one. Remove it: rm -f " +
           exchange(n, pairtags) + "\n";
  };
  struct Case {
    const char* name;
    std::vector<int> links;     // exchange files that are links to the victim
    std::vector<int> tmplinks;  // their temporary names of the run's process, too
    bool cleanset;              // a clean run's set without file 3 is there
    int status;
    std::string err;
  } cases[] = {
      {"marker, first run", {6}, {}, false, 1, linked(6)},
      {"marker of a set without file 3", {6}, {}, true, 1, linked(6)},
      {"reads file without its marker", {1}, {}, false, 1, linked(1)},
      {"reads file of a set without file 3", {1}, {}, true, 1, linked(1)},
      {"every temporary name of the run", {}, {1, 2, 3, 4, 5, 6}, false, 0, ""},
      {"temporary names of a redo", {}, {1, 2, 3, 4, 5, 6}, true, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writefile(victim, precious);
    const fs::path d = folder("links");
    if (c.cleanset) {
      for (int n = 1; n <= 6; ++n)
        fs::copy_file(dir_ / "clean" / exchange(n, pairtags), d / exchange(n, pairtags));
      fs::remove(d / exchange(3, pairtags));
    }
    for (int n : c.links) {
      fs::remove(d / exchange(n, pairtags));
      fs::create_symlink(victim, d / exchange(n, pairtags));
    }
    // Planted as soon as the process id is known, before the run starts.
    std::vector<std::string> temps;
    for (int n : c.tmplinks) temps.push_back(exchange(n, pairtags) + ".tmp");
    const std::string target = victim.string();
    Started s = start(d, args, dir_ / "errors", 0, [&] {
      const std::string pid = std::to_string(getpid());
      for (const auto& t : temps)
        if (symlink(target.c_str(), (t + pid).c_str()) != 0) _exit(126);
    });
    EXPECT_EQ(s.wait(), c.status);
    EXPECT_EQ(readfile(dir_ / "errors"), c.err);
    EXPECT_EQ(readfile(victim), precious);
    for (int n : c.links) EXPECT_TRUE(fs::is_symlink(d / exchange(n, pairtags))) << n;
    if (c.status == 0) {
      EXPECT_EQ(readfile(d / "out_contig.fasta"), contigs);
      EXPECT_EQ(readfile(d / "out_scaffold.fasta"), scaffolds);
      for (int n = 1; n <= 6; ++n) {
        EXPECT_FALSE(fs::is_symlink(d / exchange(n, pairtags))) << n;
        EXPECT_EQ(readfile(d / exchange(n, pairtags)),
                  readfile(dir_ / "clean" / exchange(n, pairtags)))
            << n;
      }
      for (const auto& name : list(d)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
  }
}

// Two runs that find one exchange file missing redo the set at the same
// moment: one prepares it under the lock, the other waits for it and reuses
// it, and both write the clean run's results.
TEST_F(RunSafety, RunsRacingOnARedoBothFinishWithTheCleanResults) {
  const auto [contigs, scaffolds] = cleanresults();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path d = folder("race");
    for (const char* name : {"r_1.fq", "r_2.fq"}) fs::remove(d / name);
    fs::copy(dir_ / "clean", d);
    for (const auto& name : list(d))
      if (name.find("_contig") != std::string::npos || name.find("_scaffold") != std::string::npos)
        fs::remove(d / name);
    fs::remove(d / exchange(3, pairtags));
    Started a = start(d, pairedargs({"-o", "a"}));
    Started b = start(d, pairedargs({"-o", "b"}));
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    for (const char* run : {"a", "b"}) {
      EXPECT_EQ(readfile(d / (std::string(run) + "_contig.fasta")), contigs) << run;
      EXPECT_EQ(readfile(d / (std::string(run) + "_scaffold.fasta")), scaffolds) << run;
    }
    for (int n = 1; n <= 6; ++n)
      EXPECT_EQ(readfile(d / exchange(n, pairtags)), readfile(dir_ / "clean" / exchange(n, pairtags)))
          << n;
  }
}

// An interrupted run removes the reads file it was writing and says so in
// one line; the next run prepares the files without waiting.
TEST_F(RunSafety, InterruptedRunRemovesItsReadsFile) {
  const std::string reads = [&] {
    cleanresults();
    return readfile(dir_ / "clean" / exchange(1, pairtags));
  }();
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    bool landed = false;
    for (int attempt = 0; attempt < 10 && !landed; ++attempt) {
      const fs::path d = folder("interrupted");
      const fs::path file1 = d / exchange(1, pairtags), marker = d / exchange(6, pairtags);
      Started s = start(d, pairedargs(), dir_ / "errors");
      pollfor([&] {
        std::error_code ec;
        return fs::file_size(file1, ec) == reads.size();
      });
      kill(s.pid, sig);
      EXPECT_EQ(s.wait(), 128 + sig);
      if (fs::exists(marker)) continue;  // the signal came after the step
      landed = true;
      const std::string name = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
      EXPECT_EQ(readfile(dir_ / "errors"), "lumoro: interrupted by " + name + "\n");
      for (const auto& name : list(d)) {
        EXPECT_EQ(name.rfind("systemfilec1", 0), std::string::npos) << name;
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
      }
    }
    EXPECT_TRUE(landed);
  }
}

// A console redirected to a file gets each line as it is printed: a run
// stopped after its first step leaves the lines of that step in the file, not
// only what a full buffer would have let through.
TEST_F(RunSafety, RedirectedConsoleOfAStoppedRunKeepsEveryLinePrinted) {
  const std::string firststep = "start:\nFinish the first step.\n";
  const fs::path console = dir_ / "console";
  bool landed = false;
  for (int attempt = 0; attempt < 10 && !landed; ++attempt) {
    const fs::path d = folder("redirected");
    // Not the last attempt's lines, read before the new run empties the file.
    fs::remove(console);
    Started s = start(d, pairedargs(), dir_ / "errors", 0, nullptr, console);
    pollfor([&] { return readfile(console).rfind(firststep, 0) == 0; });
    kill(s.pid, SIGTERM);
    const int status = s.wait();
    const std::string shown = readfile(console);
    // A run that printed its last line before the signal came proves nothing:
    // a buffered console reaches the file then too.
    if (status != 128 + SIGTERM || shown.find("end:") != std::string::npos) continue;
    landed = true;
    EXPECT_EQ(shown.rfind(firststep, 0), 0u) << shown;
    EXPECT_EQ(readfile(dir_ / "errors"), "lumoro: interrupted by SIGTERM\n");
  }
  EXPECT_TRUE(landed);
}

// A run started with a signal ignored (nohup ignores SIGHUP, a script's
// background job SIGINT) keeps ignoring it: it finishes as a clean run.
TEST_F(RunSafety, SignalIgnoredAtStartStaysIgnored) {
  const auto [contigs, scaffolds] = cleanresults();
  const std::string reads = readfile(dir_ / "clean" / exchange(1, pairtags));
  for (int sig : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    const fs::path d = folder("ignored");
    const fs::path file1 = d / exchange(1, pairtags);
    Started s = start(d, pairedargs(), dir_ / "errors", sig);
    pollfor([&] {
      std::error_code ec;
      return fs::file_size(file1, ec) == reads.size();
    });
    kill(s.pid, sig);
    EXPECT_EQ(s.wait(), 0);
    EXPECT_EQ(readfile(dir_ / "errors"), "");
    EXPECT_EQ(readfile(d / "out_contig.fasta"), contigs);
    EXPECT_EQ(readfile(d / "out_scaffold.fasta"), scaffolds);
  }
}

}  // namespace
