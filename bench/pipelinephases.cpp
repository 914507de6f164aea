// A whole default run, as `lumoro` makes it, with the pool written out after
// every step that returns one, so that the step which loses contiguity or
// adds a misassembly can be found (bench/phasetrace.sh scores the files).
// Each step's wall time, the process's peak memory and the pool's size and
// N50 go to standard error.
//
//   pipelinephases LUMORO-OPTIONS…   (in the directory where the trace files
//                                     trace-NN-STEP.fa should go)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "benchmeasure.h"
#include "control/startup.h"
#include "pipelines/defaultpipeline.h"

using namespace lumoro;

namespace {

int counter = 0;

// Sequences only, one line each: the result writers number the pool, and a
// trace must not change what the run does.
void trace(const std::string& step, const contigpool_t& pool, double seconds) {
  char name[64];
  std::snprintf(name, sizeof name, "trace-%02d-%s.fa", ++counter, step.c_str());
  std::ofstream f(name, std::ios::binary);
  std::vector<std::size_t> lengths;
  std::size_t total = 0;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    std::string_view s = pool[i]->sequence;
    f << ">" << i + 1 << "\n" << s << "\n";
    lengths.push_back(s.size());
    total += s.size();
  }
  std::sort(lengths.rbegin(), lengths.rend());
  std::size_t acc = 0, n50 = 0;
  for (std::size_t l : lengths)
    if ((acc += l) * 2 >= total) {
      n50 = l;
      break;
    }
  std::fprintf(stderr, "%-24s %8.2f s  peak %6ld MB  contigs %7zu  total %9zu  N50 %8zu\n",
               name, seconds, benchmeasure::maxrsskb() / 1024, pool.size(), total, n50);
}

template <class F>
F timedstep(const std::string& step, F inner) {
  return [step, inner](auto&&... args) {
    auto t0 = std::chrono::steady_clock::now();
    auto pool = inner(std::forward<decltype(args)>(args)...);
    double s = benchmeasure::seconds(t0);
    trace(step, pool, s);
    return pool;
  };
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  pipelinesteps steps = defaultsteps();
  auto initial = steps.preprocessingcontigpc;
  steps.preprocessingcontigpc = [initial](ReadPool& reads, arena<nodeslot>& slots,
                                          arena<scontig>& contigs) {
    auto t0 = std::chrono::steady_clock::now();
    contigset set = initial(reads, slots, contigs);
    double s = benchmeasure::seconds(t0);
    trace("initial", set.contigpool, s);
    return set;
  };
  steps.assemblecontig1 = timedstep("assemblecontig1", steps.assemblecontig1);
  steps.materead = timedstep("materead", steps.materead);
  steps.removerepeat = timedstep("removerepeat", steps.removerepeat);
  steps.relink = timedstep("relink", steps.relink);
  steps.postprocessingcontig = timedstep("postprocessingcontig", steps.postprocessingcontig);
  steps.matepair = timedstep("matepair", steps.matepair);
  steps.matepair_p = timedstep("matepair_p", steps.matepair_p);
  DriverTable drivers;
  drivers[4] = [&steps](const Value& infile1, const Value& infile2) {
    fdenovoassembly(infile1, infile2, steps);
  };
  auto t0 = std::chrono::steady_clock::now();
  int status = lumoromain(args, drivers);
  std::fprintf(stderr, "whole run %.2f s, peak %ld MB, status %d\n",
               benchmeasure::seconds(t0), benchmeasure::maxrsskb() / 1024, status);
  return status;
}
