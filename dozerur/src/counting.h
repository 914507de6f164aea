#pragma once
// Counting: every canonical k-mer of the reads file, a k-mer seen once
// staying in a Bloom filter only. A k-mer enters the table of repeated
// k-mers (nodegraph::solid_) at its second sighting, holding its count less
// one (saturating at 0xfffffffe); nodegraph::positions_ gains every k-mer
// position of the reads.
//
// Cost: one pass over the reads; per k-mer one table probe and, until it is
// repeated, one filter probe, both fetched ahead a batch at a time. Memory:
// the filter (filterbits / 8 bytes) and the table of repeated k-mers.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dozerur/dozerur.h"
#include "files.h"
#include "nodegraph.h"

namespace dozerur::engine {

// Filter bits for a reads file: three per byte, within [2^16, 2^32]. Throws
// when the file cannot be examined.
inline std::size_t filterbitsfor(const std::string& reads) {
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(reads, ec);
  if (ec) throw failure("cannot open the reads file " + reads + ": " + ec.message());
  return std::min<std::uintmax_t>(std::max<std::uintmax_t>(bytes * 3, 1 << 16),
                                  std::uintmax_t(1) << 32);
}

template <int W>
void countkmers(nodegraph<W>& gr, const std::string& reads, std::size_t filterbits) {
  bloomfilter seen(filterbits);
  kmerwindow<W> win(gr.shape_, gr.rule_);
  // K-mers are gathered a batch at a time so that the memory of the filter
  // and of the table can be fetched ahead of use.
  constexpr std::size_t batch = 512;
  std::vector<kmer<W>> keys(batch + 1024);
  std::vector<std::uint64_t> hashes(batch + 1024);
  std::vector<std::uint32_t> again(batch + 1024);
  std::size_t filled = 0;
  constexpr std::size_t ahead = 24;
  // A k-mer enters the table only once the filter holds all its bits, and
  // bits are never cleared: k-mers already in the table are counted there
  // straight away, and only the others consult the filter, in their order
  // in the reads.
  auto drain = [&] {
    for (std::size_t j = 0; j < std::min(filled, ahead); ++j) gr.solid_.prefetchrun(hashes[j]);
    std::size_t m = 0;
    for (std::size_t j = 0; j < filled; ++j) {
      if (j + ahead < filled) gr.solid_.prefetchrun(hashes[j + ahead]);
      std::uint32_t* v = gr.solid_.findvalue(keys[j], hashes[j]);
      if (!v)
        again[m++] = static_cast<std::uint32_t>(j);
      else if (*v < 0xfffffffeu)
        ++*v;
    }
    for (std::size_t j = 0; j < std::min(m, ahead); ++j) seen.prefetch(hashes[again[j]]);
    std::size_t r = 0;
    for (std::size_t j = 0; j < m; ++j) {
      if (j + ahead < m) seen.prefetch(hashes[again[j + ahead]]);
      if (seen.testandset(hashes[again[j]])) again[r++] = again[j];
    }
    for (std::size_t j = 0; j < std::min(r, ahead); ++j) gr.solid_.prefetchrun(hashes[again[j]]);
    for (std::size_t j = 0; j < r; ++j) {
      if (j + ahead < r) gr.solid_.prefetchrun(hashes[again[j + ahead]]);
      bool inserted;
      std::uint32_t& v = gr.solid_.upsert(keys[again[j]], hashes[again[j]], 1, inserted);
      if (!inserted && v < 0xfffffffeu) ++v;
    }
    filled = 0;
  };
  eachline(reads, [&](std::string_view read) {
    win.reset();
    if (filled + read.size() > keys.size()) drain();
    for (char ch : read) {
      if (!win.push(ch)) continue;
      // A read longer than a batch goes through in pieces: what the table
      // and the filter hold does not depend on where batches end.
      if (filled == keys.size()) drain();
      ++gr.positions_;
      bool f;
      keys[filled] = win.canonical(f);
      hashes[filled] = kmershape<W>::hash(keys[filled]);
      ++filled;
    }
    if (filled >= batch) drain();
  });
  drain();
}

}  // namespace dozerur::engine
