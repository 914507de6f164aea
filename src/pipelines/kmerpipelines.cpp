#include "pipelines/kmerpipelines.h"

#include <string>

#include "builders/neighbourchains.h"
#include "builders/neighbourcount.h"
#include "builders/seedchains.h"
#include "builders/seedcollision.h"
#include "builders/splitnodes.h"
#include "contigs/contigsets.h"
#include "contigs/linkingpasses.h"
#include "records/nodepositions.h"
#include "contigs/strandsets.h"
#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "graph/kmertable.h"
#include "graph/kpgraphexchange.h"
#include "input/inputdriver.h"
#include "output/statistics.h"
#include "pairs/readbridge.h"
#include "pipelines/readsandcontigs.h"
#include "records/kmer.h"
#include "records/read.h"

namespace lumoro {

namespace {

// Whether the k-mer table and the graph take a k-mer and its reverse
// complement as one (both) or as two (forward: the strand-specific form).
enum class strands { both, forward };

// What phases 1 to 3, shared by both pipelines, hand on: the reads and the
// initial contigs.
struct initialstate {
  std::vector<read*> readpool;
  std::vector<contig*> contigpool;
};

// The records of one run; every pool points into them.
struct runrecords {
  arena<read> reads;
  arena<kmer> kmers;
  arena<node> nodes;
  arena<contig> contigs;
};

std::int64_t nonzero(std::int64_t n, const char* what) {
  if (n == 0) throw Error(std::string("no ") + what + " was built from the reads, nothing to assemble");
  return n;
}

initialstate initialphases(const Value& infile1, const Value& infile2, strands s, runrecords& r) {
  Parameters& p = params();
  Output& o = out();
  derivemerlengths();
  o.print("initial phase:", timestamp());
  initialstate st;
  st.readpool = inputread(r.reads, infile1, infile2, p.i_number, p.t_number);
  const readfigures f = checkreadlengths(st.readpool);
  const auto readlength = static_cast<std::int64_t>(st.readpool.front()->sequence.size());
  std::int64_t lkl = f.lkl;

  o.print("phase1:", timestamp());
  std::vector<kmer*> kmerpool = s == strands::both ? sbuilddozerur(st.readpool, r.kmers)
                                                   : sbuilddozerurtrans(st.readpool, r.kmers);
  // The table was the last reader of the reads' reverse texts.
  for (read* rd : st.readpool) std::string().swap(rd->reverse);
  std::int64_t nl = nonzero(static_cast<std::int64_t>(kmerpool.size()), "k-mer");
  estimatecoverage(f, readlength, nl);

  std::vector<node*> nodepool;
  if (p.p_mer == 0) {
    nodepool = onekmernodes(kmerpool, r.nodes);
    if (s == strands::both) {
      st.contigpool = buildinitialcontigs(3, nodepool, r.nodes, r.contigs);
    } else {
      st.contigpool.reserve(nodepool.size());
      for (node* n : nodepool) st.contigpool.push_back(r.contigs.make(n));
    }
  } else {
    o.print("phase2:", timestamp());
    const std::int64_t kmerl = lkl;
    lkl = static_cast<std::int64_t>(kmerpool.size());
    nodepool = s == strands::both ? builddozerurpc(kmerpool, r.nodes) : builddozerurtranspc(kmerpool, r.nodes);
    // The nodes hold their k-mers; the table's list is done with before
    // the initial contigs, the run's largest step.
    kmerpool = std::vector<kmer*>();
    nl = nonzero(static_cast<std::int64_t>(nodepool.size()), "node");
    p.idealnumber = roundedupquotient(kmerl, nl);
    o.print("kmer pool number", lkl);
    o.print("nl", nl);
    o.print("idealnumber", p.idealnumber);
    o.print("phase3:", timestamp());
    st.contigpool = s == strands::both ? buildinitialcontigs(5, nodepool, r.nodes, r.contigs)
                                       : npreprocessingcontigtrans(nodepool, r.nodes, r.contigs);
  }
  o.print("number contig:" + totext(st.contigpool.size()));
  return st;
}

// Phases 4 to the end. `extend` and `assemble` are the linking pass and the
// contig-set passes of the pipeline.
template <class Extend, class Assemble>
void finalphases(initialstate& st, runrecords& r, Extend extend, Assemble assemble) {
  Output& o = out();
  o.print("phase4 readsetkmer:", timestamp());
  std::vector<node*> readends = readsetkmer(st.readpool);
  // From here on reads serve by their letters and nodes by their letters and
  // weights: the k-mers, the reads' slots and the nodes' lists go.
  releasekmers(r.nodes, st.readpool, r.kmers);
  o.print("phase5 extendcontig:", timestamp());
  std::vector<contig*> contigpool = extend(st.contigpool);
  o.print("phase6 assemblecontig:", timestamp());
  setnodeinfo(contigpool);
  contigpool = assemble(contigpool, readends);
  o.print("sixth contig set: materead");
  setnodeinfo(contigpool);
  contigpool = materead(std::move(contigpool), readends, st.readpool);
  keepoverlaplinks(contigpool);
  stacontig(contigpool);
  postprocessingcontig(contigpool);
}

}  // namespace

std::vector<node*> onekmernodes(const std::vector<kmer*>& kmerpool, arena<node>& nodes) {
  std::vector<node*> nodepool;
  nodepool.reserve(kmerpool.size());
  for (kmer* k : kmerpool) {
    node* n = nodes.make(std::make_shared<kmerlist_t>(kmerlist_t{k}));
    n->splitnode(nodes);
    nodepool.push_back(n);
  }
  return nodepool;
}

std::vector<contig*> buildinitialcontigs(std::int64_t selector, std::vector<node*>& nodepool,
                                         arena<node>& nodes, arena<contig>& contigs) {
  switch (selector) {
    case 0: return fpreprocessingcontig(nodepool, nodes, contigs);
    case 1: return spreprocessingcontig(nodepool, nodes, contigs);
    case 2: return preprocessingcontig(nodepool, nodes, contigs);
    case 3: return tpreprocessingcontig(nodepool, nodes, contigs);
    case 4: return cpreprocessingcontig(nodepool, nodes, contigs);
    case 5: return npreprocessingcontig(nodepool, nodes, contigs);
    default: throw Error("no contig builder is numbered " + std::to_string(selector));
  }
}

void denovoassembly(const Value& infile1, const Value& infile2) {
  runrecords r;
  initialstate st = initialphases(infile1, infile2, strands::both, r);
  finalphases(
      st, r, [](const std::vector<contig*>& pool) { return extendcontig(pool); },
      [](const std::vector<contig*>& pool, std::vector<node*>& readends) {
        return assemblecontig1(pool, readends);
      });
}

void denovoassemblytrans(const Value& infile1, const Value& infile2) {
  runrecords r;
  initialstate st = initialphases(infile1, infile2, strands::forward, r);
  finalphases(
      st, r, [](const std::vector<contig*>& pool) { return extendcontigtrans(pool); },
      [](const std::vector<contig*>& pool, std::vector<node*>&) { return assemblecontigtrans(pool); });
}

}  // namespace lumoro
