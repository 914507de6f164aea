#pragma once
// Pools cut from one random genome for the one-link-per-end linkers and the
// chain fuser: contigs are stretches of the genome, each stored on either
// strand, so that every link, gap and fused result can be checked against
// the genome itself. Reads, pieces and mate pairs are stretches too, placed
// on the contigs through the genome position of their end k-mers.
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "contigs/poolfixture.h"
#include "records/node.h"
#include "records/read.h"
#include "records/reverse.h"

namespace lumoro::testing {

class SingleLinkTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    setk(7);
  }

  // A genome of n letters none of whose k-mers occurs twice on either strand.
  void makegenome(std::size_t n) {
    const std::size_t k = static_cast<std::size_t>(params().k_mer);
    for (;;) {
      genome.assign(n, 'A');
      for (char& ch : genome) ch = "ACGT"[rng() % 4];
      std::set<std::string> seen;
      bool distinct = true;
      for (std::size_t j = 0; j + k <= n && distinct; ++j) {
        distinct = seen.insert(genome.substr(j, k)).second && seen.insert(getreverse(genome.substr(j, k))).second;
      }
      if (distinct) return;
    }
  }
  std::string stretch(std::int64_t from, std::int64_t to, bool forward = true) const {
    const std::string s = genome.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    return forward ? s : getreverse(s);
  }

  struct cutplace {
    std::int64_t from = 0;
    std::int64_t to = 0;
    bool forward = true;
  };

  // A slot contig of genome [from, to), stored as the genome reads it or
  // reverse-complemented.
  scontig* cut(const std::string& name, std::int64_t from, std::int64_t to, bool forward = true) {
    scontig* c = make(name, stretch(from, to, forward));
    places[c] = {from, to, forward};
    return c;
  }
  // The same as a contig of node records, one node per k-mer position.
  contig* cutnode(const std::string& name, std::int64_t from, std::int64_t to, bool forward = true) {
    const std::string s = stretch(from, to, forward);
    auto list = std::make_shared<nodelist_t>();
    for (std::size_t j = 0; j + static_cast<std::size_t>(params().k_mer) <= s.size(); ++j) {
      node* n = nodes.make();
      n->weight = 1;
      list->push_back(n);
    }
    contig* c = nodecontigs.make(list, s);
    nodenames[c] = name;
    places[c] = {from, to, forward};
    return c;
  }

  // The k-mer position on c of the genome k-mer at p.
  std::int64_t indexon(const void* c, std::int64_t p) const {
    const cutplace& at = places.at(c);
    return at.forward ? p - at.from : at.to - params().k_mer - p;
  }
  // A read of genome [a, a + length) on either strand: the genome positions
  // of its first and last k-mer.
  std::pair<std::int64_t, std::int64_t> endkmers(std::int64_t a, std::int64_t length, bool forward) const {
    const std::int64_t last = a + length - params().k_mer;
    return forward ? std::make_pair(a, last) : std::make_pair(last, a);
  }
  // A query whose single hit puts genome k-mer p, read on strand `forward`,
  // on contig c.
  snode* hitquery(contig* c, std::int64_t p, bool forward) {
    snode* q = queries.make();
    q->contiginfo = maphit{contigref(c), indexon(c, p), forward == places.at(c).forward};
    return q;
  }

  // The two-contig layouts every linker must handle: A [0, 40) and B after
  // it at distance d, 3 (the ends share 4 letters), k_mer (they abut) or
  // k_mer + 3 (three letters between them), each contig stored on either
  // strand and the read (piece, pair) taken from either strand. Calls
  // f(d, b0, fa, fb, fr) with B starting at b0 and the strand flags.
  template <class F>
  void everycrossing(F&& f) {
    const std::int64_t k = params().k_mer;
    for (std::int64_t d : {std::int64_t{3}, k, k + 3}) {
      for (unsigned flips = 0; flips < 8; ++flips) {
        SCOPED_TRACE("distance " + std::to_string(d) + " flips " + std::to_string(flips));
        f(d, 40 - k + d, (flips & 1) != 0, (flips & 2) != 0, (flips & 4) != 0);
      }
    }
  }

  std::string nameof(const scontig* c) { return names.count(c) ? names[c] : "?"; }
  std::string nameof(const contig* c) { return nodenames.count(c) ? nodenames[c] : "?"; }
  // "B+ 9 'ACG'": one end in the one-link-per-end model: its links, its
  // distance and its gap letters.
  template <class C>
  std::string endof(C* c, bool atnext) {
    const auto& l = atnext ? c->next : c->pre;
    const auto& f = atnext ? c->nextdirection : c->predirection;
    std::string s;
    for (std::size_t i = 0; i < l.size(); ++i) s += nameof(l[i]) + (i < f.size() && f[i] ? "+ " : "- ");
    const Value& d = atnext ? c->nextdistance : c->predistance;
    s += d.isint() ? std::to_string(d.asint()) : "-";
    const Value& g = atnext ? c->nextsequence : c->presequence;
    if (g.istext()) s += " '" + g.astext() + "'";
    return s;
  }
  template <class C>
  std::string order(const std::vector<C*>& pool) {
    std::string s;
    for (C* c : pool) s += nameof(c);
    return s;
  }

  // Whether c is a well-formed contig of genome [from, to) on either strand:
  // its letters, reverse, and one node-list entry per k-mer position.
  template <class C>
  ::testing::AssertionResult holds(const C* c, std::int64_t from, std::int64_t to) {
    const std::string s = c->sequence.str();
    if (s != stretch(from, to) && s != stretch(from, to, false))
      return ::testing::AssertionFailure() << "letters " << s << " are not genome [" << from << ", " << to << ")";
    if (c->reverse.str() != getreverse(s)) return ::testing::AssertionFailure() << "reverse out of step";
    const auto entries = static_cast<std::int64_t>(c->nodelist->size());
    if (entries != static_cast<std::int64_t>(s.size()) + 1 - params().k_mer)
      return ::testing::AssertionFailure() << entries << " node-list entries for " << s.size() << " letters";
    return ::testing::AssertionSuccess();
  }

  std::mt19937 rng{20261212};
  std::string genome;
  std::map<const void*, cutplace> places;
  arena<snode> queries;
  arena<sread> pieces;
};

}  // namespace lumoro::testing
