#pragma once
// The node contig: the contig record whose node list holds node records
// (node, snode, or a read-bridge gap slot). Same fields and representation
// as scontig (see scontig.h), except the node list elements and `weight`,
// which keeps a single node's integer weight as an integer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "control/value.h"
#include "records/arena.h"
#include "records/bilist.h"
#include "records/contiglink.h"
#include "records/node.h"
#include "records/seqtext.h"

namespace lumoro {

using nodelist_t = bilist<noderef>;

struct contig {
  seqtext sequence;
  Value sum;
  Value weight;
  std::shared_ptr<nodelist_t> nodelist;
  seqtext reverse;
  bool fresh = true;
  std::int64_t id = -1;
  // Creation order of the record (see nextcontigserial); never changes.
  std::uint64_t serial = nextcontigserial();
  std::vector<contig*> pre;
  flaglist predirection;
  std::vector<contig*> next;
  flaglist nextdirection;
  Value predistance;
  Value nextdistance;
  Value presequence;
  Value nextsequence;
  // Owner of the empty gap nodes this contig's extension made.
  std::unique_ptr<arena<node>> gapnodes;

  // Node-list form: adopts `nodes` as its own list; `multisequence` is the
  // sequence. Throws Error on an empty node list or an empty sequence.
  contig(std::shared_ptr<nodelist_t> nodes, std::string multisequence);
  // Single-node form: one node whose `sequence` becomes the contig's; sum is
  // its weight times its k-mer positions (not clamped), weight its weight.
  explicit contig(node* n);
  explicit contig(snode* n);
  contig(const contig&) = delete;
  contig& operator=(const contig&) = delete;

  std::string getreverse() const;
  void flick();
  std::optional<std::pair<contig*, bool>> extendnext(contig* current, bool samedirection = true,
                                                     std::int64_t distance = 1);
  std::optional<std::pair<contig*, bool>> extendpre(contig* current, bool samedirection = true,
                                                    std::int64_t distance = 1);

  // A new empty gap node, owned by this contig, as a node-list element.
  noderef makegap();
};

// A record per node chain of the k-mer pipelines (and per node in the
// small-RNA one): watch its size.
static_assert(sizeof(contig) <= 496, "contig records are held by the hundred thousand");

using nodecontigpool_t = std::vector<contig*>;

}  // namespace lumoro
