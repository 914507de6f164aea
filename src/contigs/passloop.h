#pragma once
// The loop every repeated pool cleaner runs: one pass after another until a
// pass no longer lowers the number of contigs.
//
// repeatwhilefalling(pool, pass) replaces `pool` with pass(pool) at least
// once, and again as long as the last pass left fewer contigs than it was
// given. A pass sees the pool as it stands (its size is the count before the
// pass) and returns the new pool; it may change the records in place. The
// result is the number of passes that lowered the count (the final pass,
// which did not, is not counted); the caller logs it with its own word.
// repeatandlog runs the loop over a copy of the pool and logs that number
// after `word` itself.
//
// keepandprune(pool, keep) is the pass of the cleaners that only drop
// contigs: the contigs `keep` holds to, in pool order, pruned
// (poolupkeep.h).
//
// Cost: the passes' own cost; the loop adds nothing per contig. A pass that
// only ever keeps or merges contigs ends the loop after at most n + 1 passes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "contigs/poolupkeep.h"
#include "control/output.h"

namespace lumoro {

template <class C, class Pass>
std::int64_t repeatwhilefalling(std::vector<C*>& pool, Pass pass) {
  std::int64_t lowering = -1;
  std::size_t after = pool.size();
  std::size_t before = after + 1;
  while (after < before) {
    ++lowering;
    before = after;
    pool = pass(static_cast<const std::vector<C*>&>(pool));
    after = pool.size();
  }
  return lowering;
}

template <class C, class Pass>
std::vector<C*> repeatandlog(const std::vector<C*>& contigpool, const char* word, Pass pass) {
  std::vector<C*> pool = contigpool;
  const std::int64_t i = repeatwhilefalling(pool, pass);
  out().print(word, static_cast<long long>(i));
  return pool;
}

template <class C, class Keep>
std::vector<C*> keepandprune(const std::vector<C*>& pool, Keep keep) {
  std::vector<C*> kept;
  kept.reserve(pool.size());
  for (C* c : pool) {
    if (keep(c)) kept.push_back(c);
  }
  return prunecontig(kept);
}

}  // namespace lumoro
