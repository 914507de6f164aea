// Times the kp grouping of builddozerurc and the initial contigs on inputs
// that fill one seed-block bucket or chain into one huge node.
//   kpgrouping [N] [DIR]
// N k-mers per table (default 200000); files go to DIR (default /tmp).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "benchmeasure.h"
#include "dozerur/dozerur.h"

namespace {

using benchmeasure::seconds;

std::string randomtext(std::mt19937_64& rng, std::size_t n) {
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[rng() % 4];
  return s;
}

void writelines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& l : lines) out << l << '\n';
  if (!out) throw std::runtime_error("cannot write " + path);
}

void groupingcase(const char* name, const std::vector<std::string>& kmers, int k, int p,
                  const std::string& dir) {
  const std::string f1 = dir + "/kpgrouping1", f2 = dir + "/kpgrouping2",
                    f3 = dir + "/kpgrouping3", f4 = dir + "/kpgrouping4";
  writelines(f1, kmers);
  auto start = std::chrono::steady_clock::now();
  dozerur::builddozerurc(k, p, std::nullopt, f1, f2, f3, f4);
  double s = seconds(start);
  std::ifstream bounds(f4);
  std::string all((std::istreambuf_iterator<char>(bounds)), std::istreambuf_iterator<char>());
  std::size_t nodes = 0;
  for (char c : all) nodes += c == ',';
  std::printf("builddozerurc %-28s k %d p %d: %zu k-mers, %zu nodes, %.2f s\n", name, k, p,
              kmers.size(), nodes ? nodes - 1 : 0, s);
  for (const auto& f : {f1, f2, f3, f4}) std::filesystem::remove(f);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::size_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200000;
    const std::string dir = argc > 2 ? argv[2] : "/tmp";
    std::mt19937_64 rng(1);
    {
      // Distinct 40-mers sharing their first seed block.
      const std::string seed = randomtext(rng, 20);
      std::unordered_set<std::string> seen;
      std::vector<std::string> v;
      while (v.size() < n) {
        std::string s = seed + randomtext(rng, 20);
        if (seen.insert(s).second) v.push_back(s);
      }
      groupingcase("one shared seed block", v, 40, 1, dir);
      groupingcase("one shared seed block", v, 40, 2, dir);
    }
    {
      // Poly-A 40-mers with up to six substitutions: one node, chained.
      std::unordered_set<std::string> seen;
      std::vector<std::string> v;
      while (v.size() < n) {
        std::string s(40, 'A');
        for (int c = 1 + static_cast<int>(rng() % 6); c > 0; --c) s[rng() % 40] = "ACGT"[rng() % 4];
        if (seen.insert(s).second) v.push_back(s);
      }
      groupingcase("poly-A with errors", v, 40, 1, dir);
      groupingcase("poly-A with errors", v, 40, 2, dir);
    }
    {
      // Reads of a short tandem repeat with errors: the repeated k-mers chain
      // into a few huge nodes that node splitting has to take apart.
      const std::string unit = "ACGTTGCA";
      std::string run;
      while (run.size() < 200) run += unit;
      std::vector<std::string> reads;
      for (std::size_t r = 0; r < n / 2; ++r) {
        std::string s = run.substr(rng() % unit.size(), 100);
        for (char& c : s)
          if (rng() % 50 == 0) c = "ACGT"[rng() % 4];
        reads.push_back(s);
      }
      const std::string f1 = dir + "/kpgroupingreads";
      writelines(f1, reads);
      auto start = std::chrono::steady_clock::now();
      dozerur::preprocessingcontigc(40, 1, std::nullopt, 0.3, 0.04 / 3, f1, f1 + "2", f1 + "3",
                                    f1 + "4", f1 + "5");
      std::printf("preprocessingcontigc tandem repeat reads k 40 p 1: %zu reads, %.2f s\n",
                  reads.size(), seconds(start));
      for (const char* x : {"", "2", "3", "4", "5"}) std::filesystem::remove(f1 + x);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kpgrouping: %s\n", e.what());
    return 1;
  }
  return 0;
}
