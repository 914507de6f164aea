#pragma once
// Shared helpers of the pool tests: parameter reset, contigs by name, link
// descriptions, capture of the output object.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control/output.h"
#include "control/parameters.h"
#include "support/testfiles.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/scontig.h"

namespace lumoro::testing {

// Collects what the output object prints while it lives.
using Capture = ConsoleCapture;

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params().reset();
    setk(5);
  }
  void setk(std::int64_t k) {
    params().k_mer = k;
    params().builddlist();
  }

  // A slot contig over `sequence`, one slot of weight `w` per k-mer position
  // (at least one), named `name` for link descriptions.
  scontig* make(const std::string& name, const std::string& sequence, std::int64_t w = 1) {
    const std::int64_t n = static_cast<std::int64_t>(sequence.size()) + 1 - params().k_mer;
    auto list = std::make_shared<slotlist>();
    for (std::int64_t i = 0; i < std::max<std::int64_t>(n, 1); ++i) {
      nodeslot* s = slots.make();
      s->weight = w;
      list->push_back(s);
    }
    scontig* c = contigs.make(list, sequence);
    names[c] = name;
    return c;
  }

  // A node contig (single-node form) over `sequence`.
  contig* makenode(const std::string& name, const std::string& sequence, std::int64_t w = 1) {
    node* n = nodes.make();
    n->sequence = sequence;
    n->weight = w;
    contig* c = nodecontigs.make(n);
    nodenames[c] = name;
    return c;
  }

  // Gives `t` npre links at its start and nnext at its end, all to one new
  // contig of `anchorletters` G's outside the pool. The anchor stays fresh
  // and holds each link to `t` twice, so it is never cut, never merged and
  // never weak: the links of `t` then count exactly as set.
  void anchoredlinks(scontig* t, std::size_t npre, std::size_t nnext, std::size_t anchorletters = 20) {
    scontig* x = make("X", std::string(anchorletters, 'G'));
    x->fresh = true;
    for (std::size_t i = 0; i < npre; ++i) {
      t->pre.push_back(x);
      t->predirection.push_back(true);
    }
    for (std::size_t i = 0; i < nnext; ++i) {
      t->next.push_back(x);
      t->nextdirection.push_back(false);
    }
    for (int i = 0; i < 2; ++i) {
      x->next.push_back(t);
      x->nextdirection.push_back(true);
      x->pre.push_back(t);
      x->predirection.push_back(false);
    }
  }

  // "B+ C-": each neighbour's name and its flag.
  std::string side(const std::vector<scontig*>& l, const flaglist& f) {
    std::string s;
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (i) s += ' ';
      s += names.count(l[i]) ? names[l[i]] : "?";
      s += i < f.size() ? (f[i] ? "+" : "-") : "!";
    }
    if (f.size() != l.size()) s += " (flags " + std::to_string(f.size()) + ")";
    return s;
  }
  std::string nexts(scontig* c) { return side(c->next, c->nextdirection); }
  std::string pres(scontig* c) { return side(c->pre, c->predirection); }
  std::string order(const std::vector<scontig*>& pool) {
    std::string s;
    for (auto* c : pool) s += names.count(c) ? names[c] : "?";
    return s;
  }

  arena<nodeslot> slots;
  arena<scontig> contigs;
  arena<node> nodes;
  arena<contig> nodecontigs;
  std::map<const scontig*, std::string> names;
  std::map<const contig*, std::string> nodenames;
};

// Adds "b follows a's end" with flag f on both contigs, reciprocally.
template <class C>
void linknext(C* a, C* b, bool f) {
  a->next.push_back(b);
  a->nextdirection.push_back(f);
  auto& l = f ? b->pre : b->next;
  auto& fl = f ? b->predirection : b->nextdirection;
  l.push_back(a);
  fl.push_back(f);
}
// Adds "b precedes a's start" with flag f on both contigs.
template <class C>
void linkpre(C* a, C* b, bool f) {
  a->pre.push_back(b);
  a->predirection.push_back(f);
  auto& l = f ? b->next : b->pre;
  auto& fl = f ? b->nextdirection : b->predirection;
  l.push_back(a);
  fl.push_back(f);
}

}  // namespace lumoro::testing
