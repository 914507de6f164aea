/*
 * Prints length and coverage statistics. stanumber is the shared length report: it gives the
 * total, the count, the longest, the floor mean and the N50 of a length list, which it sorts in
 * place. contigstat prints the pool's k-mer position count, derives the average weight from the
 * contigs' summed weights, then runs the length report and returns both figures. pathstat prints
 * only positions and the path count, and stasequence feeds sequence lengths to stanumber.
 */
#include "output/statistics.h"

#include <algorithm>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "records/numbers.h"

namespace lumoro {

void stanumber(std::vector<std::int64_t>& conlen) {
  auto count = static_cast<std::int64_t>(conlen.size());
  if (count == 0) {
    out().print("no contig");
    return;
  }
  std::int64_t total = 0;
  std::int64_t longest = conlen.front();
  for (auto l : conlen) {
    total += l;
    longest = std::max(longest, l);
  }
  out().print("total length:", total);
  out().print("contigs:", count);
  out().print("max length:", longest);
  out().print("average length", floordiv(total, count));
  std::sort(conlen.begin(), conlen.end());
  // The half rounded down: the N50 is the first length, from the shortest
  // up, whose running sum passes it.
  std::int64_t half = floordiv(total, 2);
  // Lengths that add up to nothing have no entry past the half; their N50
  // is 0, the length of every one of them.
  std::int64_t n50 = 0;
  std::int64_t running = 0;
  // Example: lengths 2, 3 and 5 give a total of 10 and a half of 5. The running sums are 2, 5 and
  // 10, and the first sum above 5 is reached at length 5, so the N50 is 5.
  for (auto l : conlen) {
    running += l;
    if (running > half) {
      n50 = l;
      break;
    }
  }
  out().print("n50:", n50);
}

namespace {

template <class C>
std::int64_t totalnode(const std::vector<C*>& contigpool) {
  // A contig of n letters holds n - (k_mer - 1) k-mer positions; for example, 30 letters at k_mer
  // 25 give 6.
  const std::int64_t deduction = params().k_mer - 1;
  std::int64_t total = 0;
  for (const C* c : contigpool) total += static_cast<std::int64_t>(c->sequence.size()) - deduction;
  return total;
}

template <class C>
poolstat contigstat(const std::vector<C*>& contigpool) {
  std::vector<std::int64_t> contiglen;
  contiglen.reserve(contigpool.size());
  std::int64_t totallength = 0;
  for (const C* c : contigpool) {
    contiglen.push_back(static_cast<std::int64_t>(c->sequence.size()));
    totallength += contiglen.back();
  }
  const std::int64_t nodes = totalnode(contigpool);
  Value totalweight = 0;
  // Starting from the integer 0, addnumbers keeps the integer kind while every summed weight is an
  // integer.
  for (const C* c : contigpool) totalweight = addnumbers(totalweight, c->sum);
  poolstat result;
  // With no positions both figures keep their integer-0 defaults and nothing is divided. Example:
  // a weight of 70 over 6 positions gives floordiv 11.
  if (nodes != 0) {
    if (totalweight.isint())
      result.averageweight = Value(static_cast<long long>(floordiv(totalweight.asint(), nodes)));
    else
      result.averageweight = Value(totalweight.asreal() / static_cast<double>(nodes));
    // Nonzero positions imply a non-empty pool, so the contig count here is never 0.
    result.meanlength = floordiv(totallength, static_cast<std::int64_t>(contiglen.size()));
  }
  out().print("nodes:", nodes);
  stanumber(contiglen);
  return result;
}

template <class C>
void pathstat(const std::vector<C*>& contigpool) {
  out().print("nodes:", totalnode(contigpool));
  out().print("paths:", contigpool.size());
}

}  // namespace

poolstat stacontig(const std::vector<scontig*>& contigpool) { return contigstat(contigpool); }
poolstat stacontig(const std::vector<contig*>& contigpool) { return contigstat(contigpool); }
void stapath(const std::vector<scontig*>& contigpool) { pathstat(contigpool); }
void stapath(const std::vector<contig*>& contigpool) { pathstat(contigpool); }

void stasequence(const std::vector<std::string>& sequences) {
  std::vector<std::int64_t> lengths;
  lengths.reserve(sequences.size());
  for (const auto& s : sequences) lengths.push_back(static_cast<std::int64_t>(s.size()));
  stanumber(lengths);
}

}  // namespace lumoro
