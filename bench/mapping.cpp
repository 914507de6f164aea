// End mapping through the companion library: first the end k-mers of every
// contig (both ends), then the end k-mers of read pieces (pieces of 100
// letters, cut as the self-mate tool's first stage cuts), each mapped in one
// pass and reduced to hit pairs, as the self-map and self-mate tools do.
// Prints wall time and peak memory of each mapping.
//   mapping [pieces (default 100000)] [genome letters (default 5000000)]
//     a synthetic genome tiled by contigs of 500 to 4999 letters, the pieces
//     cut from reads of 1000 letters of either strand;
//   mapping PIECES CONTIGS.fasta READS.fq
//     the contigs of a run (its "_contig.fasta"), the pieces cut from the
//     first reads of a read file.
// The exchange files go to a fresh folder lumoro-mapping under /tmp.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "benchmain.h"
#include "benchmeasure.h"
#include "control/output.h"
#include "control/parameters.h"
#include "input/fastareaders.h"
#include "input/inputdriver.h"
#include "mapping/endpairs.h"
#include "mapping/multimap.h"
#include "mapping/readextraction.h"
#include "records/reverse.h"

using namespace lumoro;

namespace {

// Maps the end k-mers of `sequences` onto `targets` and reduces them, then
// prints what it found and what it cost.
template <class Record>
void endmapping(const char* what, const std::vector<contig*>& targets,
                const std::vector<Record*>& sequences) {
  benchmeasure::resetpeak();
  const auto t0 = std::chrono::steady_clock::now();
  arena<snode> queries;
  const auto ends = makeendnodepool(sequences, queries);
  const auto mapped = multimap(targets, ends);
  std::size_t hits = 0, unplaced = 0;
  for (const snode* q : mapped) {
    const auto n = std::get<std::vector<maphit>>(q->contiginfo).size();
    hits += n;
    unplaced += n == 0;
  }
  auto [pairs, owners] = preprocessingmatepseudo(mapped, sequences, queries);
  std::printf("%s: %zu sequences, %zu end queries, %zu hits, %zu ends without a hit, %zu pairs\n",
              what, sequences.size(), ends.size(), hits, unplaced, owners.size());
  std::printf("%s: %.2f s, peak resident %ld MB\n", what, benchmeasure::seconds(t0),
              benchmeasure::statuskb("VmHWM") / 1024);
}

}  // namespace

static int run(int argc, char** argv) {
  const std::size_t npieces = argc > 1 ? benchmain::countarg(argv[1], "PIECES", 1) : 100'000;
  const bool given = argc > 3;
  const std::size_t glen =
      !given && argc > 2 ? benchmain::countarg(argv[2], "GENOME", 10'000) : 5'000'000;
  params().reset();
  std::vector<std::string> contigtexts;
  ReadPool longreads;
  std::mt19937_64 rng(18);
  if (given) {
    contigtexts = readfastafile(argv[2]);
    // Each read of 150 letters gives three pieces.
    longreads = inputreadlist(Value(std::string(argv[3])), Value(),
                              static_cast<std::int64_t>(npieces / 2 + 1));
  } else {
    std::string genome(glen, 'A');
    for (char& c : genome) c = "ACGT"[rng() & 3];
    for (std::size_t at = 0; at < glen;) {
      const std::size_t len = std::min<std::size_t>(500 + rng() % 4500, glen - at);
      contigtexts.push_back(genome.substr(at, len));
      at += len;
    }
    std::vector<std::string> reads;
    for (std::size_t r = 0; r < npieces / 10 + 1; ++r) {
      std::string text = genome.substr(rng() % (glen - 1000), 1000);
      reads.push_back(rng() & 1 ? getreverse(text) : text);
    }
    longreads = ReadPool(reads);
  }

  const std::string dir = "/tmp/lumoro-mapping";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);  // the exchange files lie in the working directory
  // The progress lines go nowhere: only the figures are shown.
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (!sink) throw std::runtime_error("cannot open /dev/null");
  out().attachlog(sink, "/dev/null");

  arena<node> nodes;
  arena<contig> contigs;
  std::vector<contig*> pool;
  std::size_t letters = 0;
  for (auto& text : contigtexts) {
    node* n = nodes.make();
    letters += text.size();
    n->sequence = std::move(text);
    n->weight = 1;
    pool.push_back(contigs.make(n));
  }
  std::printf("%zu contigs of %zu letters in all, k_mer %lld, p_mer %lld\n", pool.size(), letters,
              static_cast<long long>(params().k_mer), static_cast<long long>(params().p_mer));
  endmapping("contig ends", pool, pool);

  arena<sread> reads;
  std::vector<sread*> pieces;
  for (std::size_t r = 0; r < longreads.size() && pieces.size() < npieces; ++r)
    for (sread* p : extractread(longreads[r], 100, params().i_number, reads)) {
      if (pieces.size() == npieces) break;
      pieces.push_back(p);
    }
  endmapping("read pieces", pool, pieces);

  out().detachlog();
  std::fclose(sink);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}

int main(int argc, char** argv) {
  return benchmain::guarded("mapping", [&] { return run(argc, argv); });
}
