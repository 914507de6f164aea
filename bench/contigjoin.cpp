// Joining a long chain of contigs into one through the extension protocol.
// Prints the time of each run and the cost per join; a linear extension
// shows about the same cost per join at every chain length.
//
//   contigjoin [N ...]   (default: 25000 50000 100000 contigs of 100 letters)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "benchmain.h"
#include "control/parameters.h"
#include "records/arena.h"
#include "records/reverse.h"
#include "records/scontig.h"

using namespace lumoro;

namespace {

constexpr std::size_t kLength = 100;

struct Chain {
  arena<nodeslot> slots;
  arena<scontig> contigs;
  std::vector<scontig*> pieces;
  std::string genome;
};

// N contigs of 100 letters, each overlapping the next by k_mer - 1 letters;
// every third one stored reverse-complemented, linked as the reciprocity
// rule requires.
std::unique_ptr<Chain> makechain(std::size_t n, std::mt19937& rng) {
  auto c = std::make_unique<Chain>();
  const std::size_t k = static_cast<std::size_t>(params().k_mer);
  const std::size_t step = kLength - (k - 1);
  c->genome.resize(kLength + (n - 1) * step);
  for (char& ch : c->genome) ch = "ACGT"[rng() % 4];
  std::vector<bool> fwd(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The last one stored forward, so that growing from it always prepends
    // to its node list.
    fwd[i] = i % 3 != 1 || i + 1 == n;
    std::string s = c->genome.substr(i * step, kLength);
    if (!fwd[i]) s = getreverse(s);
    auto list = std::make_shared<slotlist>();
    for (std::size_t j = 0; j + k <= kLength; ++j) {
      nodeslot* slot = c->slots.make();
      slot->weight = 1;
      list->push_back(slot);
    }
    c->pieces.push_back(c->contigs.make(list, std::move(s)));
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    scontig* a = c->pieces[i];
    scontig* b = c->pieces[i + 1];
    const bool flag = fwd[i] == fwd[i + 1];
    // a's genome end is its stored end when stored forward.
    auto& aside = fwd[i] ? a->next : a->pre;
    auto& aflags = fwd[i] ? a->nextdirection : a->predirection;
    aside.push_back(b);
    aflags.push_back(flag);
    const bool bpre = fwd[i + 1];  // b's genome start is its stored start
    auto& bside = bpre ? b->pre : b->next;
    auto& bflags = bpre ? b->predirection : b->nextdirection;
    bside.push_back(a);
    bflags.push_back(flag);
  }
  return c;
}

// Grows `c` through the whole chain on one side; returns the number of joins.
std::size_t grow(scontig* c, bool atnext) {
  std::size_t joins = 0;
  scontig* current = c;
  bool f = true;
  for (;;) {
    auto r = atnext ? c->extendnext(current, f, 1) : c->extendpre(current, f, 1);
    if (!r) break;
    r->first->fresh = false;
    current = r->first;
    f = r->second;
    ++joins;
  }
  return joins;
}

}  // namespace

static int run(int argc, char** argv) {
  params().reset();
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(benchmain::countarg(argv[i], "a chain length", 1));
  if (sizes.empty()) sizes = {25000, 50000, 100000};
  std::mt19937 rng(11);
  std::printf("k_mer %lld, contigs of %zu letters\n", static_cast<long long>(params().k_mer), kLength);
  std::printf("%-10s %-6s %-6s %10s %12s %14s %s\n", "contigs", "from", "side", "joins", "seconds",
              "ns per join", "check");
  for (std::size_t n : sizes) {
    // From the first contig along its end side, and from the last along its
    // start side (every join prepends to the growing contig).
    for (bool fromfirst : {true, false}) {
      auto chain = makechain(n, rng);
      scontig* c = fromfirst ? chain->pieces.front() : chain->pieces.back();
      const bool atnext = fromfirst;
      const auto t0 = std::chrono::steady_clock::now();
      const std::size_t joins = grow(c, atnext);
      const auto t1 = std::chrono::steady_clock::now();
      const double secs = std::chrono::duration<double>(t1 - t0).count();
      const bool ok = c->sequence == chain->genome &&
                      c->nodelist->size() == chain->genome.size() + 1 - static_cast<std::size_t>(params().k_mer);
      std::printf("%-10zu %-6s %-6s %10zu %12.4f %14.1f %s\n", n, fromfirst ? "first" : "last",
                  atnext ? "end" : "start", joins, secs,
                  joins ? secs * 1e9 / static_cast<double>(joins) : 0.0, ok ? "ok" : "WRONG");
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  return benchmain::guarded("contigjoin", [&] { return run(argc, argv); });
}
