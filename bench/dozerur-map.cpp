// The library's mapping operations on a contig set: the first and last k-mer
// of every contig and of read pieces (copies of the genome with substitution
// errors, on either strand) mapped back onto the contigs, timed, with the
// process's peak memory. The contigs are cut from a generated genome that
// holds repeats, or read from a file (one sequence per line, or FASTA).
//   dozerur-map [GENOME_LETTERS (default 5000000) | CONTIG_FILE] [PIECES (default 100000)]
//               [K (default 40)] [P (default 1)] [DIRECTORY (default /tmp)]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "benchmain.h"
#include "benchmeasure.h"
#include "dozerur/dozerur.h"

namespace {

namespace fs = std::filesystem;

void writeall(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
    throw std::runtime_error("cannot write " + path);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Commas in a number list: one per number.
std::size_t items(const std::string& path) {
  std::size_t n = 0;
  for (char c : slurp(path)) n += c == ',';
  return n;
}

// A random genome in which 200 stretches of 300 to 3000 letters come back
// two to five times, cut into contigs of 500 to 20000 letters.
std::vector<std::string> generated(std::size_t letters, std::mt19937_64& rng) {
  std::string genome(letters, 'A');
  for (char& c : genome) c = "ACGT"[rng() & 3];
  for (int r = 0; r < 200 && letters > 10000; ++r) {
    const std::size_t len = 300 + rng() % 2700, from = rng() % (letters - len);
    const std::string repeat = genome.substr(from, len);
    for (int copies = 1 + static_cast<int>(rng() % 4); copies > 0; --copies)
      genome.replace(rng() % (letters - len), len, repeat);
  }
  std::vector<std::string> contigs;
  for (std::size_t at = 0; at < letters;) {
    const std::size_t len = std::min<std::size_t>(letters - at, 500 + rng() % 19500);
    contigs.push_back(genome.substr(at, len));
    at += len;
  }
  return contigs;
}

std::vector<std::string> fromfile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> contigs;
  std::string line;
  bool fasta = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '>') {
      fasta = true;
      contigs.emplace_back();
    } else if (fasta && !contigs.empty()) {
      contigs.back() += line;
    } else if (!line.empty()) {
      contigs.push_back(line);
    }
  }
  return contigs;
}

std::string reversecomplement(const std::string& s) {
  std::string r(s.rbegin(), s.rend());
  for (char& c : r) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : c == 'T' ? 'A' : c;
  return r;
}

}  // namespace

static int run(int argc, char** argv) {
  const std::string source = argc > 1 ? argv[1] : "5000000";
  const std::size_t pieces = argc > 2 ? benchmain::countarg(argv[2], "PIECES") : 100000;
  const auto k = static_cast<std::int64_t>(argc > 3 ? benchmain::countarg(argv[3], "K", 1) : 40);
  const auto p = static_cast<std::int64_t>(argc > 4 ? benchmain::countarg(argv[4], "P") : 1);
  const fs::path dir = fs::path(argc > 5 ? argv[5] : "/tmp") / "lumoro-dozerur-map";
  fs::create_directories(dir);

  std::mt19937_64 rng(15);
  const std::vector<std::string> contigs = fs::exists(source)
                                               ? fromfile(source)
                                               : generated(benchmain::countarg(source, "GENOME_LETTERS", 1), rng);
  std::size_t letters = 0;
  std::string targets, queries;
  for (const auto& c : contigs) {
    letters += c.size();
    targets += c + "\n";
  }
  auto ends = [&](const std::string& s) {
    const std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(k));
    queries += s.substr(0, n) + "\n" + s.substr(s.size() - n) + "\n";
  };
  for (const auto& c : contigs) ends(c);
  // Read pieces of 300 letters with one substitution in a hundred.
  std::vector<std::size_t> big;
  for (std::size_t c = 0; c < contigs.size(); ++c)
    if (contigs[c].size() >= 300) big.push_back(c);
  for (std::size_t r = 0; r < pieces && !big.empty(); ++r) {
    const std::string& c = contigs[big[rng() % big.size()]];
    std::string piece = c.substr(rng() % (c.size() - 299), 300);
    for (char& x : piece)
      if (rng() % 100 == 0) x = "ACGT"[rng() & 3];
    ends(rng() & 1 ? reversecomplement(piece) : piece);
  }
  const std::size_t nqueries = 2 * contigs.size() + 2 * (big.empty() ? 0 : pieces);
  std::vector<std::string> f;
  for (int n = 1; n <= 6; ++n) f.push_back((dir / ("systemfilec" + std::to_string(n) + "bench")).string());
  writeall(f[0], targets);
  writeall(f[1], queries);
  std::string().swap(targets);
  std::string().swap(queries);
  std::printf("contigs %zu letters %zu queries %zu k %lld p %lld\n", contigs.size(), letters, nqueries,
              static_cast<long long>(k), static_cast<long long>(p));
  std::fflush(stdout);

  struct {
    const char* name;
    void (*op)(std::int64_t, std::int64_t, dozerur::optint, const std::string&, const std::string&,
               const std::string&, const std::string&, const std::string&, const std::string&,
               dozerur::complementmode);
  } ops[] = {{"mapdozerurc", dozerur::mapdozerurc}, {"aligndozerurc", dozerur::aligndozerurc}};
  for (const auto& o : ops) {
    benchmeasure::resetpeak();
    const auto start = std::chrono::steady_clock::now();
    o.op(k, p, std::nullopt, f[0], f[1], f[2], f[3], f[4], f[5], dozerur::complementmode::base);
    const double wall = benchmeasure::seconds(start);
    std::printf("%s wall_s=%.2f peak_rss_mb=%.1f hits=%zu\n", o.name, wall,
                static_cast<double>(benchmeasure::statuskb("VmHWM")) / 1024.0, items(f[2]));
    std::fflush(stdout);
  }
  for (const auto& name : f) fs::remove(name);
  return 0;
}

int main(int argc, char** argv) {
  return benchmain::guarded("dozerur-map", [&] { return run(argc, argv); });
}
