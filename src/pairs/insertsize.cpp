/*
 * Estimates a library's insert size from read pairs that lie on one contig, prints a summary of
 * any list of samples, estimates earlier pair lengths from mapping hits, and searches a small
 * window of overlap lengths. estimateinsertsize reads the read-to-node list four entries per pair.
 * It keeps the pairs whose two reads each lie straight along one pool contig, and collects one
 * span and two orientation votes per pair. It hands the spans to reportlist, whose banded median
 * is the estimate. The votes then decide which reads of the library are turned.
 */
#include "pairs/insertsize.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <variant>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "pairs/medianmode.h"
#include "records/reverse.h"

namespace lumoro {

namespace {

long long ll(std::int64_t v) { return static_cast<long long>(v); }

// The number of samples equal to v, printed after each chosen value.
std::int64_t countof(const std::vector<std::int64_t>& a, std::int64_t v) {
  return static_cast<std::int64_t>(std::count(a.begin(), a.end(), v));
}

// Where a slot lies, when a placement reached it.
struct place {
  const scontig* contig = nullptr;
  std::int64_t index = 0;
};

// Read once per end k-mer of every pair: kept to two words.
static_assert(sizeof(place) <= 16);

// An empty place (null contig) stands for a slot that is null, lies on no contig or holds no
// position, so every later contig comparison fails for it.
place placeof(const nodeslot* s) {
  if (s == nullptr || s->contig == nullptr || !s->index) return {};
  return {s->contig, *s->index};
}

std::int64_t absdiff(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

// Queries are paired as (0,1), (2,3) and so on, and an odd last query is ignored. Pool membership
// is tested on untyped pointers so one set serves both contig kinds.
template <class Pool, class Query>
std::int64_t pairlengthof(const Pool& contigpool, const std::vector<Query*>& nodepool) {
  using C = typename Pool::value_type;
  const std::unordered_set<const void*> contigset(contigpool.begin(), contigpool.end());
  auto hitof = [](const Query* n) -> const maphit& {
    const auto* h = std::get_if<maphit>(&n->contiginfo);
    if (h == nullptr) throw Error("pair-length estimate: a query's node information is not one mapping hit");
    return *h;
  };
  auto target = [](const maphit& h) -> const void* {
    if (const auto* c = std::get_if<C>(&h.target)) return *c;
    return nullptr;
  };
  std::vector<std::int64_t> pairlength;
  for (std::size_t i = 0; i + 1 < nodepool.size(); i += 2) {
    const maphit& h1 = hitof(nodepool[i]);
    const void* c1 = target(h1);
    // A pair whose first hit misses the pool is skipped before the second query's information is
    // examined.
    if (c1 == nullptr || !contigset.count(c1)) continue;
    const maphit& h2 = hitof(nodepool[i + 1]);
    const void* c2 = target(h2);
    if (c2 == nullptr || !contigset.count(c2)) continue;
    // Only pairs on one contig in one orientation count: offsets 100 and 350 give 251.
    if (c1 == c2 && h1.orientation == h2.orientation) pairlength.push_back(absdiff(h1.offset, h2.offset) + 1);
  }
  if (pairlength.empty()) throw Error("pair-length estimate: no pair lies on one contig of the pool");
  return medium(pairlength);
}

}  // namespace

std::optional<std::int64_t> reportlist(std::vector<std::int64_t>& a) {
  Output& o = out();
  const std::int64_t n = static_cast<std::int64_t>(a.size());
  o.print("total:", ll(n));
  // An empty list stops after the total line, so no extreme or median is ever taken of nothing.
  if (a.empty()) return std::nullopt;
  const auto [mn, mx] = std::minmax_element(a.begin(), a.end());
  o.print("max:", ll(*mx));
  o.print("min:", ll(*mn));
  std::int64_t total = 0;
  for (std::int64_t x : a) total += x;
  // The mean is floordiv of the sum by the count: samples 3 and 4 print 3.
  const std::int64_t average = floordiv(total, n);
  o.print("average:", ll(average));
  o.print("average count:", ll(countof(a, average)));
  const std::int64_t m = medium(a);
  o.print("medium:", ll(m));
  o.print("medium count:", ll(countof(a, m)));
  const auto [f, k] = findmaxcount(a);
  o.print("frequent:", ll(f));
  o.print("frequent count:", ll(k));
  // The band is 0.8 to 1.2 times the median, truncated: a median of 500 keeps 400 to 600. A
  // negative median swaps the bounds, which the second half of the test below accepts.
  const auto upper = static_cast<std::int64_t>(std::trunc(static_cast<double>(m) * 1.2));
  const auto lower = static_cast<std::int64_t>(std::trunc(static_cast<double>(m) * 0.8));
  std::vector<std::int64_t> band;
  for (std::int64_t x : a) {
    if ((lower <= x && x <= upper) || (upper <= x && x <= lower)) band.push_back(x);
  }
  // The estimate is the median of the band alone, so samples beyond the band no longer pull it.
  const std::int64_t r = medium(band);
  o.print("insert size:", ll(r));
  o.print("count:", ll(countof(band, r)));
  return r;
}

std::optional<std::int64_t> estimateinsertsize(const std::vector<scontig*>& contigpool,
                                               std::span<nodeslot*> nodepool, ReadPool& readpool,
                                               std::size_t readoffset) {
  // Pair m owns entries 4m and 4m+1 (the first read's two end k-mers) and 4m+2 and 4m+3 (the
  // second read's).
  if (nodepool.size() % 4 != 0) {
    throw Error("insert-size estimate: the read-to-node list holds " + std::to_string(nodepool.size()) +
                " entries, not four per read pair");
  }
  const std::size_t pairs = nodepool.size() / 4;
  // Checked once up front, so the loop and the later turning can index both reads of every pair.
  if (readpool.size() < readoffset + 2 * pairs) {
    throw Error("insert-size estimate: " + std::to_string(pairs) + " read pairs need " +
                std::to_string(readoffset + 2 * pairs) + " reads, the pool holds " +
                std::to_string(readpool.size()));
  }
  const std::unordered_set<const scontig*> contigset(contigpool.begin(), contigpool.end());
  const std::int64_t k = params().k_mer;
  std::vector<std::int64_t> samples;
  std::int64_t reverse1 = 0;
  std::int64_t reverse2 = 0;
  for (std::size_t m = 0; m < pairs; ++m) {
    const place p1 = placeof(nodepool[4 * m]);
    if (p1.contig == nullptr || !contigset.count(p1.contig)) continue;
    const place p2 = placeof(nodepool[4 * m + 1]);
    if (p2.contig != p1.contig) continue;
    const auto len1 = static_cast<std::int64_t>(readpool[readoffset + 2 * m].size());
    // A read lies straight along the contig only when its end k-mers are its length minus k_mer
    // apart: a 100-letter read with k_mer 31 needs slots 69 apart.
    if (absdiff(p1.index, p2.index) != len1 - k) continue;
    const place p3 = placeof(nodepool[4 * m + 2]);
    if (p3.contig != p1.contig) continue;
    const place p4 = placeof(nodepool[4 * m + 3]);
    if (p4.contig != p3.contig) continue;
    const auto len2 = static_cast<std::int64_t>(readpool[readoffset + 2 * m + 1].size());
    if (absdiff(p3.index, p4.index) != len2 - k) continue;
    const std::int64_t cp1 = p1.index, cp2 = p2.index, cp3 = p3.index, cp4 = p4.index;
    // With k_mer 31, slots 10 and 79 for the first read and 400 and 331 for the second give
    // firstup true, secondfurther true and secondup false. So reverse1 falls by one and reverse2
    // rises by one.
    const bool firstup = cp2 > cp1;
    const bool secondfurther = std::max(cp3, cp4) > std::max(cp1, cp2);
    const bool secondup = cp4 > cp3;
    // The first read runs away from its mate when the first two answers
    // differ; the second runs towards it when the last two differ.
    reverse1 += firstup != secondfurther ? 1 : -1;
    reverse2 += secondfurther != secondup ? 1 : -1;
    // The span runs from the lower slot of the nearer read to the higher slot of the farther one:
    // 400 - 10 = 390 above. Adding k_mer counts the last k-mer's letters, giving 421.
    const std::int64_t length = secondfurther ? std::max(cp3, cp4) - std::min(cp1, cp2)
                                              : std::max(cp1, cp2) - std::min(cp3, cp4);
    samples.push_back(length + k);
  }
  Output& o = out();
  o.print("estimate insertsize:");
  const std::optional<std::int64_t> estimate = reportlist(samples);
  // With no usable pair, no vote is printed and no read is turned.
  if (!estimate) return std::nullopt;
  o.print("Front end reverse count:", ll(reverse1));
  o.print("Rear end reverse count:", ll(reverse2));
  // Swaps the chosen read's two entries in every pair of the library, usable or not, and stores
  // that read reverse-complemented, so slots and letters stay in step.
  auto turn = [&](std::size_t entry, std::size_t read) {
    for (std::size_t m = 0; m < pairs; ++m) {
      std::swap(nodepool[4 * m + entry], nodepool[4 * m + entry + 1]);
      const std::size_t r = readoffset + 2 * m + read;
      readpool.overwrite(r, getreverse(readpool[r]));
    }
  };
  // A positive vote sum turns every first (or second) read; a tie at zero turns none.
  if (reverse1 > 0) turn(0, 0);
  if (reverse2 > 0) turn(2, 1);
  o.print("Estimated insertsize=", ll(*estimate));
  return estimate;
}

// Each overload forwards to pairlengthof; the pointer types only choose which alternative of a
// hit's target is matched.
std::int64_t estimatepairlength(const std::vector<contig*>& contigpool, const std::vector<node*>& nodepool) {
  return pairlengthof(contigpool, nodepool);
}
std::int64_t estimatepairlength(const std::vector<scontig*>& contigpool, const std::vector<node*>& nodepool) {
  return pairlengthof(contigpool, nodepool);
}
std::int64_t estimatepairlength(const std::vector<contig*>& contigpool, const std::vector<snode*>& nodepool) {
  return pairlengthof(contigpool, nodepool);
}

std::int64_t inoverlap(std::string_view s1, std::string_view s2, std::int64_t overlap) {
  if (overlap < 1) throw Error("overlap search: the expected overlap " + std::to_string(overlap) + " is below 1");
  // Tried from the largest length down: overlap 100 tries 105 to 95. Below 20 the window is zero,
  // and only overlap itself is tried.
  const std::int64_t of = overlap / 20;
  for (std::int64_t o = overlap + of; o >= overlap - of; --o) {
    const std::size_t n = static_cast<std::size_t>(o);
    // A length past a text's end takes the whole text, so a match then needs both pieces to be
    // equal in length and letters.
    const std::string_view tail = n >= s1.size() ? s1 : s1.substr(s1.size() - n);
    const std::string_view head = n >= s2.size() ? s2 : s2.substr(0, n);
    if (tail == head) return o;
  }
  return -1;
}

}  // namespace lumoro
