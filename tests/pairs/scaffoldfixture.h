#pragma once
// Pools with mate pairs for the scaffolding tests: contigs of random letters
// whose node slots are placed by hand, and read pairs given as the node
// indexes of their four end k-mers.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "contigs/poolfixture.h"
#include "control/value.h"
#include "input/readpool.h"

namespace lumoro::testing {

class ScaffoldTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    setk(40);
    params().s_number = 1;
  }

  std::string letters(std::size_t n) {
    static const char abc[] = "ACGT";
    std::string s(n, 'A');
    for (auto& ch : s) ch = abc[rng() % 4];
    return s;
  }
  // A contig of n random letters, its slots placed on it.
  scontig* contigof(const std::string& name, std::size_t n, std::int64_t w = 1) {
    return place(make(name, letters(n), w));
  }
  // Every slot of c names c and its position (as node placement does).
  scontig* place(scontig* c) {
    auto& l = *c->nodelist;
    for (std::size_t j = 0; j < l.size(); ++j) {
      l[j]->contig = c;
      l[j]->index = static_cast<std::int64_t>(j);
    }
    return c;
  }
  // A read pair: read 1's end k-mers at a -> b on c1, read 2's at c -> d on
  // c3, reads of len1 and len2 letters.
  void pair(scontig* c1, std::int64_t a, std::int64_t b, scontig* c3, std::int64_t c, std::int64_t d,
            std::size_t len1 = 100, std::size_t len2 = 100) {
    nodepool.push_back(slotof(c1, a));
    nodepool.push_back(slotof(c1, b));
    nodepool.push_back(slotof(c3, c));
    nodepool.push_back(slotof(c3, d));
    reads.push_back(std::string(len1, 'A'));
    reads.push_back(std::string(len2, 'A'));
  }
  nodeslot* slotof(scontig* c, std::int64_t i) {
    if (!c) return slots.make();  // a record that names no contig
    return (*c->nodelist)[static_cast<std::size_t>(i)];
  }
  ReadPool readpool() const { return ReadPool(reads); }

  // "[190, 140]" for a list entry, the number for a scalar.
  static std::string text(const Value& v) {
    if (v.isint()) return std::to_string(v.asint());
    if (v.isreal()) {
      std::string s = std::to_string(v.asreal());
      return s;
    }
    std::string s = "[";
    for (std::size_t i = 0; i < v.aslist().size(); ++i) s += (i ? ", " : "") + text(v.aslist()[i]);
    return s + "]";
  }
  // "Y+ [190]" per link of one side.
  std::string links(const std::vector<scontig*>& l, const flaglist& f, const Value& d) {
    std::string s;
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (i) s += ", ";
      s += (names.count(l[i]) ? names[l[i]] : "?") + (f[i] ? "+" : "-");
      s += " " + (d.islist() && i < d.aslist().size() ? text(d.aslist()[i]) : "?");
    }
    return s;
  }
  std::string nextlinks(scontig* c) { return links(c->next, c->nextdirection, c->nextdistance); }
  std::string prelinks(scontig* c) { return links(c->pre, c->predirection, c->predistance); }

  // A link a -> b as linkmatepair makes it, with `estimates` on both
  // entries: a's end (anext) or start, b's end (bnext) or start.
  void mlink(scontig* a, bool anext, scontig* b, bool bnext, bool flag, const ValueList& estimates) {
    for (scontig* c : {a, b}) {
      if (!c->nextdistance.islist()) c->nextdistance = Value(ValueList{});
      if (!c->predistance.islist()) c->predistance = Value(ValueList{});
    }
    (anext ? a->next : a->pre).push_back(b);
    (anext ? a->nextdirection : a->predirection).push_back(flag);
    (anext ? a->nextdistance : a->predistance).aslist().push_back(Value(estimates));
    (bnext ? b->next : b->pre).push_back(a);
    (bnext ? b->nextdirection : b->predirection).push_back(flag);
    (bnext ? b->nextdistance : b->predistance).aslist().push_back(Value(estimates));
  }
  static ValueList repeat(std::int64_t value, std::size_t n) {
    return ValueList(n, Value(static_cast<long long>(value)));
  }

  std::mt19937 rng{12345};
  nodepool_t nodepool;
  std::vector<std::string> reads;
};

}  // namespace lumoro::testing
