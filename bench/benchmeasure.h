#pragma once
// What the benchmarks that time a stage and its memory share: readings of
// this process's own status (Linux /proc), its peak memory, wall time since a
// moment, and the N50 of a contig pool.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "records/scontig.h"

namespace benchmeasure {

// The number in kB behind `key` ("VmRSS", "VmHWM", ...) in
// /proc/self/status; -1 where there is none.
inline long statuskb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string k = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(k, 0) == 0) return std::strtol(line.c_str() + k.size(), nullptr, 10);
  return -1;
}

// Starts a new peak: the kernel resets VmHWM to the current RSS.
inline void resetpeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

// The peak resident memory of the whole run so far, in kB; unlike VmHWM
// it is never reset.
inline long maxrsskb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

inline double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The length of the contig at which the running total of lengths, shortest
// first, first exceeds half of the whole; 0 for an empty pool. Cost: one
// sort of the lengths.
inline std::int64_t n50(const std::vector<lumoro::scontig*>& pool) {
  std::vector<std::int64_t> l;
  std::int64_t total = 0;
  for (auto* c : pool) {
    l.push_back(static_cast<std::int64_t>(c->sequence.size()));
    total += l.back();
  }
  std::sort(l.begin(), l.end());
  std::int64_t run = 0;
  for (auto x : l) {
    run += x;
    if (run > total / 2) return x;
  }
  return 0;
}

}  // namespace benchmeasure
