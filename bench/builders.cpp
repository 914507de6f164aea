// The neighbour-linked chain builder on a real k-mer graph: reads, their
// k-mer table (sbuilddozerur), the kp-graph nodes built in the program
// (builddozerur), then npreprocessingcontig, which splits the nodes and
// chains them through the reads. Reports each step's time, the builder's
// peak memory, and its time per unit of work (nodes plus read k-mer
// positions), which stays flat from a quarter of the reads to all of them
// when the chaining is linear.
//
//   builders [FILE_1 [FILE_2 [K [P]]]]
//
// Defaults: the lambda pair under examples/lambda (run from the repository's
// top folder), K 40, P 1. FILE_2 "-" reads FILE_1 alone.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmain.h"
#include "benchmeasure.h"
#include "builders/neighbourchains.h"
#include "control/output.h"
#include "control/parameters.h"
#include "graph/kmertable.h"
#include "graph/kpbuilders.h"
#include "input/inputdriver.h"

using namespace lumoro;

namespace {

struct figures {
  std::size_t reads = 0, positions = 0, kmers = 0, nodes = 0, contigs = 0, chained = 0;
  double tkmers = 0, tnodes = 0, tbuilder = 0;
  long peakkb = 0;
};

figures runon(const std::vector<lumoro::read*>& all, std::size_t count) {
  figures f;
  std::vector<lumoro::read*> readpool(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
  for (lumoro::read* r : readpool) {
    r->kmerlist.assign(r->kmerlist.size(), nullptr);
    f.positions += r->kl > 0 ? static_cast<std::size_t>(r->kl) : 0;
  }
  f.reads = readpool.size();
  Parameters& p = params();

  arena<kmer> kmers;
  auto t0 = std::chrono::steady_clock::now();
  const std::vector<kmer*> kmerpool = sbuilddozerur(readpool, kmers);
  f.tkmers = benchmeasure::seconds(t0);
  f.kmers = kmerpool.size();

  arena<node> nodes;
  t0 = std::chrono::steady_clock::now();
  const std::vector<node*> nodepool = builddozerur(kmerpool, nodes);
  f.tnodes = benchmeasure::seconds(t0);
  f.nodes = nodepool.size();
  // The k-mer object pipeline's estimate: k-mer positions per node, rounded up.
  p.idealnumber = static_cast<long long>(
      std::ceil(static_cast<double>(f.positions) / static_cast<double>(std::max<std::size_t>(f.nodes, 1))));

  arena<contig> contigs;
  benchmeasure::resetpeak();
  t0 = std::chrono::steady_clock::now();
  const std::vector<contig*> pool = npreprocessingcontig(nodepool, nodes, contigs);
  f.tbuilder = benchmeasure::seconds(t0);
  f.peakkb = benchmeasure::statuskb("VmHWM");
  f.contigs = pool.size();
  for (const contig* c : pool) f.chained += c->nodelist->size() > 1;
  return f;
}

}  // namespace

static int run(int argc, char** argv) {
  const std::string f1 = argc > 1 ? argv[1] : "examples/lambda/lambda_1.fq";
  const std::string f2 = argc > 2 ? argv[2] : (argc > 1 ? "-" : "examples/lambda/lambda_2.fq");
  Parameters& p = params();
  p.reset();
  if (argc > 3) p.k_mer = static_cast<std::int64_t>(benchmain::countarg(argv[3], "K", 2));
  if (argc > 4) p.p_mer = static_cast<std::int64_t>(benchmain::countarg(argv[4], "P", 0));
  p.i_mer = static_cast<long long>(p.k_mer / (p.p_mer + 1));
  p.builddlist();
  for (const std::string& f : {f1, f2})
    if (f != "-" && !std::filesystem::is_regular_file(f))
      throw std::runtime_error("no read file " + f + " (run from the repository's top folder, or name the files)");
  // The builder's own lines go to a discarded log, the figures to stdout.
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (sink == nullptr) throw std::runtime_error("cannot open /dev/null");
  out().attachlog(sink, "/dev/null");

  arena<lumoro::read> readarena;
  const auto t0 = std::chrono::steady_clock::now();
  const std::vector<lumoro::read*> all = f2 == "-" ? inputread(readarena, Value(f1)) : inputread(readarena, Value(f1), Value(f2));
  std::printf("reads: %zu from %s%s%s in %.2f s; k %lld p %lld\n", all.size(), f1.c_str(), f2 == "-" ? "" : " + ",
              f2 == "-" ? "" : f2.c_str(), benchmeasure::seconds(t0), static_cast<long long>(p.k_mer),
              static_cast<long long>(p.p_mer));
  std::printf("%8s %10s %10s %9s %9s %8s %8s %9s %8s %9s %11s\n", "reads", "positions", "k-mers", "nodes", "contigs",
              "chains", "table s", "nodes s", "build s", "peak MB", "ns per unit");
  for (std::size_t part : {4u, 2u, 1u}) {
    const figures f = runon(all, all.size() / part);
    const double units = static_cast<double>(f.nodes + f.positions);
    std::printf("%8zu %10zu %10zu %9zu %9zu %8zu %8.2f %9.2f %8.2f %9.1f %11.1f\n", f.reads, f.positions, f.kmers,
                f.nodes, f.contigs, f.chained, f.tkmers, f.tnodes, f.tbuilder,
                static_cast<double>(f.peakkb) / 1024.0, units > 0 ? f.tbuilder * 1e9 / units : 0.0);
  }
  std::fclose(out().detachlog());
  return 0;
}

int main(int argc, char** argv) {
  return benchmain::guarded("builders", [&] { return run(argc, argv); });
}
