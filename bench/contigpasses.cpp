// The contig stage of a paired run on a real data set: initial contigs of one
// library through the companion library, then the contig-set passes
// (assemblecontig1), read-bridge linking (materead) and the final contig pass
// (postprocessingcontig), each with its wall time, the peak memory it adds
// above what was resident before it, and the contig N50 after it.
//
//   contigpasses DATASET_DIR [LIB (default frag)] [WORKDIR (default /tmp/lumoro-contigpasses)]
//
// DATASET_DIR holds LIB_1.fq and LIB_2.fq. The read files are linked into
// WORKDIR, so that the exchange files (written beside the first read file)
// and the contig file stay there; a second run reuses the exchange files.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmeasure.h"
#include "contigs/contigsets.h"
#include "control/output.h"
#include "control/parameters.h"
#include "graph/initialcontigs.h"
#include "input/inputdriver.h"
#include "pairs/readbridge.h"
#include "records/nodepositions.h"

using namespace lumoro;
using namespace benchmeasure;

namespace {

struct Timer {
  std::chrono::steady_clock::time_point t0;
  long rss0;
  Timer() {
    resetpeak();
    rss0 = statuskb("VmRSS");
    t0 = std::chrono::steady_clock::now();
  }
  void report(const char* step, const std::vector<scontig*>& pool) const {
    const double s = seconds(t0);
    std::fprintf(stderr, "%-22s %8.2f s  peak +%6ld MB  %7zu contigs  N50 %lld\n", step, s,
                 (statuskb("VmHWM") - rss0) / 1024, pool.size(), static_cast<long long>(n50(pool)));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: contigpasses DATASET_DIR [LIB] [WORKDIR]\n");
    return 1;
  }
  namespace fs = std::filesystem;
  const fs::path dataset = fs::absolute(argv[1]);
  const std::string lib = argc > 2 ? argv[2] : "frag";
  const fs::path work = argc > 3 ? fs::path(argv[3]) : fs::path("/tmp/lumoro-contigpasses");
  fs::create_directories(work);
  for (const char* end : {"_1.fq", "_2.fq"}) {
    const fs::path link = work / (lib + end);
    if (!fs::exists(link)) fs::create_symlink(dataset / (lib + end), link);
  }

  Parameters& p = params();
  p.reset();
  p.builddlist();
  p.infile1 = (work / (lib + "_1.fq")).string();
  p.infile2 = (work / (lib + "_2.fq")).string();
  p.outdir = work.string() + "/";
  p.outname = (work / "out").string();
  std::FILE* log = std::tmpfile();
  out().attachlog(log, "bench log");

  auto t0 = std::chrono::steady_clock::now();
  ReadPool readpool = inputreadlist(p.infile1, p.infile2);
  arena<nodeslot> slots;
  arena<scontig> contigs;
  contigset set = preprocessingcontigpc(readpool, slots, contigs);
  // The driver's derived settings, as a paired run makes them.
  const std::int64_t k = p.k_mer;
  p.m_mer = k / 2 + 1;
  p.i_mer = k / (p.p_mer + 1);
  std::int64_t positions = 0;
  for (std::string_view r : readpool) positions += static_cast<std::int64_t>(r.size()) - k + 1;
  const auto nodes = static_cast<std::int64_t>(set.nodepool.size());
  p.idealnumber = nodes ? (positions + nodes - 1) / nodes : 5;
  ssetnodeinfo(set.contigpool);
  std::fprintf(stderr, "%zu reads, %zu initial contigs (N50 %lld), %lld node slots, idealnumber %s: %.1f s\n",
               readpool.size(), set.contigpool.size(), static_cast<long long>(n50(set.contigpool)),
               static_cast<long long>(nodes), totext(p.idealnumber).c_str(),
               seconds(t0));
  std::fprintf(stderr, "resident before the passes: %ld MB\n", statuskb("VmRSS") / 1024);

  std::vector<scontig*> pool;
  {
    Timer t;
    pool = assemblecontig1(set.contigpool, set.matepool);
    t.report("assemblecontig1", pool);
  }
  {
    Timer t;
    pool = materead(pool, set.matepool, readpool);
    t.report("materead", pool);
  }
  {
    Timer t;
    pool = postprocessingcontig(pool);
    t.report("postprocessingcontig", pool);
  }
  out().detachlog();
  std::fclose(log);
  return 0;
}
