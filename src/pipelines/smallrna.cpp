/*
 * Assembles weighted small-RNA reads on one strand and pairs the resulting contigs whose starts
 * match as reverse complements. findsmrna filters reads by count, builds k-mers and then either
 * one contig per k-mer or chained nodes, extends and cleans the pool at length bounds 19 to 21,
 * keeps contigs of 21 to 24 letters and hands them to mapsmrna. mapsmrna cuts every contig to a
 * seed of m letters and its query node to the matching end of getreverse, then runs the map and
 * align searches for m 19 to 22 and tolerances 0 to t_number. Afterwards it restores the
 * sequences, writes the contig file and writes each pair once. Both functions change shared
 * parameters (i_number, idealnumber, k_mer, p_mer, i_mer) as they go, and mapsmrna relies on the
 * first entry of each contig's node list being its query node.
 */
#include "pipelines/smallrna.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <variant>

#include "builders/neighbourchains.h"
#include "contigs/linkingpasses.h"
#include "contigs/plainfilters.h"
#include "contigs/poolupkeep.h"
#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "graph/kmertable.h"
#include "graph/kpgraphexchange.h"
#include "input/fastareaders.h"
#include "output/fastawriter.h"
#include "output/resultfile.h"
#include "output/statistics.h"
#include "pipelines/kmerpipelines.h"
#include "pipelines/readsandcontigs.h"
#include "records/contigkinds.h"
#include "records/numbers.h"
#include "records/read.h"

namespace lumoro {

namespace {

// Record limit handed to the reader, whatever i_number holds.
constexpr std::int64_t recordlimit = 1000000000;

// Sums the weights through addnumbers, starting from 0, so an empty pool gives 0.
Value totalweight(const std::vector<contig*>& pool) {
  Value total(0);
  for (const contig* c : pool) total = addnumbers(total, c->weight);
  return total;
}

// Keeps the pool's order; the rule is a plain function pointer, so only lambdas without captures
// can be passed.
std::vector<contig*> keptif(const std::vector<contig*>& pool, bool (*rule)(const contig*)) {
  std::vector<contig*> kept;
  for (contig* c : pool)
    if (rule(c)) kept.push_back(c);
  return kept;
}

// The query record of a contig: the first node of its node list.
node* querynode(const contig* c) {
  if (c->nodelist && !c->nodelist->empty()) {
    if (auto* n = std::get_if<node*>(&c->nodelist->front())) return *n;
  }
  // Thrown when the node list is absent or empty, or when it starts with something other than a
  // node; the message gives the length and at most the first 30 letters.
  throw Error("small-RNA pairing: the contig of " + std::to_string(c->sequence.size()) +
              " letters beginning " + std::string(c->sequence.view().substr(0, 30)) +
              " has no node to serve as its query");
}

// The hits a search gave the query; a query never searched has none.
const std::vector<maphit>& hitsof(const node* n) {
  // A shared empty list lets a node whose contiginfo holds no hit list be answered by reference.
  static const std::vector<maphit> none;
  const auto* h = std::get_if<std::vector<maphit>>(&n->contiginfo);
  return h ? *h : none;
}

contig* targetof(const maphit& h) {
  const auto* c = std::get_if<contig*>(&h.target);
  // nullptr when the hit names something other than a contig; the pair pass then finds no place
  // for it and throws.
  return c ? *c : nullptr;
}

// Called after every search, so a query that has found hits drops out and is never searched again.
std::vector<node*> unfound(const std::vector<node*>& queries) {
  std::vector<node*> left;
  for (node* n : queries)
    if (hitsof(n).empty()) left.push_back(n);
  return left;
}

}  // namespace

void findsmrna(const Value& infile1, const Value&) {
  Parameters& p = params();
  Output& o = out();
  if (infile1.islist())
    throw Error("the small-RNA pipeline reads one weighted FASTA file, not a list of " +
                std::to_string(infile1.aslist().size()) + " files");
  // A threshold of 0 would keep every read, so 5 is used instead; the change stays in the shared
  // parameters.
  if (p.i_number == 0) p.i_number = 5;
  o.print("initial phase:", timestamp());
  const std::vector<weightedread> readlist = readfawfile(totext(infile1), recordlimit);
  std::int64_t rl = static_cast<std::int64_t>(readlist.size());
  std::int64_t totalreads = 0;
  // This total covers every record before the threshold; it is recounted over the kept reads after
  // phase 1.
  for (const weightedread& w : readlist) totalreads += w.weight;
  o.print("rl", rl);
  o.print("totalreads", totalreads);

  arena<read> reads;
  std::vector<read*> readpool;
  for (const weightedread& w : readlist)
    if (w.weight >= p.i_number) readpool.push_back(reads.make(w.sequence, w.weight));
  if (readpool.empty()) consolestop("no read reaches the count threshold");
  rl = static_cast<std::int64_t>(readpool.size());
  std::int64_t lkl = 0;
  // Sums each kept read's kl; the result is logged as "kmer pool number".
  for (const read* r : readpool) lkl += r->kl;

  o.print("phase1:", timestamp());
  arena<kmer> kmers;
  std::vector<kmer*> kmerpool = sbuilddozerurtrans(readpool, kmers);
  std::int64_t nl = static_cast<std::int64_t>(kmerpool.size());
  totalreads = 0;
  for (const read* r : readpool) totalreads += r->weight;
  std::int64_t weightsum = 0;
  for (const kmer* k : kmerpool) weightsum += k->weight;
  // Kept reads all shorter than k_mer give no k-mer at all.
  if (nl == 0) shortreadstop();
  // Mean k-mer weight, rounded down: a weight of 10 over 3 k-mers gives 3.
  p.idealnumber = floordiv(weightsum, nl);
  o.print("rl", rl);
  o.print("totalreads", totalreads);
  o.print("kmer pool number", lkl);
  o.print("nl", nl);
  o.print("idealnumber", p.idealnumber);

  arena<node> nodes;
  arena<contig> contigs;
  std::vector<contig*> contigpool;
  if (p.p_mer == 0) {
    // p_mer 0 skips the graph, and each k-mer becomes a contig of one node.
    for (node* n : onekmernodes(kmerpool, nodes)) contigpool.push_back(contigs.make(n));
  } else {
    o.print("phase2:", timestamp());
    lkl = static_cast<std::int64_t>(kmerpool.size());
    const std::vector<node*> nodepool = builddozerurtranspc(kmerpool, nodes);
    nl = static_cast<std::int64_t>(nodepool.size());
    if (nl == 0) consolestop("No k-mer node was built.");
    // Recomputed over the node count: the same weight of 10 over 2 nodes gives 5.
    p.idealnumber = floordiv(weightsum, nl);
    o.print("kmer pool number", lkl);
    o.print("nl", nl);
    o.print("idealnumber", p.idealnumber);
    o.print("phase3:", timestamp());
    contigpool = npreprocessingcontigtrans(nodepool, nodes, contigs);
  }
  // The nodes serve by their letters and weights from here on: the table,
  // the k-mers and the nodes' lists of them are done with.
  kmerpool = std::vector<kmer*>();
  releasekmers(nodes, readpool, kmers);

  o.print("phase5 extendcontig:", timestamp());
  contigpool = extendcontigtrans(contigpool);
  o.print("phase6 assemblecontig:", timestamp());
  stacontig(contigpool);

  const std::vector<contig*> contigout =
      keptif(contigpool, [](const contig* c) { return c->sequence.size() < 21; });
  o.print("contig with length less than 21");
  o.print("total reads:", totalweight(contigout));
  stacontig(contigout);

  const auto weightbound = static_cast<double>(p.i_number);
  // For each bound of 19, 20 and 21, tip removal and erroneous-connection removal run in both new
  // and old form, each feeding the next, with i_number as the weight bound throughout.
  for (std::int64_t i = 19; i <= 21; ++i) {
    const auto bound = static_cast<double>(i);
    contigpool = removetips(contigpool, bound);
    contigpool = removeerroneousconnections(contigpool, bound, weightbound);
    contigpool = oldremovetips(contigpool, bound);
    contigpool = oldremoveerroneousconnections(contigpool, bound, weightbound);
  }

  // Keeps contigs of at least 21 letters and prunes them.
  contigpool = prunecontig(keptif(contigpool, [](const contig* c) { return c->sequence.size() > 20; }));
  o.print("reassemble contig with length less than 21 :");
  o.print("total reads:", totalweight(contigpool));
  stacontig(contigpool);

  o.print("pruned contig with length more than 24");
  // No prune here: the kept contigs keep their links to the longer ones.
  contigpool = keptif(contigpool, [](const contig* c) { return c->sequence.size() <= 24; });
  o.print("total reads:", totalweight(contigpool));
  stacontig(contigpool);

  o.print("phase7 map contig:", timestamp());
  mapsmrna(contigpool);
}

void mapsmrna(std::vector<contig*>& contigpool, const transoperation& map, const transoperation& align) {
  Parameters& p = params();
  Output& o = out();
  // The sort is stable, so equal weights keep their order; this order fixes each contig's place
  // and so decides which contig of a pair writes the record.
  std::stable_sort(contigpool.begin(), contigpool.end(),
                   [](const contig* a, const contig* b) { return contigweight(a) < contigweight(b); });
  // From here on, reverse holds the full sequence; sequence is cut to seeds in the loop and
  // restored from reverse before writing.
  for (contig* c : contigpool) c->reverse = c->sequence;
  refreshcontig(contigpool);

  const std::vector<contig*> totalcontigpool = contigpool;
  std::vector<node*> totalnodepool;
  totalnodepool.reserve(totalcontigpool.size());
  for (contig* c : totalcontigpool) {
    node* q = querynode(c);
    // The query's weight is reused to hold its contig's length, which the length filter below
    // reads.
    q->weight = static_cast<std::int64_t>(c->reverse.size());
    totalnodepool.push_back(q);
  }
  std::vector<node*> nodepool = totalnodepool;
  std::vector<contig*> targets = totalcontigpool;
  const auto total = static_cast<long long>(totalcontigpool.size());
  o.print("total contigpool, contigpool", total, static_cast<long long>(targets.size()));

  for (std::int64_t m = 19; m <= 22; ++m) {
    p.k_mer = m;
    for (std::size_t i = 0; i < totalcontigpool.size(); ++i) {
      contig* c = totalcontigpool[i];
      // The full sequence is restored first, so getreverse works on the whole contig and not on
      // the previous seed.
      c->sequence = c->reverse;
      const std::string rc = c->getreverse();
      const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(m), rc.size());
      // The query takes the last take letters of getreverse and the contig the first take letters
      // of its own sequence; a contig shorter than m keeps all of its letters.
      totalnodepool[i]->sequence = rc.substr(rc.size() - take);
      c->sequence = c->reverse.substr(0, take);
    }
    const std::int64_t lengthconstrain = m + 2;
    // The filters accumulate as m grows: a length of 21 is needed at m 19 and 24 at m 22, so a
    // contig of 22 letters is searched only at m 19 and 20.
    std::erase_if(nodepool, [&](const node* n) { return n->weight < lengthconstrain; });
    std::erase_if(targets, [&](const contig* c) {
      return static_cast<std::int64_t>(c->reverse.size()) < lengthconstrain;
    });
    for (std::int64_t d = 0; d <= p.t_number; ++d) {
      p.p_mer = d;
      // i_mer is m / (d + 1) rounded down: m 22 and d 2 give 7.
      p.i_mer = floordiv(m, d + 1);
      o.print("k, p, i mer =", p.k_mer, p.p_mer, p.i_mer);
      mapdozerurtranspc(targets, nodepool, map);
      nodepool = unfound(nodepool);
      o.print("total nodepool, nodepool", static_cast<long long>(totalnodepool.size()),
              static_cast<long long>(nodepool.size()));
      o.print("k, p, i mer =", p.k_mer, p.p_mer, p.i_mer);
      aligndozerurtranspc(targets, nodepool, align);
      nodepool = unfound(nodepool);
      o.print("total nodepool, nodepool", static_cast<long long>(totalnodepool.size()),
              static_cast<long long>(nodepool.size()));
    }
    o.print("total contigpool, contigpool", total, static_cast<long long>(targets.size()));
  }

  long long contigpair = 0, multipair = 0, simplepair = 0;
  Value contigweight(0), multiweight(0), simpleweight(0);
  // Whole sequences go back before writing, so the files hold full contigs rather than seeds.
  for (contig* c : totalcontigpool) c->sequence = c->reverse;
  writecfafile(p.outname + " contig.fa", totalcontigpool);

  // Places by record: the writer has just numbered the contigs by place.
  std::unordered_map<const contig*, std::size_t> place;
  place.reserve(totalcontigpool.size());
  // The writer has just numbered the contigs by place, so the map gives each contig's index.
  for (std::size_t i = 0; i < totalcontigpool.size(); ++i) place.emplace(totalcontigpool[i], i);

  ResultFile pairs(p.outname + " smrna result.mfa");
  std::string record;
  for (std::size_t i = 0; i < totalcontigpool.size(); ++i) {
    contig* c = totalcontigpool[i];
    const std::vector<maphit>& hits = hitsof(totalnodepool[i]);
    // Contigs whose query has no hits, including queries never searched, count in no counter.
    if (hits.empty()) continue;
    ++contigpair;
    contigweight = addnumbers(contigweight, c->weight);
    const bool singlepair = hits.size() == 1;
    for (const maphit& h : hits) {
      contig* t = targetof(h);
      const auto at = place.find(t);
      if (at == place.end()) throw Error("small-RNA pairing: a hit names a contig outside the list");
      const std::size_t j = at->second;
      // Skips pairs already written from their lower place, as well as hits on the contig itself.
      if (j <= i) continue;
      record = ">" + totext(c->id) + "," + totext(t->id) + "," + totext(c->sequence.size()) + "," +
               totext(t->sequence.size()) + "," + totext(c->weight) + "," + totext(t->weight) + "\n" +
               std::string(c->sequence.view()) + "\n" + std::string(t->sequence.view()) + "\n";
      pairs.write(record);
      ++multipair;
      // Each written pair adds the weights of both of its contigs.
      multiweight = addnumbers(addnumbers(multiweight, c->weight), t->weight);
      const std::vector<maphit>& back = hitsof(totalnodepool[j]);
      // A simple pair: this query has exactly one hit, and the target's query has exactly one hit,
      // which points back to this contig.
      if (singlepair && back.size() == 1 && targetof(back[0]) == c) {
        ++simplepair;
        simpleweight = addnumbers(addnumbers(simpleweight, c->weight), t->weight);
      }
    }
  }
  pairs.commit();

  o.print("multipair :", multipair);
  o.print("multiweight :", multiweight);
  o.print("simplepair :", simplepair);
  o.print("simpleweight :", simpleweight);
  o.print("contigpair :", contigpair);
  o.print("contigweight :", contigweight);
}

}  // namespace lumoro
