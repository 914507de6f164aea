#pragma once
// The contig-set passes of the default pipeline and its final contig pass.
//
// assemblecontig1 takes the initial contigs through five numbered contig
// sets, each announced and summarised in the progress log:
//   1. the isolated-contig filter (unlinked contigs under 100 letters go);
//      console: "Trim low-frequency edges." and the path statistics;
//   2. bubble removal, then removecontigs with length k_mer - 1 and weight
//      min(idealnumber * 0.6, w * 0.5) * homogeneousparameter;
//   3. only with `tips`: fourceremove (rlparameter, rwparameter) and the
//      isolated-contig filter again; console (always, at this place):
//      "Prune tips, bubbles, and erroneous connections." and the path
//      statistics;
//   4. relinking at overlaps down to m_mer letters (multidistancecontig at
//      depth k_mer - m_mer), then bubble removal;
//   5. removecontigs with length k_mer + i_mer - 1 and weight
//      min(idealnumber * 0.8, w * 0.6) * homogeneousparameter.
// w is the pool's average coverage after the first set (for set 2) and
// after the fourth (for set 5). A homogeneousparameter of -1 becomes 1.0 for
// the rest of the run; the default -0.8 makes both weight bounds zero or
// negative, so the weight tests then keep every contig. When the driver
// read a reference set with at least one record, the pool is mapped onto it
// after every set (never in a normal run: nothing sets `reference`).
//
// postprocessingcontig makes the run's final contig set: short tips and
// short weak contigs go (oldremovetips, oldremoveerroneousconnections with
// minlen and idealnumber * 0.6), every contig under minlen letters goes,
// the links to them are cut and the pool merged again, ordered by connected
// component, listed in the log, reported on the console ("Finish clean
// graph.", "Contig set:" and the statistics) and written to
// outname + "_contig.fasta". Every contig is marked not fresh before the
// length filter, so that the prune cuts exactly the links to the dropped
// ones.
//
// Every step here is written once for both contig kinds (contigkinds.h).
//
// Cost: the sum of the called passes (each linear in the pool and its links
// per round); this layer adds one pass over the pool per filter.
//
// Each returns the new pool; the caller continues with it. Failures of the
// called steps propagate (Error / RunStop); assemblecontig1 throws Error
// before printing anything when m_mer or i_mer is not an integer, and
// postprocessingcontig throws Error naming the file when it cannot be
// written (no file of that name is then made or replaced).
#include <cstdint>
#include <vector>

#include "control/value.h"
#include "records/contig.h"
#include "records/nodeslot.h"
#include "records/scontig.h"

namespace lumoro {

// The contigs at least `bound` letters long or linked at either side, in
// their order; nothing is marked and no prune follows.
std::vector<scontig*> isolatedfilter(const std::vector<scontig*>& contigpool, std::int64_t bound);
std::vector<contig*> isolatedfilter(const std::vector<contig*>& contigpool, std::int64_t bound);

// Weight bound of a contig set: min(idealnumber * idealfactor, w * wfactor)
// * homogeneousparameter, in double precision (w: the pool's average
// coverage from stacontig).
double contigsetweightbound(double idealfactor, double wfactor, const Value& w);
// The integer a parameter holds; throws Error naming it (and `who`) when it
// holds none.
std::int64_t integerparameter(const Value& v, const char* name, const char* who);

// The opening both contig-set pipelines share. Checks that m_mer and i_mer
// hold integers and homogeneousparameter and idealnumber numbers, throwing
// Error that names `who` before anything is printed; then a
// homogeneousparameter of -1 becomes `homogeneousdefault` for the rest of
// the run, and the progress log gets the parameters ("homogeneous
// parameter:", "rlparameter", "rwparameter") and "initial contig set:" with
// the pool's statistics. Returns m_mer and i_mer. Cost: one stacontig.
struct contigsetopening {
  std::int64_t mmer = 0;
  std::int64_t imer = 0;
};
contigsetopening opencontigsets(const std::vector<scontig*>& contigpool, const char* who,
                                double homogeneousdefault);
contigsetopening opencontigsets(const std::vector<contig*>& contigpool, const char* who,
                                double homogeneousdefault);

// The final length filter: every contig of the pool marked not fresh, then
// those at least `bound` letters long kept in their order, so that the next
// prune cuts every link to a dropped one.
std::vector<scontig*> finallengthfilter(const std::vector<scontig*>& contigpool, std::int64_t bound);
std::vector<contig*> finallengthfilter(const std::vector<contig*>& contigpool, std::int64_t bound);

// `nodepool` is the read-to-node list, handed to the cleaners (which hand
// the same list back). `refpool` is the reference set the driver made from
// `reference`; an empty one maps nothing.
std::vector<scontig*> assemblecontig1(const std::vector<scontig*>& contigpool, nodepool_t& nodepool,
                                      const std::vector<contig*>& refpool = {});
// The same over node contigs: `nodepool` is the read-end node list, whose
// nodes the bubble removal reads through the slot view (contigkinds.h)
// after placing the pool's nodes.
std::vector<contig*> assemblecontig1(const std::vector<contig*>& contigpool, std::vector<node*>& nodepool,
                                     const std::vector<contig*>& refpool = {});

std::vector<scontig*> postprocessingcontig(const std::vector<scontig*>& contigpool);
std::vector<contig*> postprocessingcontig(const std::vector<contig*>& contigpool);

}  // namespace lumoro
