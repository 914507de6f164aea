// The cleaning calls of the contig-set passes, the insert-size estimate and
// the default link filter, each timed on its own, on the initial contigs of
// a real read library (made through the companion library) and on the same
// pool doubled (a renamed copy of every contig, slot and read beside the
// original), so that a cost that grows faster than the pool shows.
//
//   cleaning [DATASET_DIR [LIB [SCRATCH]]]
//     default datasets/kleb5m (bench/make-datasets.sh --large, run from the
//     top of the repository) frag /tmp/lumoro-bench-cleaning
//   cleaning --links N      only the link filter, on synthetic pools of N
//                           and 2N contigs
//
// Each line: the call, the pool size before and after, wall seconds, its
// closing log line (the pass count, or the estimate) and the process's peak
// resident memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "benchmeasure.h"
#include "contigs/adaptivefilters.h"
#include "contigs/bubbles.h"
#include "contigs/plainfilters.h"
#include "control/output.h"
#include "control/parameters.h"
#include "graph/initialcontigs.h"
#include "input/inputdriver.h"
#include "pairs/insertsize.h"
#include "pairs/linkfilters.h"
#include "records/arena.h"
#include "records/nodepositions.h"

using namespace lumoro;
namespace fs = std::filesystem;

namespace {

// Captures what a call prints, so that its pass count can be read back.
struct logcapture {
  std::FILE* f = std::tmpfile();
  logcapture() { out().setconsole(f); }
  ~logcapture() {
    out().setconsole(stdout);
    std::fclose(f);
  }
  // The value of the last line starting with `word` + " ".
  std::string last(const std::string& word) {
    std::fflush(f);
    std::rewind(f);
    std::string text, line, found = "-";
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t e = text.find('\n', at);
      if (e == std::string::npos) e = text.size();
      line = text.substr(at, e - at);
      if (line.rfind(word + " ", 0) == 0) found = line.substr(word.size() + 1);
      at = e + 1;
    }
    std::fseek(f, 0, SEEK_END);
    return found;
  }
};

void timed(const std::string& name, std::size_t before, const std::string& word,
           const std::function<std::size_t()>& call) {
  logcapture cap;
  const auto t0 = std::chrono::steady_clock::now();
  const std::size_t after = call();
  const double s = benchmeasure::seconds(t0);
  const std::string passes = cap.last(word);
  std::printf("  %-38s %7zu -> %7zu %8.3f s  %s %-5s peak %6ld MB\n", name.c_str(), before, after, s,
              word == "-" ? "     " : word.c_str(), word == "-" ? "" : passes.c_str(),
              benchmeasure::maxrsskb() / 1024);
  std::fflush(stdout);
}

struct world {
  arena<nodeslot> slots;
  arena<scontig> contigs;
  std::vector<scontig*> pool;
  nodepool_t matepool;
  ReadPool reads;
};

// A renamed copy of every contig (new records, new slots) appended to the
// pool, with the read-to-node entries and the reads copied to match.
void doublepool(world& w) {
  std::unordered_map<const scontig*, scontig*> twin;
  std::unordered_map<const nodeslot*, nodeslot*> slottwin;
  const std::size_t n = w.pool.size();
  for (std::size_t i = 0; i < n; ++i) {
    scontig* c = w.pool[i];
    auto list = std::make_shared<slotlist>();
    list->reserve(c->nodelist->size());
    for (nodeslot* s : *c->nodelist) {
      nodeslot* t = w.slots.make();
      t->weight = s->weight;
      slottwin[s] = t;
      list->push_back(t);
    }
    scontig* d = w.contigs.make(list, c->sequence.str());
    twin[c] = d;
    w.pool.push_back(d);
  }
  for (std::size_t i = 0; i < n; ++i) {
    scontig* c = w.pool[i];
    scontig* d = twin[c];
    for (scontig* x : c->pre) d->pre.push_back(twin.at(x));
    d->predirection = c->predirection;
    for (scontig* x : c->next) d->next.push_back(twin.at(x));
    d->nextdirection = c->nextdirection;
    d->fresh = c->fresh;
  }
  const std::size_t entries = w.matepool.size();
  for (std::size_t i = 0; i < entries; ++i) {
    auto it = slottwin.find(w.matepool[i]);
    w.matepool.push_back(it == slottwin.end() ? w.matepool[i] : it->second);
  }
  w.reads.append(ReadPool(w.reads));
}

std::size_t totalletters(const std::vector<scontig*>& pool) {
  std::size_t t = 0;
  for (auto* c : pool) t += c->sequence.size();
  return t;
}

void cleaningcalls(world& w) {
  std::printf(" pool: %zu contigs, %zu letters, %zu read-to-node entries, %zu reads\n", w.pool.size(),
              totalletters(w.pool), w.matepool.size(), w.reads.size());
  std::vector<scontig*> pool = w.pool;
  timed("ssetnodeinfo", pool.size(), "-", [&] {
    ssetnodeinfo(pool);
    return pool.size();
  });
  timed("estimateinsertsize", pool.size(), "Estimated insertsize=", [&] {
    estimateinsertsize(pool, w.matepool, w.reads);
    return pool.size();
  });
  const std::int64_t k = params().k_mer;
  auto bubbles = [&](const char* name) {
    timed(name, pool.size(), "round", [&] {
      pool = fourceremovebubbles(pool, w.matepool).contigpool;
      return pool.size();
    });
  };
  bubbles("fourceremovebubbles (first)");
  timed("removecontigs (k_mer - 1, 0)", pool.size(), "round:", [&] {
    pool = removecontigs(pool, static_cast<double>(k - 1), 0.0);
    return pool.size();
  });
  timed("fourceremove (-t)", pool.size(), "round:", [&] {
    pool = fourceremove(pool, w.matepool, 0.0, 0.0).contigpool;
    return pool.size();
  });
  bubbles("fourceremovebubbles (second)");
  timed("removecontigs (k_mer + i_mer - 1, 0)", pool.size(), "round:", [&] {
    pool = removecontigs(pool, static_cast<double>(k + k / 2 - 1), 0.0);
    return pool.size();
  });
  timed("oldremovetips (minlen)", pool.size(), "round", [&] {
    pool = oldremovetips(pool, static_cast<double>(params().minlen));
    return pool.size();
  });
  timed("oldremoveerroneousconnections", pool.size(), "round:", [&] {
    pool = oldremoveerroneousconnections(pool, static_cast<double>(params().minlen), 3.0);
    return pool.size();
  });
}

// A chain of n contigs whose end sides link to the next three contigs at
// growing distances (so every link past the first is transitive), with the
// reciprocal entries, then the default filter over the pool.
void linkfilterrun(std::size_t n) {
  arena<nodeslot> slots;
  arena<scontig> contigs;
  std::vector<scontig*> pool;
  std::mt19937 rng(3);
  for (std::size_t i = 0; i < n; ++i) {
    auto list = std::make_shared<slotlist>();
    for (int j = 0; j < 10; ++j) list->push_back(slots.make());
    std::string s(99, 'A');
    for (char& ch : s) ch = "ACGT"[rng() % 4];
    scontig* c = contigs.make(list, s);
    c->nextdistance = Value(ValueList{});
    c->predistance = Value(ValueList{});
    pool.push_back(c);
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t step = 1; step <= 3 && i + step < n; ++step) {
      scontig* a = pool[i];
      scontig* b = pool[i + step];
      const Value d(static_cast<long long>(50 + 100 * (step - 1)));
      a->next.push_back(b);
      a->nextdirection.push_back(true);
      a->nextdistance.aslist().push_back(d);
      b->pre.push_back(a);
      b->predirection.push_back(true);
      b->predistance.aslist().push_back(d);
    }
  }
  std::size_t links = 0;
  timed("removetransitiveandconflict", n, "-", [&] {
    for (scontig* c : pool) removetransitiveandconflict(c);
    for (scontig* c : pool) links += c->next.size();
    return n;
  });
  std::printf("    end-side links left: %zu (a chain keeps %zu)\n", links, n - 1);
}

}  // namespace

int main(int argc, char** argv) {
  params().reset();
  params().builddlist();
  if (argc > 1 && std::string(argv[1]) == "--links") {
    const std::size_t n = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200000;
    for (std::size_t m : {n, 2 * n}) {
      std::printf("synthetic linked pool of %zu contigs\n", m);
      linkfilterrun(m);
    }
    return 0;
  }
  const fs::path dataset = argc > 1 ? argv[1] : "datasets/kleb5m";
  const std::string lib = argc > 2 ? argv[2] : "frag";
  const fs::path scratch = argc > 3 ? argv[3] : "/tmp/lumoro-bench-cleaning";
  fs::create_directories(scratch);
  // The exchange files go beside the first input file: links in our own
  // directory keep them out of the data set's.
  for (const char* end : {"_1.fq", "_2.fq"}) {
    const fs::path link = scratch / (lib + end);
    if (!fs::exists(link)) fs::create_symlink(fs::absolute(dataset / (lib + end)), link);
  }
  Parameters& p = params();
  p.infile1 = (scratch / (lib + "_1.fq")).string();
  p.infile2 = (scratch / (lib + "_2.fq")).string();
  p.outdir = scratch.string() + "/";
  p.i_mer = Value(static_cast<long long>(p.k_mer / (p.p_mer + 1)));

  for (int copies : {1, 2}) {
    world w;
    {
      logcapture quiet;
      const auto t0 = std::chrono::steady_clock::now();
      w.reads = inputreadlist(p.infile1, p.infile2);
      contigset set = preprocessingcontigpc(w.reads, w.slots, w.contigs);
      w.pool = std::move(set.contigpool);
      w.matepool = std::move(set.matepool);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      std::fprintf(stderr, "reads and initial contigs: %.1f s\n", s);
    }
    if (copies == 2) doublepool(w);
    std::printf("%s, %s library, %s\n", dataset.filename().c_str(), lib.c_str(),
                copies == 1 ? "initial contigs" : "initial contigs doubled");
    cleaningcalls(w);
  }
  for (std::size_t m : {200000, 400000}) {
    std::printf("synthetic linked pool of %zu contigs\n", m);
    linkfilterrun(m);
  }
  return 0;
}
