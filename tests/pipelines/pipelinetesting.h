#pragma once
// A small genome, paired and single reads drawn from it, and stand-ins for
// the steps of other subsystems that record what the driver hands them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "control/parameters.h"
#include "graph/initialcontigs.h"
#include "pipelines/pipelinesteps.h"
#include "records/reverse.h"
#include "support/scratchtest.h"

namespace lumoro::testing {

// A given seed always gives the same genome, since mt19937 is fully specified; g() % 4 picks one
// of the four letters.
inline std::string randomgenome(std::size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, 'A');
  for (char& c : s) c = "ACGT"[g() % 4];
  return s;
}

class PipelineTest : public ScratchTest {
 protected:
  PipelineTest() : ScratchTest("lumoro-pipeline") {}
  // The base SetUp runs before dir() is read for outdir; seed 7 gives every test the same genome.
  void SetUp() override {
    ScratchTest::SetUp();
    params().k_mer = 11;
    params().outdir = dir();
    genome = randomgenome(600, 7);
  }

  // `pairs` pairs of `len`-letter reads, insert `insert`, read 2 on the
  // other strand, starting every `step` letters; written as FASTQ.
  void writepairs(const std::string& name, int pairs, int len, int insert, int step, int from = 0) {
    std::ofstream a(path(name + "_1.fq")), b(path(name + "_2.fq"));
    for (int i = 0; i < pairs; ++i) {
      // Pair i starts at from + i * step, and read 2 is taken from the far end of the insert and
      // turned by getreverse. With len 20 and insert 100, pair 0 has read 1 at letters 0-19 and
      // read 2 from letters 80-99; the last pair's start plus insert must stay within the 600
      // letters, or substr returns short reads or throws.
      int s = from + i * step;
      std::string r1 = genome.substr(s, len);
      std::string r2 = getreverse(genome.substr(s + insert - len, len));
      // Every quality letter is 'I', and the quality line is as long as the read.
      a << "@p" << i << "/1\n" << r1 << "\n+\n" << std::string(len, 'I') << "\n";
      b << "@p" << i << "/2\n" << r2 << "\n+\n" << std::string(len, 'I') << "\n";
    }
  }
  std::string file(const std::string& name) { return path(name); }

  // The stand-ins. `calls` lists each call with what the driver handed it.
  pipelinesteps fakes() {
    pipelinesteps s;
    s.preprocessingcontigpc = [this](const ReadPool& reads, arena<nodeslot>& slots,
                                     arena<scontig>& contigs) {
      // noslots makes this step return an empty set, after the call has been recorded.
      calls.push_back("preprocessingcontigpc " + std::to_string(reads.size()));
      contigset set;
      if (noslots) return set;
      const auto k = static_cast<std::size_t>(params().k_mer);
      auto list = std::make_shared<slotlist>();
      // One slot per k-mer start, so a nodepool index equals a genome position: 600 letters and
      // k_mer 11 give 590 slots, all in the one contig's list.
      for (std::size_t i = 0; i + k <= genome.size(); ++i) {
        nodeslot* slot = slots.make();
        slot->weight = 1;
        list->push_back(slot);
        set.nodepool.push_back(slot);
      }
      set.contigpool.push_back(contigs.make(list, genome));
      // A read's k-mer is looked up as is, then turned; the first occurrence wins, and a k-mer
      // found in neither form makes at() throw std::out_of_range.
      auto slotof = [&](std::string_view kmer) {
        auto at = genome.find(kmer);
        if (at == std::string::npos) at = genome.find(getreverse(kmer));
        return set.nodepool.at(at);
      };
      // Two entries per read, for its first and last k-mer, matching the two-per-read layout of
      // the read-to-node list.
      for (std::string_view r : reads) {
        set.matepool.push_back(slotof(r.substr(0, k)));
        set.matepool.push_back(slotof(r.substr(r.size() - k)));
      }
      return set;
    };
    s.ssetnodeinfo = [this](contigpool_t pool) {
      calls.push_back("ssetnodeinfo");
      for (scontig* c : pool)
        for (std::size_t j = 0; j < c->nodelist->size(); ++j) {
          (*c->nodelist)[j]->contig = c;
          (*c->nodelist)[j]->index = static_cast<std::int64_t>(j);
        }
      return pool;
    };
    s.assemblecontig1 = [this](contigpool_t pool, nodepool_t& nodes, const std::vector<contig*>&) {
      calls.push_back("assemblecontig1 " + std::to_string(nodes.size()));
      return pool;
    };
    s.materead = [this](contigpool_t pool, nodepool_t& nodes, const ReadPool& reads) {
      // Only the first entry is checked for placement.
      bool placed = !nodes.empty() && nodes.front()->contig != nullptr;
      calls.push_back("materead " + std::to_string(nodes.size()) + " " +
                      std::to_string(reads.size()) + (placed ? " placed" : " unplaced"));
      // Expects non-empty read and node lists.
      firstreads.emplace_back(reads[0]);
      firstslots.push_back(nodes[0]);
      return pool;
    };
    s.relink = [this](contigpool_t pool) {
      calls.push_back("relink");
      return pool;
    };
    s.removerepeat = [this](contigpool_t pool) {
      calls.push_back("removerepeat");
      return pool;
    };
    s.postprocessingcontig = [this](contigpool_t pool) {
      calls.push_back("postprocessingcontig");
      return pool;
    };
    s.estimateinsertsize = [this](const contigpool_t&, nodepool_t& nodes,
                                  ReadPool& reads) -> std::optional<std::int64_t> {
      calls.push_back("estimateinsertsize " + std::to_string(nodes.size()) + " " +
                      std::to_string(reads.size()));
      // For each pair (four entries and two reads), read 2m is turned and entries 4m and 4m+1 are
      // swapped: eight entries turn reads 0 and 2 and swap entries 0/1 and 4/5.
      if (turnfirst)
        for (std::size_t m = 0; 4 * m < nodes.size(); ++m) {
          reads.overwrite(2 * m, getreverse(reads[2 * m]));
          std::swap(nodes[4 * m], nodes[4 * m + 1]);
        }
      // Estimates are handed out front first, one per call; once the queue is empty, the step
      // reports no estimate.
      if (estimates.empty()) return std::nullopt;
      auto e = estimates.front();
      estimates.erase(estimates.begin());
      return e;
    };
    auto scaffolder = [this](const char* name) {
      // Both scaffolders share this body and differ only by the name in their call line, which
      // also carries the insert size, sd and the current s_number.
      return [this, name](contigpool_t pool, nodepool_t& nodes, const ReadPool& reads,
                          std::int64_t size, double sd) {
        calls.push_back(std::string(name) + " " + std::to_string(nodes.size()) + " " +
                        std::to_string(reads.size()) + " is " + std::to_string(size) + " sd " +
                        realtext(sd) + " ss " + totext(params().s_number));
        firstreads.emplace_back(reads[0]);
        firstslots.push_back(nodes[0]);
        return pool;
      };
    };
    s.matepair = scaffolder("matepair");
    s.matepair_p = scaffolder("matepair_p");
    s.mapref = [this](const contigpool_t&, const std::vector<contig*>& refs) {
      calls.push_back("mapref " + std::to_string(refs.size()));
    };
    return s;
  }

  // The calls whose text begins with `prefix`, in order.
  std::vector<std::string> only(const std::string& prefix) const {
    std::vector<std::string> r;
    // rfind at position 0 is a prefix test.
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) r.push_back(c);
    return r;
  }
  // Position of the first call beginning with `prefix`, or -1.
  long first(const std::string& prefix) const {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
    return -1;
  }

  std::string genome;
  std::vector<std::string> calls;
  std::vector<std::int64_t> estimates;
  bool noslots = false;
  // The stand-in estimation turns every first read and exchanges its entries.
  bool turnfirst = false;
  // What the read-bridge pass and the scaffolders found first in their lists.
  std::vector<std::string> firstreads;
  std::vector<nodeslot*> firstslots;
};

// Every time stamp (a number with a fraction after a label) masked as "T".
inline std::string masktimes(const std::string& text) {
  std::string r;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    // A run of at least nine digits followed by '.' and any further digits is replaced by T:
    // 123456789.25 becomes T, while 12.5 is copied as is.
    if (j - i >= 9 && j < text.size() && text[j] == '.') {
      std::size_t e = j + 1;
      while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
      r += "T";
      i = e;
      continue;
    }
    // Shorter digit runs are copied whole, so their tail is not rescanned as a new run.
    if (j > i) {
      r.append(text, i, j - i);
      i = j;
    } else {
      r += text[i++];
    }
  }
  return r;
}

}  // namespace lumoro::testing
