// Cost of overlap linking and of one multi-distance linking pass on a large
// pool whose contig ends share strings.
//
//   overlaplinking [CONTIGS] [GENOME_LENGTH] [REPEAT_COPIES] [REPEAT_LENGTH]
//
// Defaults: 200,000 contigs cut from a 5 Mb random genome that holds 500
// copies of a 30-letter repeat, k_mer 40, m_mer 21 (stages 2 to 19).
// Consecutive contigs overlap by 21 to 39 letters, so every stage of the
// pass links and merges some of them; at each repeat copy one contig ends
// with the repeat and the next one starts with it, so at the overlaps the
// repeat covers every such end meets every such start (copies squared
// links). Half of the contigs are stored reverse-complemented.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchmain.h"
#include "benchmeasure.h"
#include "contigs/linkingpasses.h"
#include "contigs/merging.h"
#include "contigs/overlaplinking.h"
#include "contigs/poolupkeep.h"
#include "control/parameters.h"
#include "records/arena.h"
#include "records/reverse.h"
#include "records/scontig.h"

namespace {

using lumoro::scontig;

using benchmeasure::seconds;

std::size_t countlinks(const std::vector<scontig*>& pool) {
  std::size_t n = 0;
  for (auto* c : pool) n += c->pre.size() + c->next.size();
  return n;
}

struct Pool {
  lumoro::arena<lumoro::nodeslot> slots;
  lumoro::arena<scontig> contigs;
  std::vector<scontig*> list;
};

std::unique_ptr<Pool> makepool(const std::vector<std::string>& fragments) {
  auto pool = std::make_unique<Pool>();
  const std::int64_t k = lumoro::params().k_mer;
  for (const auto& s : fragments) {
    auto nl = std::make_shared<lumoro::slotlist>();
    const std::int64_t n = static_cast<std::int64_t>(s.size()) + 1 - k;
    nl->reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
      auto* slot = pool->slots.make();
      slot->weight = 1;
      nl->push_back(slot);
    }
    pool->list.push_back(pool->contigs.make(nl, s));
  }
  return pool;
}

}  // namespace

static int run(int argc, char** argv) {
  const std::size_t wanted = argc > 1 ? benchmain::countarg(argv[1], "CONTIGS", 1) : 200000;
  const std::size_t genomelength =
      argc > 2 ? benchmain::countarg(argv[2], "GENOME_LENGTH", 1) : 5000000;
  const std::size_t copies = argc > 3 ? benchmain::countarg(argv[3], "REPEAT_COPIES") : 500;
  const std::size_t repeatlength = argc > 4 ? benchmain::countarg(argv[4], "REPEAT_LENGTH") : 30;

  lumoro::params().reset();
  lumoro::params().builddlist();
  const std::int64_t k = lumoro::params().k_mer;  // 40
  const std::int64_t mmer = k / 2 + 1;            // 21
  // Each copy lands at most 999 letters past its even share of the genome.
  const auto room = static_cast<std::size_t>(4 * k);
  if (genomelength < room ||
      (copies > 0 && copies * (genomelength / (copies + 1)) + 999 + repeatlength > genomelength))
    throw std::invalid_argument("a genome of " + std::to_string(genomelength) +
                                " letters cannot hold " + std::to_string(copies) + " copies of " +
                                std::to_string(repeatlength) +
                                " letters spread along it (nor be shorter than " +
                                std::to_string(room) + ")");

  std::mt19937_64 rng(20261212);
  std::string genome(genomelength, 'A');
  for (auto& ch : genome) ch = "ACGT"[rng() % 4];
  std::string repeat(repeatlength, 'A');
  for (auto& ch : repeat) ch = "ACGT"[rng() % 4];
  std::vector<std::size_t> repeatat;
  for (std::size_t i = 0; i < copies; ++i) {
    std::size_t at = (i + 1) * (genomelength / (copies + 1)) + rng() % 1000;
    genome.replace(at, repeatlength, repeat);
    repeatat.push_back(at);
  }

  // Strides chosen so that the fragments number about `wanted`.
  const double stride = static_cast<double>(genomelength) / static_cast<double>(wanted);
  const std::size_t minstride = static_cast<std::size_t>(std::max(1.0, stride * 0.6));
  const std::size_t spread = static_cast<std::size_t>(stride * 0.8) + 1;
  std::vector<std::string> fragments;
  std::size_t start = 0, nextrepeat = 0;
  while (start < genome.size()) {
    const std::size_t overlap = static_cast<std::size_t>(mmer) + rng() % static_cast<std::size_t>(k - mmer);
    std::size_t end = start + std::max<std::size_t>(static_cast<std::size_t>(k),
                                                    overlap + minstride + rng() % spread);
    std::size_t nextstart = end - overlap;
    while (nextrepeat < repeatat.size() && repeatat[nextrepeat] + repeatlength <= start + k)
      ++nextrepeat;
    if (nextrepeat < repeatat.size() && repeatat[nextrepeat] + repeatlength <= end + 2 * stride) {
      // This fragment ends with the repeat copy and the next starts with it.
      end = repeatat[nextrepeat] + repeatlength;
      nextstart = repeatat[nextrepeat];
      ++nextrepeat;
    }
    if (end >= genome.size()) {
      fragments.push_back(genome.substr(genome.size() - std::max<std::size_t>(k, genome.size() - start)));
      break;
    }
    fragments.push_back(genome.substr(start, end - start));
    start = nextstart;
  }
  for (std::size_t i = 0; i < fragments.size(); ++i)
    if (rng() % 2) fragments[i] = lumoro::getreverse(fragments[i]);

  std::printf("pool: %zu contigs from a %zu-letter genome, %zu copies of a %zu-letter repeat, "
              "k_mer %lld, overlaps %lld..%lld\n",
              fragments.size(), genomelength, copies, repeatlength, static_cast<long long>(k),
              static_cast<long long>(mmer), static_cast<long long>(k - 1));

  {
    auto pool = makepool(fragments);
    for (std::int64_t d : {std::int64_t{1}, k - static_cast<std::int64_t>(repeatlength), k - mmer}) {
      lumoro::cleancontig(pool->list);
      auto t = std::chrono::steady_clock::now();
      lumoro::linkcontig(pool->list, d);
      std::printf("linkcontig at distance %2lld (overlap %2lld): %8.3f s, %zu link entries\n",
                  static_cast<long long>(d), static_cast<long long>(k - d), seconds(t),
                  countlinks(pool->list));
    }
  }

  {
    // One chain of 100,000 contigs of 100 letters sharing 39 letters, half of
    // them turned about: linked, then merged into one contig.
    std::string chain(100000 * 61 + 39, 'A');
    for (auto& ch : chain) ch = "ACGT"[rng() % 4];
    std::vector<std::string> links;
    for (std::size_t i = 0; i < 100000; ++i) {
      links.push_back(chain.substr(i * 61, 100));
      if (rng() % 2) links.back() = lumoro::getreverse(links.back());
    }
    auto chainpool = makepool(links);
    auto t = std::chrono::steady_clock::now();
    lumoro::linkcontig(chainpool->list, 1);
    const double linking = seconds(t);
    t = std::chrono::steady_clock::now();
    auto merged = lumoro::mergecontig(chainpool->list, 1);
    std::printf("chain of 100000 contigs: linked in %.3f s, merged in %.3f s into %zu contig(s) "
                "of %zu letters\n",
                linking, seconds(t), merged.size(), merged.empty() ? 0 : merged[0]->sequence.size());
  }

  auto pool = makepool(fragments);
  auto t = std::chrono::steady_clock::now();
  auto result = lumoro::multidistancecontig(pool->list, k - mmer);
  const double pass = seconds(t);
  std::size_t longest = 0;
  for (auto* c : result) longest = std::max(longest, c->sequence.size());
  std::printf("multidistancecontig(pool, %lld): %8.3f s, %zu contigs left, longest %zu letters, "
              "%zu link entries\n",
              static_cast<long long>(k - mmer), pass, result.size(), longest, countlinks(result));
  std::printf("peak memory: %ld MB\n", benchmeasure::maxrsskb() / 1024);
  return 0;
}

int main(int argc, char** argv) {
  return benchmain::guarded("overlaplinking", [&] { return run(argc, argv); });
}
