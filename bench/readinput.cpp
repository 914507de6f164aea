// Reading speed and read-pool size of the FASTQ pair reader.
//
//   readinput [FILE_1.fq FILE_2.fq] [k]
//
// Defaults to the 5 Mb data set of bench/make-datasets.sh --large, run from
// the top of the repository (datasets/kleb5m/frag_1.fq and frag_2.fq), with
// k = 40. Each file is read once beforehand so that the page cache holds it
// and the figure is the reader's, not the disk's; the best of three timed
// runs is reported.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "benchmain.h"
#include "control/output.h"
#include "control/parameters.h"
#include "input/basereaders.h"

namespace {

std::uint64_t filesize(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
  return static_cast<std::uint64_t>(st.st_size);
}

void warm(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return;
  static char buf[1 << 20];
  while (std::fread(buf, 1, sizeof buf, f) > 0) {
  }
  std::fclose(f);
}

}  // namespace

static int run(int argc, char** argv) {
  std::string f1 = "datasets/kleb5m/frag_1.fq";
  std::string f2 = "datasets/kleb5m/frag_2.fq";
  if (argc >= 3) {
    f1 = argv[1];
    f2 = argv[2];
  }
  lumoro::params().reset();
  if (argc >= 4)
    lumoro::params().k_mer = static_cast<std::int64_t>(benchmain::countarg(argv[3], "K", 1));
  warm(f1);
  warm(f2);
  const double megabytes = static_cast<double>(filesize(f1) + filesize(f2)) / 1e6;

  double best = 1e300;
  std::size_t reads = 0;
  std::size_t letters = 0;
  std::size_t footprint = 0;
  for (int run = 0; run < 3; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    lumoro::ReadPool pool = lumoro::readfqpair(f1, f2);
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    reads = pool.size();
    letters = pool.letters();
    footprint = pool.footprint();
  }
  double bestsingle = 1e300;
  for (int run = 0; run < 3; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    const lumoro::ReadPool pool = lumoro::readfqfile(f1);
    const auto t1 = std::chrono::steady_clock::now();
    bestsingle = std::min(bestsingle, std::chrono::duration<double>(t1 - t0).count());
  }
  std::printf("files: %s + %s (%.1f MB)\n", f1.c_str(), f2.c_str(), megabytes);
  std::printf("reads kept: %zu, read letters: %.1f MB\n", reads, static_cast<double>(letters) / 1e6);
  std::printf("speed: %.0f MB/s of file on one core (best of 3: %.3f s)\n", megabytes / best, best);
  std::printf("single file %s: %.0f MB/s\n", f1.c_str(),
              static_cast<double>(filesize(f1)) / 1e6 / bestsingle);
  std::printf("pool: %.1f MB held, %.3f x the read letters\n", static_cast<double>(footprint) / 1e6,
              letters ? static_cast<double>(footprint) / static_cast<double>(letters) : 0.0);
  return 0;
}

int main(int argc, char** argv) {
  return benchmain::guarded("readinput", [&] { return run(argc, argv); });
}
