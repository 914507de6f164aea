#pragma once
// Shared helpers of the builder tests: reads, k-mer records and nodes built
// by hand at a small k_mer, the progress log captured, and contig pools
// described by their texts and named nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/parameters.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/kmer.h"
#include "records/node.h"
#include "records/read.h"
#include "support/scratchtest.h"

namespace lumoro::testing {

class BuilderTest : public ScratchTest {
 protected:
  BuilderTest() : ScratchTest("lumoro-builders") {}
  void SetUp() override {
    ScratchTest::SetUp();
    setk(3);
  }
  void setk(std::int64_t k) {
    params().k_mer = k;
    params().builddlist();
  }

  read* addread(const std::string& s) { return reads.make(s); }
  // A new k-mer record first seen at position i of r, filling that slot.
  // With forward false the record stands for the reverse complement (its
  // direction flag is 0), as a k-mer met first on the other strand.
  kmer* record(read* r, std::int64_t i, std::int64_t weight = 1, bool forward = true) {
    kmer* k = kmers.make(r, i);
    k->weight = weight;
    k->direction = forward ? 1 : 0;
    r->kmerlist[static_cast<std::size_t>(i)] = k;
    return k;
  }
  // Slot i of r holds a record first seen elsewhere.
  void slot(read* r, std::int64_t i, kmer* k) { r->kmerlist[static_cast<std::size_t>(i)] = k; }
  // Every slot of r filled with a new record of weight 1.
  std::vector<kmer*> records(read* r) {
    std::vector<kmer*> v;
    for (std::int64_t i = 0; i < r->kl; ++i) v.push_back(record(r, i));
    return v;
  }
  // A node of these k-mers as the node constructor leaves it: no consensus,
  // weight 0, fresh 1, and no k-mer pointing back at it.
  node* nodeof(std::initializer_list<kmer*> ks, const std::string& name = "") {
    node* n = nodes.make(std::make_shared<kmerlist_t>(ks));
    if (!name.empty()) names[n] = name;
    return n;
  }
  // nodeof, then its consensus as splitting gives it (one k-mer: that k-mer).
  node* ready(std::initializer_list<kmer*> ks, const std::string& name = "") {
    node* n = nodeof(ks, name);
    n->splitnode(nodes);
    return n;
  }
  // One node per record, named by the given names in order.
  std::vector<node*> nodesof(const std::vector<kmer*>& ks, const std::vector<std::string>& labels) {
    std::vector<node*> v;
    for (std::size_t i = 0; i < ks.size(); ++i) v.push_back(nodeof({ks[i]}, labels.at(i)));
    return v;
  }

  // "TEXT: N1 N2 ..." per contig, nodes by name (their sequence when unnamed).
  std::vector<std::string> describe(const std::vector<contig*>& pool) {
    std::vector<std::string> v;
    for (const contig* c : pool) {
      std::string s = c->sequence.str() + ":";
      for (const noderef& r : *c->nodelist) {
        node* n = std::get<node*>(r);
        auto it = names.find(n);
        s += " " + (it != names.end() ? it->second : n->sequence);
      }
      v.push_back(s);
    }
    return v;
  }
  // The progress log's lines, the time stamp of a phase line shown as <t>.
  std::vector<std::string> loglines() {
    std::vector<std::string> v;
    std::istringstream in(log());
    for (std::string line; std::getline(in, line);) {
      for (const std::string label : {"split node: ", "initial contig: "}) {
        const std::string rest = line.substr(std::min(line.size(), label.size()));
        if (line.rfind(label, 0) == 0 && !rest.empty() &&
            rest.find_first_not_of("0123456789.") == std::string::npos && rest.find('.') != std::string::npos)
          line = label + "<t>";
      }
      v.push_back(line);
    }
    return v;
  }

  arena<read> reads;
  arena<kmer> kmers;
  arena<node> nodes;
  arena<contig> contigs;
  std::map<const node*, std::string> names;
};

using lines = std::vector<std::string>;

}  // namespace lumoro::testing
