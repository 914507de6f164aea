/*
 * Builds kp-graph nodes through the companion library and exchange files. Each k-mer's letters are
 * written one per line in table order, so a line's position is the number the library's order list
 * uses to name that k-mer. The order list is turned into a reordered pool, with the flag list
 * setting each pooled k-mer's direction in the default pipeline. The bounds list then cuts that
 * pool into nodes. Bad entries end the run with an Error naming the file and line.
 */
#include "graph/kpgraphexchange.h"

#include <functional>
#include <memory>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "graph/exchangefiles.h"
#include "graph/exchangelists.h"

namespace lumoro {

namespace {

template <class Text>
void writekmers(const std::string& path, const std::vector<kmer*>& kmerpool, Text text) {
  // Line i of the file is k-mer i of kmerpool; order entries read back later index this same
  // order.
  linefile file;
  file.open(path, true);
  for (const kmer* k : kmerpool) file.add(text(k));
  file.close();
}

kmer* tablekmer(const std::vector<kmer*>& kmerpool, const numbered& entry, std::size_t position,
                const std::string& path) {
  // An entry must name a k-mer of the table: for a table of 4, values 0 to 3 pass and 4 or -1
  // throw, citing both the entry's place in the list and its line.
  if (entry.value < 0 || entry.value >= static_cast<std::int64_t>(kmerpool.size()))
    throw Error(malformed(path, entry.line,
                          "order entry " + std::to_string(position) + " names k-mer " +
                              std::to_string(entry.value) + ", outside the " +
                              std::to_string(kmerpool.size()) + " k-mers of the table"));
  return kmerpool[static_cast<std::size_t>(entry.value)];
}

// A list read from a library file, given back once the k-mers are in
// order: it is as long as the k-mer table, and the nodes are made next.
void release(std::vector<numbered>& list) { std::vector<numbered>().swap(list); }

// Node j holds the pooled k-mers from bound j up to bound j + 1; a bound
// past the pool ends at the pool's end, and a range that does not ascend
// makes a node with no k-mer.
std::vector<node*> makenodes(const std::vector<kmer*>& pool, const std::vector<numbered>& bounds,
                             const std::string& path, arena<node>& nodes) {
  std::vector<node*> result;
  const auto size = static_cast<std::int64_t>(pool.size());
  // Every bound is checked before any node is made, so a negative bound leaves `nodes` untouched.
  for (const auto& b : bounds)
    if (b.value < 0)
      throw Error(malformed(path, b.line, "negative node bound " + std::to_string(b.value)));
  // n bounds make n - 1 nodes. For bounds 0, 3, 5 over a pool of 4, the nodes hold [0,3) and
  // [3,4).
  for (std::size_t j = 0; j + 1 < bounds.size(); ++j) {
    std::int64_t from = std::min(bounds[j].value, size);
    std::int64_t to = std::min(bounds[j + 1].value, size);
    auto members = std::make_shared<kmerlist_t>();
    if (from < to) members->assign(pool.begin() + from, pool.begin() + to);
    result.push_back(nodes.make(std::move(members)));
  }
  return result;
}

}  // namespace

kmer* rsetattr(kmer* a, std::int64_t b) {
  // Returns the same record so the flag can be set while the pool is filled.
  a->direction = kmer::flag(b);
  return a;
}

std::vector<node*> builddozerurpc(const std::vector<kmer*>& kmerpool, arena<node>& nodes,
                                  const kpgraphexchange& with) {
  const auto files = workingfiles(4);
  writekmers(files[0], kmerpool, [](const kmer* k) { return k->getsequence(); });
  calllogged("start kp graph", "end kp graph", files, [&] {
    const Parameters& p = params();
    with.library(p.k_mer, p.p_mer, optionalint(p.i_mer), files[0], files[1], files[2], files[3],
                 currentmode());
  });
  const std::size_t n = kmerpool.size();
  // Order and flags are read with the table's size, and the bounds without a limit.
  auto order = readnumbers(files[1], n);
  auto flags = readnumbers(files[2], n);
  const auto bounds = readnumbers(files[3]);

  // A short list is an Error; entries past n are not used.
  if (order.size() < n)
    throw Error(malformed(files[1], lastline(order),
                          "the order list holds " + std::to_string(order.size()) + " entries for " +
                              std::to_string(n) + " k-mers"));
  if (flags.size() < n)
    throw Error(malformed(files[2], lastline(flags),
                          "the flag list holds " + std::to_string(flags.size()) + " entries for " +
                              std::to_string(n) + " k-mers"));
  std::vector<kmer*> pool;
  pool.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    pool.push_back(rsetattr(tablekmer(kmerpool, order[i], i, files[1]), flags[i].value));
  release(order);
  release(flags);
  return makenodes(pool, bounds, files[3], nodes);
}

std::vector<node*> builddozerurtranspc(const std::vector<kmer*>& kmerpool, arena<node>& nodes,
                                       const kpgraphexchange& with) {
  const auto files = workingfiles(3);
  // This writes sequence() where the default pipeline writes getsequence(), and it has no flag
  // file.
  writekmers(files[0], kmerpool, [](const kmer* k) { return k->sequence(); });
  calllogged("start kp graph", "end kp graph", files, [&] {
    const Parameters& p = params();
    with.translibrary(p.k_mer, p.p_mer, optionalint(p.i_mer), files[0], files[1], files[2]);
  });
  auto order = readnumbers(files[1]);
  const auto bounds = readnumbers(files[2]);

  std::vector<kmer*> pool;
  // The pool is as long as the order list, whose length is not checked against the table.
  pool.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    pool.push_back(tablekmer(kmerpool, order[i], i, files[1]));
  release(order);
  return makenodes(pool, bounds, files[2], nodes);
}

}  // namespace lumoro
