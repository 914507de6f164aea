#pragma once
// Pools for the contig-set passes: slot contigs of random letters (k_mer 9,
// so that unrelated ends never overlap by chance), with the console and the
// progress log captured and a scratch directory for the result files.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "contigs/poolfixture.h"
#include "records/arena.h"
#include "records/scontig.h"
#include "support/scratchtest.h"

namespace lumoro::testing {

class ContigSetTest : public ScratchTest {
 protected:
  ContigSetTest() : ScratchTest("lumoro-contigsets") {}
  void SetUp() override {
    ScratchTest::SetUp();
    params().k_mer = 9;
    params().builddlist();
    params().m_mer = 5;
    params().i_mer = 4;
  }
  std::string random(std::size_t n) {
    std::string s(n, 'A');
    for (char& c : s) c = "ACGT"[rng() % 4];
    return s;
  }
  // A contig of `length` random letters, one slot of weight `w` per k-mer.
  scontig* make(std::size_t length, std::int64_t w = 1) {
    auto list = std::make_shared<slotlist>();
    for (std::size_t i = 0; i + 9 <= length; ++i) {
      nodeslot* s = slots.make();
      s->weight = w;
      list->push_back(s);
    }
    return contigs.make(list, random(length));
  }
  static std::vector<std::size_t> lengths(const std::vector<scontig*>& pool) {
    std::vector<std::size_t> l;
    for (auto* c : pool) l.push_back(c->sequence.size());
    return l;
  }
  // Whether `lines` appear in the text in this order.
  static bool inorder(const std::string& text, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const auto& l : lines) {
      at = text.find(l + "\n", at);
      if (at == std::string::npos) return false;
      at += l.size();
    }
    return true;
  }

  std::mt19937 rng{99};
  arena<nodeslot> slots;
  arena<scontig> contigs;
  nodepool_t nodepool;
};

}  // namespace lumoro::testing
