// Mate-pair scaffolding and repeat resolution on large synthetic pools.
//
// Scaffolding: a random genome is cut into contigs (some stored
// reverse-complemented) that either overlap their successor by k_mer - 1
// letters or leave a gap of unknown letters; two libraries of read pairs
// (a fragment library and a jump library) are drawn from it, their node
// records pointing at the contigs' own node slots. For each library the
// greedy scaffolder runs, then the overlap relinking, then the progressive
// scaffolder; each line reports the rounds, wall time, peak memory, contig
// count and N50.
//
// Repeat removal: a genome of unique segments separated by copies of a few
// repeat families becomes one contig per unique segment and one per family,
// linked by their overlaps; removerepeat runs with repeatparameter 0.8.
//
//   scaffolding [genome letters] [fragment pairs] [jump pairs] [repeat families]
//   (defaults: 5000000 400000 100000 300)
//
// On a data set (a directory with frag_1.fq, frag_2.fq, jump_1.fq,
// jump_2.fq): a whole default run with -k 40 on both libraries, in a scratch
// directory, reporting each library's matepair and matepair_p (rounds, wall
// time, peak memory, contigs, N50) and every repeat removal; further
// arguments go to the run (for instance -rp 0.8).
//
//   scaffolding DATASET_DIR [lumoro options]
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "contigs/linkingpasses.h"
#include "contigs/overlaplinking.h"
#include "contigs/poolupkeep.h"
#include "contigs/repeats.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/startup.h"
#include "pipelines/defaultpipeline.h"
#include "pipelines/pipelinesteps.h"
#include "input/readpool.h"
#include "pairs/scaffolding.h"
#include "records/arena.h"
#include "records/reverse.h"
#include "records/scontig.h"

using namespace lumoro;

namespace {

double seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Peak resident memory of the process so far, in megabytes.
double peakmb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0.0;
}

std::size_t n50(const std::vector<scontig*>& pool) {
  std::vector<std::size_t> lengths;
  std::size_t total = 0;
  for (const scontig* c : pool) {
    lengths.push_back(c->sequence.size());
    total += c->sequence.size();
  }
  std::sort(lengths.rbegin(), lengths.rend());
  std::size_t run = 0;
  for (std::size_t l : lengths) {
    run += l;
    if (2 * run >= total) return l;
  }
  return 0;
}

struct piece {
  std::size_t start, length;
  bool reversed;
  scontig* contig;
};

struct synthetic {
  arena<nodeslot> slots;
  arena<scontig> contigs;
  std::string genome;
  std::vector<piece> pieces;
  std::vector<std::int32_t> owner;  // piece holding the k-mer at each genome position, or -1
  nodeslot* nowhere = nullptr;      // the record of a k-mer that lies in a gap
};

scontig* makecontig(synthetic& s, std::string text, std::int64_t weight) {
  const std::size_t k = static_cast<std::size_t>(params().k_mer);
  auto list = std::make_shared<slotlist>();
  list->reserve(text.size() - k + 1);
  for (std::size_t j = 0; j + k <= text.size(); ++j) {
    nodeslot* slot = s.slots.make();
    slot->weight = weight;
    list->push_back(slot);
  }
  return s.contigs.make(list, std::move(text));
}

std::unique_ptr<synthetic> makegenome(std::size_t length, std::mt19937_64& rng) {
  auto s = std::make_unique<synthetic>();
  const std::size_t k = static_cast<std::size_t>(params().k_mer);
  s->genome.resize(length);
  for (char& ch : s->genome) ch = "ACGT"[rng() % 4];
  s->owner.assign(length, -1);
  s->nowhere = s->slots.make();
  std::size_t at = 0;
  while (at + 2 * k < length) {
    const std::size_t len = std::min<std::size_t>(200 + rng() % 6000, length - at);
    if (len < k + 1) break;
    const bool reversed = rng() % 2;
    std::string text = s->genome.substr(at, len);
    if (reversed) text = getreverse(text);
    scontig* c = makecontig(*s, std::move(text), 20);
    const auto index = static_cast<std::int32_t>(s->pieces.size());
    for (std::size_t p = at; p + k <= at + len; ++p) s->owner[p] = index;
    s->pieces.push_back({at, len, reversed, c});
    // Half the junctions overlap by k_mer - 1 letters, the others leave a gap.
    at += rng() % 2 ? len - (k - 1) : len + 1 + rng() % 300;
  }
  return s;
}

// The node record of the k-mer at genome position p.
nodeslot* recordat(const synthetic& s, std::size_t p) {
  const std::size_t k = static_cast<std::size_t>(params().k_mer);
  if (p + k > s.genome.size() || s.owner[p] < 0) return s.nowhere;
  const piece& pc = s.pieces[static_cast<std::size_t>(s.owner[p])];
  const std::size_t offset = p - pc.start;
  const std::size_t index = pc.reversed ? pc.length - k - offset : offset;
  return (*pc.contig->nodelist)[index];
}

struct library {
  const char* name;
  std::int64_t insertsize;
  nodepool_t nodepool;
  ReadPool reads;
};

library makelibrary(const synthetic& s, const char* name, std::int64_t insert, std::size_t pairs,
                    std::mt19937_64& rng) {
  constexpr std::size_t readlength = 100;
  library lib{name, insert, {}, {}};
  lib.nodepool.reserve(4 * pairs);
  lib.reads.reserve(2 * pairs);
  const std::string read(readlength, 'A');  // only the lengths are read
  std::normal_distribution<double> spread(static_cast<double>(insert), 0.1 * static_cast<double>(insert));
  const std::size_t tail = readlength - static_cast<std::size_t>(params().k_mer);
  for (std::size_t n = 0; n < pairs; ++n) {
    const auto size = static_cast<std::size_t>(std::max(2.0 * readlength, spread(rng)));
    if (size + 1 >= s.genome.size()) continue;
    const std::size_t g1 = rng() % (s.genome.size() - size);
    const std::size_t g2 = g1 + size - readlength;
    if (rng() % 2) {  // read 1 on the forward strand
      for (std::size_t p : {g1, g1 + tail, g2, g2 + tail}) lib.nodepool.push_back(recordat(s, p));
    } else {  // the fragment read from the other strand
      for (std::size_t p : {g2 + tail, g2, g1 + tail, g1}) lib.nodepool.push_back(recordat(s, p));
    }
    lib.reads.push_back(read);
    lib.reads.push_back(read);
  }
  return lib;
}

// Runs one scaffolder with the console captured and returns its rounds.
std::int64_t captured(std::vector<scontig*>& pool, library& lib, bool progressive) {
  std::FILE* f = std::tmpfile();
  out().setconsole(f);
  const Value insertsize = lib.insertsize;
  const Value insertstd = static_cast<double>(lib.insertsize) * params().insertstdfraction;
  pool = progressive ? matepair_p(pool, lib.nodepool, lib.reads, insertsize, insertstd)
                     : matepair(pool, lib.nodepool, lib.reads, insertsize, insertstd);
  out().setconsole(stdout);
  std::rewind(f);
  std::int64_t rounds = -1;
  char line[4096];
  while (std::fgets(line, sizeof line, f))
    if (std::string(line).rfind("round: ", 0) == 0) rounds = std::atoll(line + 7);
  std::fclose(f);
  return rounds;
}

void report(const char* what, const char* lib, std::int64_t rounds, double t,
            const std::vector<scontig*>& pool) {
  std::printf("%-24s %-5s rounds %3lld  %8.3f s  peak %8.1f MB  contigs %7zu  N50 %9zu\n", what, lib,
              static_cast<long long>(rounds), t, peakmb(), pool.size(), n50(pool));
  std::fflush(stdout);
}

void scaffoldbench(std::size_t length, std::size_t fragpairs, std::size_t jumppairs) {
  std::mt19937_64 rng(20261212);
  const double t0 = seconds();
  auto s = makegenome(length, rng);
  std::vector<library> libs;
  libs.push_back(makelibrary(*s, "frag", 500, fragpairs, rng));
  libs.push_back(makelibrary(*s, "jump", 5000, jumppairs, rng));
  std::vector<scontig*> pool;
  for (const piece& p : s->pieces) pool.push_back(p.contig);
  std::printf("synthetic pool: %zu letters, %zu contigs, N50 %zu; frag %zu pairs, jump %zu pairs "
              "(made in %.2f s)\n",
              length, pool.size(), n50(pool), libs[0].reads.size() / 2, libs[1].reads.size() / 2,
              seconds() - t0);
  for (library& lib : libs) {
    double t = seconds();
    std::int64_t rounds = captured(pool, lib, false);
    report("matepair", lib.name, rounds, seconds() - t, pool);
    t = seconds();
    cleancontig(pool);
    pool = extendcontig(pool);
    report("overlap relinking", lib.name, 0, seconds() - t, pool);
    t = seconds();
    rounds = captured(pool, lib, true);
    report("matepair_p", lib.name, rounds, seconds() - t, pool);
  }
}

// Unique segments separated by copies of `families` repeats; one contig per
// segment (reaching k_mer - 1 letters into the repeats on either side) and
// one per family, each family's coverage its copy count times the unique one.
void repeatbench(std::size_t length, std::size_t families) {
  std::mt19937_64 rng(7);
  const std::size_t k = static_cast<std::size_t>(params().k_mer);
  synthetic s;
  std::vector<std::string> family(families);
  std::vector<std::int64_t> copies(families, 0);
  for (auto& f : family) {
    f.resize(300 + rng() % 3000);
    for (char& ch : f) ch = "ACGT"[rng() % 4];
  }
  std::string genome;
  std::vector<std::pair<std::size_t, std::size_t>> segments;  // unique segment spans
  while (genome.size() < length) {
    const std::size_t start = genome.size();
    const std::size_t len = 2000 + rng() % 10000;
    for (std::size_t i = 0; i < len; ++i) genome += "ACGT"[rng() % 4];
    segments.push_back({start, len});
    const std::size_t f = rng() % families;
    ++copies[f];
    genome += family[f];
  }
  std::vector<scontig*> pool;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    auto [start, len] = segments[i];
    const std::size_t from = start >= k - 1 ? start - (k - 1) : 0;
    const std::size_t to = std::min(genome.size(), start + len + (k - 1));
    std::string text = genome.substr(from, to - from);
    if (rng() % 2) text = getreverse(text);
    pool.push_back(makecontig(s, std::move(text), 20));
  }
  for (std::size_t f = 0; f < families; ++f)
    if (copies[f]) pool.push_back(makecontig(s, family[f], 20 * copies[f]));
  std::shuffle(pool.begin(), pool.end(), rng);
  cleancontig(pool);
  linkcontig(pool, 1);
  std::size_t links = 0;
  for (const scontig* c : pool) links += c->pre.size() + c->next.size();
  params().repeatparameter = 0.8;
  std::printf("repeat pool: %zu letters, %zu contigs (%zu families), %zu link entries, N50 %zu\n",
              genome.size(), pool.size(), families, links, n50(pool));
  const double t = seconds();
  pool = removerepeat(pool);
  report("removerepeat -rp 0.8", "", 0, seconds() - t, pool);
}

// Runs `call` with the progress log swapped for a scratch file, copies what
// it printed into the real log and returns the "round:" value (-1 if none).
template <class F>
std::int64_t logrounds(F call) {
  std::FILE* log = out().detachlog();
  std::FILE* scratch = std::tmpfile();
  out().attachlog(scratch, "scaffolding bench");
  call();
  out().detachlog();
  out().attachlog(log, params().ffname);
  std::rewind(scratch);
  std::int64_t rounds = -1;
  std::string line;
  int ch;
  while ((ch = std::fgetc(scratch)) != EOF) {
    line += static_cast<char>(ch);
    if (ch != '\n') continue;
    if (log) std::fputs(line.c_str(), log);
    if (line.rfind("round: ", 0) == 0) rounds = std::atoll(line.c_str() + 7);
    line.clear();
  }
  if (log && !line.empty()) std::fputs(line.c_str(), log);
  std::fclose(scratch);
  return rounds;
}

int datasetbench(const std::string& dir, const std::vector<std::string>& extra) {
  char scratch[] = "/tmp/lumoro-scaffolding-XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  for (const char* lib : {"frag", "jump"})
    for (const char* end : {"_1.fq", "_2.fq"}) {
      const std::string name = std::string(lib) + end;
      if (symlink((dir + "/" + name).c_str(), (std::string(scratch) + "/" + name).c_str()) != 0) {
        std::fprintf(stderr, "cannot link %s/%s into %s\n", dir.c_str(), name.c_str(), scratch);
        return 1;
      }
    }
  if (chdir(scratch) != 0) return 1;
  std::printf("data set %s, run in %s\n", dir.c_str(), scratch);

  pipelinesteps steps = defaultsteps();
  int library = 0;
  const char* names[] = {"frag", "jump"};
  auto scaffolder = [&](bool progressive) {
    return [&, progressive](contigpool_t pool, nodepool_t& pairs, const ReadPool& reads,
                            std::int64_t insertsize, double insertstd) {
      const char* lib = names[std::min(library, 1)];
      const double t = seconds();
      const std::int64_t rounds = logrounds([&] {
        pool = progressive ? matepair_p(pool, pairs, reads, Value(insertsize), Value(insertstd))
                           : matepair(pool, pairs, reads, Value(insertsize), Value(insertstd));
      });
      report(progressive ? "matepair_p" : "matepair", lib, rounds, seconds() - t, pool);
      if (progressive) ++library;
      return pool;
    };
  };
  steps.matepair = scaffolder(false);
  steps.matepair_p = scaffolder(true);
  steps.removerepeat = [](contigpool_t pool) {
    const double t = seconds();
    pool = removerepeat(pool);
    report("removerepeat", "", 0, seconds() - t, pool);
    return pool;
  };
  DriverTable drivers;
  drivers[4] = [&steps](const Value& infile1, const Value& infile2) {
    fdenovoassembly(infile1, infile2, steps);
  };
  std::vector<std::string> args{"-k", "40", "-i1", "frag_1.fq,jump_1.fq", "-i2", "frag_2.fq,jump_2.fq"};
  args.insert(args.end(), extra.begin(), extra.end());
  const double t = seconds();
  const int status = lumoromain(args, drivers);
  std::printf("whole run %.2f s, peak %.1f MB, status %d\n", seconds() - t, peakmb(), status);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && !std::isdigit(static_cast<unsigned char>(argv[1][0])))
    return datasetbench(argv[1], std::vector<std::string>(argv + 2, argv + argc));
  params().reset();
  params().k_mer = 40;
  params().builddlist();
  params().s_number = 5;
  const std::size_t length = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 5000000;
  const std::size_t fragpairs = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 400000;
  const std::size_t jumppairs = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 100000;
  const std::size_t families = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 300;
  scaffoldbench(length, fragpairs, jumppairs);
  repeatbench(length, families);
  return 0;
}
