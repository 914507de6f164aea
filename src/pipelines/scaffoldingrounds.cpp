/*
 * Runs the scaffolding passes over the contig pool, one pass per paired library. scaffoldround
 * applies the greedy scaffolder, then the progressive one, relinking after each and printing
 * statistics and listings between them. fragmentscaffolding covers libraries below frag on their
 * fragment sets. libraryscaffolding covers the rest on their slices and own reads, or the whole
 * pools when there is one library. Each library's insert size, deviation and s_number are read
 * from params(). A guard swaps s_number in for the running library and restores it on exit, even
 * when a pass throws.
 */
#include "pipelines/scaffoldingrounds.h"

#include <functional>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "output/listings.h"
#include "output/statistics.h"
#include "pipelines/readsandcontigs.h"

namespace lumoro {

namespace {

// The insert size and deviation of library i: item i of the per-library
// lists (list input), the numbers themselves for one library.
std::int64_t sizeof_(std::size_t i) { return libraryvalue(params().insertsize, i, "insertsize").asint(); }
// For a plain number, libraryvalue returns it for every i, so a single value serves every library.
double stdof(std::size_t i) { return libraryvalue(params().insertstd, i, "insertstd").asreal(); }

// Runs `each` for the indexes first .. last - 1 with s_number holding
// library i's own number while its pass runs, and the setting as given
// afterwards (also when no index runs or a pass fails).
void perlibrary(std::size_t first, std::size_t last, const std::function<void(std::size_t)>& each) {
  Parameters& p = params();
  const Value temp_s_number = p.s_number;
  // Restoring happens in a destructor, so an exception from each(i) still puts the setting back. A
  // non-list s_number is never changed, so it needs no restore.
  struct restore {
    const Value& saved;
    ~restore() {
      if (saved.islist()) params().s_number = saved;
    }
  } guard{temp_s_number};
  for (std::size_t i = first; i < last; ++i) {
    // Example: a three-item -ss with first = 1 gives pass 1 item 1 and pass 2 item 2, then the
    // list comes back.
    if (temp_s_number.islist()) p.s_number = libraryvalue(temp_s_number, i, "-ss");
    out().print("matepair " + std::to_string(i) + "th round:");
    each(i);
  }
}

}  // namespace

contigpool_t scaffoldround(contigpool_t contigpool, nodepool_t& nodepool, const ReadPool& readpool,
                           std::int64_t insertsize, double insertstd, const roundtexts& texts,
                           const std::vector<contig*>& references, const pipelinesteps& steps) {
  Output& o = out();
  o.print("scaffold set:", timestamp());
  // Each step takes the pool by value and returns the new pool, which replaces the old one.
  contigpool = steps.matepair(std::move(contigpool), nodepool, readpool, insertsize, insertstd);
  stacontig(contigpool);
  if (!references.empty()) steps.mapref(contigpool, references);
  showscaffoldstructure(contigpool);
  // Relinking after each scaffolder rebuilds the overlap links before the next stage reads them.
  contigpool = steps.relink(std::move(contigpool));
  o.print("prograsive scaffold set:", timestamp());
  contigpool = steps.matepair_p(std::move(contigpool), nodepool, readpool, insertsize, insertstd);
  showscaffoldstructure(contigpool);
  stacontig(contigpool);
  contigpool = steps.relink(std::move(contigpool));
  stacontig(contigpool);
  showcontigstructure(contigpool);
  // The heading, set line and statistics go to the other stream between the two toggles.
  o.switchoutput();
  o.print(texts.heading);
  o.print(texts.setline);
  stacontig(contigpool);
  o.switchoutput();
  return contigpool;
}

contigpool_t fragmentscaffolding(contigpool_t contigpool, librarypools& pools,
                                 const std::vector<contig*>& references,
                                 const pipelinesteps& steps) {
  // A zero or negative frag gives no fragment pass. A shortfall in fragment sets throws before any
  // pass runs.
  const std::size_t frag = params().frag > 0 ? static_cast<std::size_t>(params().frag) : 0;
  if (pools.fragmentpoollist.size() < frag)
    throw Error("fragment scaffolding: " + std::to_string(pools.fragmentpoollist.size()) +
                " fragment sets for " + std::to_string(frag) + " fragment libraries");
  perlibrary(0, frag, [&](std::size_t i) {
    roundtexts texts{"Run a scaffolding on fragment reads.", "Scaffold set: " + std::to_string(i + 1)};
    contigpool = scaffoldround(std::move(contigpool), pools.fragmentpoollist[i],
                               pools.fragmentreadlist[i], sizeof_(i), stdof(i), texts, references,
                               steps);
  });
  return contigpool;
}

contigpool_t libraryscaffolding(const Value& infile1, contigpool_t contigpool, librarypools& pools,
                                nodepool_t& nodepool, const ReadPool& readpool,
                                const std::vector<ReadPool>& readpoollist,
                                const std::vector<contig*>& references,
                                const pipelinesteps& steps) {
  Parameters& p = params();
  if (infile1.islist()) {
    const std::size_t frag = p.frag > 0 ? static_cast<std::size_t>(p.frag) : 0;
    // .at() throws std::out_of_range when a library index has no slice or read list.
    perlibrary(frag, infile1.aslist().size(), [&](std::size_t i) {
      roundtexts texts{"Run a scaffolding.", "Scaffold set: " + std::to_string(i + 1)};
      contigpool = scaffoldround(std::move(contigpool), pools.nodepoollist.at(i),
                                 readpoollist.at(i), sizeof_(i), stdof(i), texts, references,
                                 steps);
    });
    return contigpool;
  }
  // One library: a list -ss serves with its first value, as in the fragment
  // loop, and stays the setting afterwards.
  const Value temp_s_number = p.s_number;
  struct restore {
    const Value& saved;
    // Unlike perlibrary, this guard always writes the saved value back, list or not.
    ~restore() { params().s_number = saved; }
  } guard{temp_s_number};
  if (temp_s_number.islist()) p.s_number = libraryvalue(temp_s_number, 0, "-ss");
  roundtexts texts{"Run a scaffolding", "Scaffold set:"};
  // Example: insertsize [300, 500] with one library gives sizeof_(0) = 300.
  return scaffoldround(std::move(contigpool), nodepool, readpool, sizeof_(0), stdof(0), texts,
                       references, steps);
}

}  // namespace lumoro
