#pragma once
// Read sets drawn from a small random genome and the checks the tests of the
// alternative pipelines share: the driver's own log lines in their order,
// and the contigs of a result file held against the genome.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "control/parameters.h"
#include "records/reverse.h"
#include "support/scratchtest.h"

namespace lumoro::testing {

class AlternativeTest : public ScratchTest {
 protected:
  AlternativeTest() : ScratchTest("lumoro-alternative") {}
  void SetUp() override {
    ScratchTest::SetUp();
    workinscratch();
    params().outdir = dir();
    std::mt19937 g(41);
    genome.resize(1500);
    for (char& c : genome) c = "ACGT"[g() % 4];
  }

  // Reads of `len` letters every `step` letters along the genome, every
  // other one reverse-complemented when `bothstrands`; FASTA.
  void writereads(const std::string& name, std::size_t len, std::size_t step, bool bothstrands) {
    std::ofstream f(path(name), std::ios::binary);
    for (std::size_t s = 0, i = 0; s + len <= genome.size(); s += step, ++i) {
      std::string r = genome.substr(s, len);
      if (bothstrands && i % 2 == 1) r = getreverse(r);
      f << ">r" << i << "\n" << r << "\n";
    }
  }

  // A R BC R D: a genome of 1200 letters plus twice the repeat R (40
  // letters unless told), its copies 600 letters apart.
  void repeatgenome(std::size_t repeatlength = 40) {
    std::mt19937 g(3);
    const std::string repeat = randomletters(g, repeatlength);
    genome = randomletters(g, 300) + repeat + randomletters(g, 600) + repeat + randomletters(g, 300);
  }

  static std::string randomletters(std::mt19937& g, std::size_t n) {
    std::string s(n, 'A');
    for (char& c : s) c = "ACGT"[g() % 4];
    return s;
  }

  // `count` reads of `len` letters from places along the genome drawn by
  // `g`; a read for which g() % errorevery is 0 gets one letter, at a place
  // drawn by g, turned into another; every other read reverse-complemented
  // when `bothstrands`. FASTA.
  void writerandomreads(const std::string& name, std::size_t len, std::size_t count, unsigned errorevery,
                        bool bothstrands, std::mt19937& g) {
    std::ofstream f(path(name), std::ios::binary);
    const std::string letters = "ACGT";
    for (std::size_t i = 0; i < count; ++i) {
      std::string r = genome.substr(g() % (genome.size() - len + 1), len);
      if (g() % errorevery == 0) {
        char& c = r[g() % len];
        c = letters[(letters.find(c) + 1 + g() % 3) % 4];
      }
      if (bothstrands && i % 2 == 1) r = getreverse(r);
      f << ">r" << i << "\n" << r << "\n";
    }
  }

  // The sequences of a FASTA result file in the scratch directory.
  std::vector<std::string> sequences(const std::string& name) const { return fastasequences(path(name)); }

  // Whether `s` lies on the genome's forward strand, or on either strand.
  bool onforward(const std::string& s) const { return genome.find(s) != std::string::npos; }
  bool oneither(const std::string& s) const { return onforward(s) || onforward(getreverse(s)); }

  std::string genome;
};

// The lines of a text that begin with one of `labels`, in text order, each
// cut to the label it begins with (the longest that fits). A label fits a
// line equal to it, or followed there by a blank, or ending in ":".
inline std::vector<std::string> labelled(const std::string& text, const std::vector<std::string>& labels) {
  std::vector<std::string> r;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    std::string best;
    for (const auto& l : labels)
      if (line.rfind(l, 0) == 0 && l.size() > best.size() &&
          (line.size() == l.size() || line[l.size()] == ' ' || l.back() == ':'))
        best = l;
    if (!best.empty()) r.push_back(best);
    at = end + 1;
  }
  return r;
}

// The value that follows "label " on the n-th line (from 0) that begins so.
inline std::string valueof(const std::string& text, const std::string& label, int n = 0) {
  std::size_t at = 0;
  while ((at = text.find(label + " ", at)) != std::string::npos) {
    if (at == 0 || text[at - 1] == '\n') {
      if (n-- == 0) {
        const std::size_t from = at + label.size() + 1;
        return text.substr(from, text.find('\n', from) - from);
      }
    }
    at += label.size();
  }
  return "";
}

// The "contigs:" counts of the statistics printed last before and first
// after the "sixth contig set: materead" line: the pool that read-bridge
// linking receives and the one it returns. Empty texts when a line is
// missing.
inline std::pair<std::string, std::string> contigsaroundmateread(const std::string& text) {
  const std::size_t at = text.find("\nsixth contig set: materead\n");
  if (at == std::string::npos) return {};
  const std::size_t before = text.rfind("\ncontigs: ", at), after = text.find("\ncontigs: ", at);
  if (before == std::string::npos || after == std::string::npos) return {};
  auto value = [&text](std::size_t from) {
    from += 10;
    return text.substr(from, text.find('\n', from) - from);
  };
  return {value(before), value(after)};
}

}  // namespace lumoro::testing
