// The initial-contig engine: count k-mers (counting.h), group the repeated
// ones into kp nodes and split nodes that hold several sequences (nodes.h),
// walk the unbranched paths of the node consensus k-mers into contigs
// (walking.h), take out thin error tips (tips.h), then place every read on
// the contigs to weigh the nodes and find the node of each read end
// (placement.h), and write the outputs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <bit>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"
#include "files.h"
#include "kmers.h"
#include "counting.h"
#include "nodegraph.h"
#include "nodes.h"
#include "placement.h"
#include "tips.h"
#include "walking.h"

namespace dozerur::engine {

assemblyjob makejob(std::int64_t k_mer, std::int64_t p_mer, optint i_mer, double splitparameter,
                    double idealerrorfraction, complementmode mode, bool stranded) {
  if (k_mer < 1 || k_mer > largestk)
    throw failure("k_mer must be an integer from 1 to " + std::to_string(largestk) + ", not " +
                  std::to_string(k_mer));
  if (p_mer < 0 || p_mer >= k_mer)
    throw failure("p_mer must be an integer from 0 to k_mer - 1, not " + std::to_string(p_mer));
  std::int64_t i = i_mer ? *i_mer : k_mer / (p_mer + 1);
  if (i_mer && (*i_mer < 1 || *i_mer > k_mer))
    throw failure("i_mer must be an integer from 1 to k_mer, not " + std::to_string(*i_mer));
  if (i < 1) i = 1;
  if (!std::isfinite(splitparameter)) throw failure("splitparameter must be a finite number");
  if (!std::isfinite(idealerrorfraction))
    throw failure("idealerrorfraction must be a finite number");
  assemblyjob job;
  job.k = static_cast<int>(k_mer);
  job.p = static_cast<int>(p_mer);
  job.i = static_cast<int>(i);
  job.splitparameter = splitparameter;
  job.idealerrorfraction = idealerrorfraction;
  job.mode = mode;
  job.stranded = stranded;
  return job;
}

namespace {

// Writes the contigs, the slot weights, the read ends and (unless stranded)
// the links, each under a temporary name, all renamed into place together.
template <int W>
void writeoutputs(nodegraph<W>& gr, const assemblyjob& job_) {
  outfile f2(job_.contigs), f3(job_.weights), f4(job_.ends);
  std::unique_ptr<outfile> f5;
  if (!job_.stranded) f5 = std::make_unique<outfile>(job_.links);
  const std::size_t nc = gr.cstart_.size() - 1;
  // Contigs that a strand-specific run cannot keep leave gaps in numbering.
  std::vector<std::uint32_t> number(nc, nothing);
  std::uint32_t kept = 0;
  for (std::size_t c = 0; c < nc; ++c)
    if (gr.contigkept(c)) number[c] = kept++;
  std::string seq;
  for (std::size_t c = 0; c < nc; ++c) {
    if (number[c] == nothing) continue;
    seq = gr.shape_.text(gr.oriented(gr.path_[gr.cstart_[c]]));
    for (std::uint32_t q = gr.cstart_[c] + 1; q < gr.cstart_[c + 1]; ++q) {
      seq.push_back(codeletters[gr.shape_.at(gr.oriented(gr.path_[q]), job_.k - 1)]);
    }
    seq.push_back('\n');
    f2.put(seq);
    for (std::uint32_t q = gr.cstart_[c]; q < gr.cstart_[c] + gr.slotcount(gr.cstart_[c + 1] - gr.cstart_[c]);
         ++q) {
      f3.putitem(std::max<std::uint64_t>(1, gr.weight_[gr.path_[q] >> 1]));
    }
  }
  for (std::uint32_t w : gr.offweight_) {
    std::uint64_t weight = w == nothing ? gr.unplaced_ : gr.weight_[w];
    f3.putitem(std::max<std::uint64_t>(1, weight));
  }
  for (std::uint32_t s : gr.ends_) {
    f4.putitem(s);
  }
  if (f5) {
    for (std::size_t c = 0; c < nc; ++c) {
      auto writeside = [&](const std::vector<sidelink>& side) {
        for (const sidelink& l : side) {
          f5->putitem(number[l.contig]);
        }
        f5->put('\t');
        for (const sidelink& l : side) f5->put(l.flag ? "1," : "0,");
      };
      writeside(gr.sidelinks(static_cast<std::uint32_t>(c), true));
      f5->put('\t');
      writeside(gr.sidelinks(static_cast<std::uint32_t>(c), false));
      f5->put('\n');
    }
  }
  std::vector<outfile*> all{&f2, &f3, &f4};
  if (f5) all.push_back(f5.get());
  commitall(all);
}

template <int W>
void runengine(const assemblyjob& job) {
  nodegraph<W> gr(job.k, strandrule{job.mode == complementmode::base, !job.stranded});
  countkmers(gr, job.reads, filterbitsfor(job.reads));
  nodeparams np;
  np.grouping.p = job.p;
  np.grouping.i = job.i;
  np.splitparameter = job.splitparameter;
  np.idealerrorfraction = job.idealerrorfraction;
  buildnodes(gr, np);
  walkcontigs(gr);
  std::vector<std::uint8_t> dirty;
  if (removetips(gr, tiprule{static_cast<std::uint32_t>(job.k), 0.3, gr.peak_}, dirty))
    walkcontigs(gr, &dirty);
  gr.renumber();
  readplacer<W>(gr, job.p, job.k / 4).placereads(job.reads);
  writeoutputs(gr, job);
}

}  // namespace

void assemble(const assemblyjob& job) {
  if (job.k <= 32)
    runengine<1>(job);
  else if (job.k <= 64)
    runengine<2>(job);
  else if (job.k <= 128)
    runengine<4>(job);
  else
    runengine<8>(job);
}

}  // namespace dozerur::engine
