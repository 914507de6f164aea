// Read-bridge linking and joining on a large synthetic pool: a random genome
// cut into contigs of about 1000 letters with gaps of 0 to 10 letters (and
// some (k_mer - 1)-letter overlaps) between them, every third contig stored
// reverse-complemented, and reads of 100 letters from both strands at the
// given coverage. Times the three stages (observations, selection, joining)
// and reports the peak memory each adds; a linear step shows the same cost
// per read at every genome size.
//
//   readbridge [genome letters (default 5000000)] [coverage (default 50)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchmeasure.h"
#include "control/output.h"
#include "control/parameters.h"
#include "pairs/joining.h"
#include "pairs/readbridge.h"
#include "records/arena.h"
#include "records/reverse.h"
#include "records/scontig.h"

using namespace lumoro;
using namespace benchmeasure;

int main(int argc, char** argv) {
  const std::size_t glen = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 5'000'000;
  const double coverage = argc > 2 ? std::strtod(argv[2], nullptr) : 50.0;
  Parameters& p = params();
  p.reset();
  p.builddlist();
  const std::size_t k = static_cast<std::size_t>(p.k_mer);
  const std::size_t readlen = 100;
  // The joiner's "insert" lines go to a scratch log, as in a run.
  std::FILE* sink = std::tmpfile();
  out().attachlog(sink, "scratch log");

  std::mt19937_64 rng(11);
  std::string genome(glen, 'A');
  for (char& c : genome) c = "ACGT"[rng() & 3];

  // Cut the genome: each contig owns a stretch; between two contigs either a
  // gap of 0 to 10 letters or a (k_mer - 1)-letter overlap.
  arena<nodeslot> slots;
  arena<scontig> contigs;
  std::vector<scontig*> pool;
  std::vector<nodeslot*> slotat(glen, nullptr);  // genome k-mer start -> slot
  std::vector<bool> forward;
  std::size_t at = 0;
  while (at + 600 < glen) {
    std::size_t len = std::min<std::size_t>(800 + rng() % 400, glen - at);
    std::string s = genome.substr(at, len);
    const bool fwd = pool.size() % 3 != 1;
    auto list = std::make_shared<slotlist>();
    std::vector<nodeslot*> mine;
    for (std::size_t j = 0; j + k <= len; ++j) {
      nodeslot* slot = slots.make();
      slot->weight = 1 + static_cast<std::int64_t>(rng() % 20);
      mine.push_back(slot);
      if (!slotat[at + j]) slotat[at + j] = slot;
    }
    if (!fwd) {
      s = getreverse(s);
      std::reverse(mine.begin(), mine.end());
    }
    for (auto* x : mine) list->push_back(x);
    pool.push_back(contigs.make(list, std::move(s)));
    forward.push_back(fwd);
    const std::size_t step = rng() % 4 == 0 ? len - (k - 1) : len + rng() % 11;
    at += step;
  }

  // Reads from both strands; each names the slots of its end k-mers.
  ReadPool reads;
  nodepool_t matepool;
  const std::size_t nreads = static_cast<std::size_t>(coverage * static_cast<double>(glen) / readlen);
  reads.reserve(nreads);
  matepool.reserve(2 * nreads);
  for (std::size_t r = 0; r < nreads; ++r) {
    const std::size_t x = rng() % (glen - readlen);
    std::string s = genome.substr(x, readlen);
    nodeslot* first = slotat[x];
    nodeslot* last = slotat[x + readlen - k];
    if (rng() & 1) {
      s = getreverse(s);
      std::swap(first, last);
    }
    reads.push_back(s);
    matepool.push_back(first);
    matepool.push_back(last);
  }
  // Reads whose end k-mers fall in a gap name an empty slot of no contig.
  nodeslot nowhere;
  for (auto*& s : matepool)
    if (!s) s = &nowhere;

  std::printf("genome %zu letters, %zu contigs (N50 %lld), %zu reads of %zu letters, k_mer %zu\n", glen,
              pool.size(), static_cast<long long>(n50(pool)), reads.size(), readlen, k);
  const long base = statuskb("VmRSS");

  resetpeak();
  auto t0 = std::chrono::steady_clock::now();
  readgapstore store(pool);
  collectreadgaps(pool, matepool, reads, store);
  const double tcollect = seconds(t0);
  const long peakcollect = statuskb("VmHWM") - base;
  std::size_t links = 0;
  for (auto* c : pool) links += c->next.size() + c->pre.size();

  t0 = std::chrono::steady_clock::now();
  setmatelink(pool, store);
  const double tselect = seconds(t0);
  store = readgapstore({});
  std::size_t kept = 0;
  for (auto* c : pool) kept += c->next.size() + c->pre.size();

  resetpeak();
  const long before = statuskb("VmRSS");
  t0 = std::chrono::steady_clock::now();
  auto joined = matecontig(pool);
  const double tjoin = seconds(t0);
  const long peakjoin = statuskb("VmHWM") - before;

  std::printf("observations: %.3f s (%.1f ns per read), %zu link ends, peak +%ld MB\n", tcollect,
              1e9 * tcollect / static_cast<double>(reads.size()), links, peakcollect / 1024);
  std::printf("selection:    %.3f s, %zu link ends kept\n", tselect, kept);
  std::printf("joining:      %.3f s, %zu contigs (N50 %lld), peak +%ld MB\n", tjoin, joined.size(),
              static_cast<long long>(n50(joined)), peakjoin / 1024);
  std::printf("materead:     %.3f s in all\n", tcollect + tselect + tjoin);
  out().detachlog();
  std::fclose(sink);
  return 0;
}
