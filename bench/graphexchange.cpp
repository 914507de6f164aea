// Reuse path of the initial-contig exchange on synthetic files: how long the
// program takes to turn files 2 to 5 of N reads into contigs, node slots and
// read ends, and how much memory it holds then.
//   graphexchange [reads (default 10000000)] [directory (default /tmp)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "benchmain.h"
#include "benchmeasure.h"
#include "control/output.h"
#include "control/parameters.h"
#include "graph/initialcontigs.h"

using namespace lumoro;

namespace {

using benchmeasure::maxrsskb;

// Writes synthetic exchange files (contigs, per-slot weights, read ends, links and two empty
// files) into a scratch directory. It then times preprocessingcontigpc reading them back against a
// pool of empty reads, and reports the counts it built and the peak memory before and after
// parsing. writeall ends the process with status 1 if any open, write or close fails. The scratch
// directory is removed at the end.
void writeall(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

static int run(int argc, char** argv) {
  const std::size_t reads = argc > 1 ? benchmain::countarg(argv[1], "READS", 1) : 10'000'000;
  const std::string dir = (argc > 2 ? std::string(argv[2]) : std::string("/tmp")) + "/lumoro-graphexchange/";
  std::filesystem::create_directories(dir);
  Parameters& p = params();
  p.outdir = dir;
  p.infile1 = dir + "r1.fq";
  p.infile2 = dir + "r2.fq";
  // This runs after outdir and both input names are set, and the six paths it returns are indexed
  // 0 to 5 below.
  const auto files = contigexchangefiles();

  // One contig of 1000 letters per 2000 reads (a 5 Mb genome for ten
  // million reads), chained by links.
  std::mt19937_64 rng(1);
  const std::size_t ncontigs = reads / 2000 + 1;
  const std::size_t len = 1000;
  // This is the number of k-mer slots per contig: with k_mer 40, 1000 + 1 - 40 = 961.
  const std::size_t perslots = len + 1 - static_cast<std::size_t>(p.k_mer);
  std::string contigs, weights, ends, links;
  contigs.reserve(ncontigs * (len + 1));
  for (std::size_t c = 0; c < ncontigs; ++c) {
    for (std::size_t i = 0; i < len; ++i) contigs += "ACGT"[rng() & 3];
    contigs += '\n';
    for (std::size_t i = 0; i < perslots; ++i) weights += std::to_string(1 + rng() % 30) + ",";
    // Each links line is the predecessor and its count, a tab, then the successor and its count.
    // With three contigs, contig 0 writes "\t\t1,\t1,\n" and contig 2 writes "1,\t1,\t\t\n".
    links += c > 0 ? std::to_string(c - 1) + ",\t1," : "\t";
    links += c + 1 < ncontigs ? "\t" + std::to_string(c + 1) + ",\t1,\n" : "\t\t\n";
  }
  const std::size_t nslots = ncontigs * perslots;
  ends.reserve(reads * 2 * 9);
  // Each read has two ends, and each names a random slot index below nslots.
  for (std::size_t r = 0; r < 2 * reads; ++r) ends += std::to_string(rng() % nslots) + ",";
  writeall(files[0], "");
  writeall(files[1], contigs);
  writeall(files[2], weights);
  writeall(files[3], ends);
  writeall(files[4], links);
  writeall(files[5], "");
  std::printf("file 4: %zu bytes, file 3: %zu bytes\n", ends.size(), weights.size());
  // Swapping with an empty string releases the capacity, which clear would keep.
  std::string().swap(contigs);
  std::string().swap(weights);
  std::string().swap(ends);
  std::string().swap(links);

  ReadPool pool;
  pool.reserve(reads);
  for (std::size_t r = 0; r < reads; ++r) pool.push_back("");
  const long before = maxrsskb();

  auto t0 = std::chrono::steady_clock::now();
  arena<nodeslot> slots;
  arena<scontig> contigarena;
  contigset set = preprocessingcontigpc(pool, slots, contigarena);
  auto t1 = std::chrono::steady_clock::now();
  std::printf("reads %zu contigs %zu slots %zu read ends %zu\n", reads, set.contigpool.size(),
              set.nodepool.size(), set.matepool.size());
  std::printf("parse %.2f s, peak resident %ld MB (before parsing %ld MB)\n",
              std::chrono::duration<double>(t1 - t0).count(), maxrsskb() / 1024, before / 1024);
  // The whole scratch directory goes, including all six exchange files.
  std::filesystem::remove_all(dir);
  return 0;
}

int main(int argc, char** argv) {
  return benchmain::guarded("graphexchange", [&] { return run(argc, argv); });
}
