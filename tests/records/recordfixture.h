#pragma once
// Shared helpers of the record tests: a parameter reset and small builders
// of slot contigs and reciprocal links.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "control/parameters.h"
#include "records/arena.h"
#include "records/contig.h"
#include "records/reverse.h"
#include "records/scontig.h"

namespace lumoro::testing {

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params().reset();
    setk(3);
  }
  void setk(std::int64_t k) {
    params().k_mer = k;
    params().builddlist();
  }

  // A slot contig over `sequence` with one new slot per k-mer position,
  // weights 1, 2, 3, ... unless given.
  scontig* make(const std::string& sequence, std::vector<std::int64_t> weights = {}) {
    const std::int64_t n = static_cast<std::int64_t>(sequence.size()) + 1 - params().k_mer;
    auto list = std::make_shared<slotlist>();
    for (std::int64_t i = 0; i < std::max<std::int64_t>(n, 1); ++i) {
      nodeslot* s = slots.make();
      s->weight = weights.empty() ? i + 1 : weights[static_cast<std::size_t>(i)];
      list->push_back(s);
    }
    return contigs.make(list, sequence);
  }

  arena<nodeslot> slots;
  arena<scontig> contigs;
};

// Adds the link "b follows a's end" (nextside) or "b precedes a's start",
// with flag f, on both contigs as the reciprocity table requires.
template <class C>
void linknext(C* a, C* b, bool f) {
  a->next.push_back(b);
  a->nextdirection.push_back(f);
  if (f) {
    b->pre.push_back(a);
    b->predirection.push_back(true);
  } else {
    b->next.push_back(a);
    b->nextdirection.push_back(false);
  }
}
template <class C>
void linkpre(C* a, C* b, bool f) {
  a->pre.push_back(b);
  a->predirection.push_back(f);
  if (f) {
    b->next.push_back(a);
    b->nextdirection.push_back(true);
  } else {
    b->pre.push_back(a);
    b->predirection.push_back(false);
  }
}

// Whether every link of c is mirrored on its neighbour.
template <class C>
::testing::AssertionResult reciprocal(const C* c) {
  for (std::size_t i = 0; i < c->next.size(); ++i) {
    const C* n = c->next[i];
    const bool f = c->nextdirection[i];
    const auto& l = f ? n->pre : n->next;
    const auto& fl = f ? n->predirection : n->nextdirection;
    if (findpair(l, fl, c, f) < 0) return ::testing::AssertionFailure() << "next link " << i << " not mirrored";
  }
  for (std::size_t i = 0; i < c->pre.size(); ++i) {
    const C* n = c->pre[i];
    const bool f = c->predirection[i];
    const auto& l = f ? n->next : n->pre;
    const auto& fl = f ? n->nextdirection : n->predirection;
    if (findpair(l, fl, c, f) < 0) return ::testing::AssertionFailure() << "pre link " << i << " not mirrored";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace lumoro::testing
