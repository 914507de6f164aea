#include "control/startup.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <random>
#include <utility>

#include "control/commandline.h"
#include "control/config.h"
#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/progresslog.h"
#include "control/runfiles.h"
#include "control/texts.h"

namespace lumoro {

namespace {

double systemclock() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double systemrandom() {
  static std::mt19937_64 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

const char* const pipelinenames[7] = {
    "k-mer object pipeline",
    "strand-specific k-mer object pipeline",
    "self-mate pipeline",
    "self-map pipeline",
    "default pipeline",
    "strand-specific pipeline",
    "small-RNA pipeline",
};

// Every result name the pipelines put after outname.
const char* const resultsuffixes[] = {"_contig.fasta", "_scaffold.fasta", "_contig.fa",
                                      "_pre_contig.fa", "_map.rtf",       "_sort.rtf",
                                      " contig.fa",     " smrna result.mfa"};

// The result files this run may write. The default pipeline, which every
// user's run takes, writes the contigs and, with a second input file, the
// scaffolds: an input or a folder that merely bears another pipeline's
// result name is no reason to refuse it. The other pipelines (reached by
// tests only) count every name.
std::vector<std::string> resultnames(const Parameters& p) {
  std::vector<std::string> names;
  if (p.p_number == 4) {
    names.push_back(p.outname + "_contig.fasta");
    if (!p.infile2.isnone()) names.push_back(p.outname + "_scaffold.fasta");
    return names;
  }
  for (const char* suffix : resultsuffixes) names.push_back(p.outname + suffix);
  return names;
}

std::vector<std::string> inputnames(const Parameters& p) {
  std::vector<std::string> names;
  for (const Value* v : {&p.infile1, &p.infile2}) {
    if (v->islist())
      for (const auto& item : v->aslist()) names.push_back(item.astext());
    else if (v->istext())
      names.push_back(v->astext());
  }
  return names;
}

// A compressed read file would be read as letters, each record refused,
// and the run would end blaming -k. Every such file is named at once, so
// that one round of decompressing is enough.
void refusecompressed(const std::vector<std::string>& inputs) {
  std::vector<std::pair<std::string, std::string_view>> found;
  for (const auto& path : inputs) {
    bool seen = false;
    for (const auto& f : found) seen = seen || f.first == path;
    if (seen) continue;
    if (const std::string_view kind = compressionof(path); !kind.empty())
      found.emplace_back(path, kind);
  }
  if (found.empty()) return;
  if (found.size() == 1)
    throw Error("read file " + shown(found[0].first) + " is " + std::string(found[0].second) +
                "-compressed; decompress it first: " +
                decompresscommand(found[0].first, found[0].second));
  bool onekind = true;
  for (const auto& f : found) onekind = onekind && f.second == found[0].second;
  std::string names, commands;
  for (std::size_t i = 0; i < found.size(); ++i) {
    names += i == 0 ? "" : i + 1 == found.size() ? " and " : ", ";
    names += shown(found[i].first);
    if (!onekind) names += " (" + std::string(found[i].second) + ")";
    commands += (i == 0 ? "" : "; ") + decompresscommand(found[i].first, found[i].second);
  }
  throw Error("read files " + names + " are " +
              (onekind ? std::string(found[0].second) + "-compressed" : std::string("compressed")) +
              "; decompress them first: " + commands);
}

// What would fail only after the whole work is refused before a read is
// read: compressed read files, folders that cannot take the results or the
// exchange files, and results that would replace an input or a node that is
// not a file.
void checkfiles(const Parameters& p) {
  refusecompressed(inputnames(p));
  const std::string resultfolder = folderof(p.outname);
  if (auto why = unwritablefolder(resultfolder); !why.empty())
    throw Error("cannot write the results of -o " + shown(p.outname) + ": folder " +
                shown(resultfolder) + " " + why);
  const std::string exchange = p.outdir.empty() ? "." : folderof(p.outdir);
  if (auto why = unwritablefolder(exchange); !why.empty())
    throw Error("cannot write in folder " + shown(exchange) + " of the first input file: it " +
                why +
                "; the exchange files go beside the first input file, so link the reads into a "
                "writable folder (ln -s) and run there");
  const auto results = resultnames(p);
  // A result name the file system cannot hold would fail only when the
  // result is written, after the whole work.
  for (const auto& result : results) {
    const std::size_t last = result.size() - (result.rfind('/') + 1);
    if (last > longestresultname)
      throw Error("the result file name " + shown(result) + " is too long: its last part has " +
                  std::to_string(last) + " bytes, at most " +
                  std::to_string(longestresultname) + " can be written; choose a shorter -o");
  }
  const auto inputs = inputnames(p);
  for (const auto& result : results) {
    for (const auto& input : inputs)
      if (samefile(result, input))
        throw Error("the result file " + shown(result) + " would replace the input file " +
                    shown(input) + "; choose another -o");
    if (existsnotregular(result))
      throw Error("the result file " + shown(result) + " exists and is not a regular file");
  }
}

}  // namespace

std::string pipelinename(std::int64_t p_number) {
  if (p_number < 0 || p_number > 6) return {};
  return pipelinenames[p_number];
}

void dispatch(const DriverTable& drivers) {
  const Parameters& p = params();
  if (p.p_number < 0 || p.p_number > 6) return;
  const Driver& driver = drivers[static_cast<std::size_t>(p.p_number)];
  if (!driver)
    throw Error("the " + pipelinename(p.p_number) + " (p_number " + totext(p.p_number) +
                ") is not built yet");
  // Copies: a driver may change the parameters it was handed.
  Value infile1 = p.infile1, infile2 = p.infile2;
  driver(infile1, infile2);
}

void initlumoro(const std::vector<std::string>& args, const DriverTable& drivers,
                const RunHooks& hooks) {
  // The companion library is linked in: there is nothing to load.
  Parameters& p = params();
  p.reset();
  std::vector<std::string> arg = setconfig(args);
  // Handed over, not copied: a configuration file's words may be many.
  setglobals(std::move(arg));
  if (hooks.p_number) p.p_number = *hooks.p_number;
  p.outdir = outdirof(p.infile1);
  checkfiles(p);
  double seconds = hooks.clock ? hooks.clock() : systemclock();
  double fraction = hooks.random ? hooks.random() : systemrandom();
  openprogresslog(seconds, fraction);
  writeheader();
  try {
    p.builddlist();
  } catch (const std::bad_alloc&) {
    throw Error("k_mer " + totext(p.k_mer) + " is too large for the consensus table");
  } catch (const std::length_error&) {
    throw Error("k_mer " + totext(p.k_mer) + " is too large for the consensus table");
  }
  p.reader_i_n = p.i_number;
  p.reader_t_n = p.t_number;
  dispatch(drivers);
  endsequence();
}

int lumoromain(const std::vector<std::string>& args, const DriverTable& drivers,
               const RunHooks& hooks) {
  std::FILE* errors = hooks.errors ? hooks.errors : stderr;
  // A previous run in this process (tests) may have left a log attached.
  leaveprogresslog();
  std::string report;
  try {
    initlumoro(args, drivers, hooks);
    return 0;
  } catch (const HelpShown&) {
    // Asked for, not a failure: the help alone, no error line.
  } catch (const RunStop& e) {
    // Its message has been shown on the console or in the progress log; the
    // line on standard error tells a script or a log of the run why it
    // stopped, whatever became of the console.
    report = *e.what() ? e.what() : "run stopped";
  } catch (const std::exception& e) {
    report = e.what();
  } catch (...) {
    report = "unexpected failure";
  }
  // The log stays on disk with every line written so far.
  leaveprogresslog();
  if (!report.empty()) {
    std::fprintf(errors, "lumoro: error: %s\n", report.c_str());
    std::fflush(errors);
  }
  return 1;
}

}  // namespace lumoro
