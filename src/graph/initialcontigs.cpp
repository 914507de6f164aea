#include "graph/initialcontigs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "graph/exchangelists.h"

namespace lumoro {

namespace {

// A set is complete only while no run rewrites any part of it: the marker
// goes before anything of the set is touched, so that a run killed in the
// middle leaves a set that the next run sees as unfinished and redoes.
void removemarker(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    throw Error("cannot remove exchange file " + shown(path) + ": " + std::strerror(errno));
}

std::string removalhint(const std::vector<std::string>& files) {
  std::string hint = "rm -f";
  for (const auto& f : files) hint += " " + shellword(f);
  return hint;
}

// What the reads file was written from, to know the reads again when they
// are read back from it.
struct readsprint {
  std::size_t reads = 0;
  std::uint64_t hash = 0;
  bool add(std::string_view read) {
    ++reads;
    hash = (hash ^ std::hash<std::string_view>{}(read)) * 0x100000001b3ULL + read.size();
    return read.find('\n') == std::string_view::npos;
  }
  bool operator==(const readsprint&) const = default;
};

// The print of the lines of the reads file at `path`, read up to one line
// past `reads` (enough to tell a longer file); every line read also goes to
// `each`.
template <class Each>
readsprint fileprint(const std::string& path, std::size_t reads, Each each) {
  readsprint found;
  piecereader r(path, '\n');
  std::string_view line;
  while (found.reads <= reads && r.next(line)) {
    found.add(line);
    each(line);
  }
  return found;
}

// Waits for a concurrent run, then either finds every file complete (true:
// reuse) or writes the reads, calls the library and marks the files
// complete (false). On return `lock` is held on the reads file: exclusive
// after preparing, shared (or exclusive, after waiting for a redo) on reuse,
// so that no other run rewrites the files while this one reads them. A run
// that fails inside its own library step, or is interrupted, removes the
// reads file it wrote, so that the next run neither waits for it nor reuses
// what the library left half done.
//
// With `setaside`, the pool's letters are let go once the reads file holds
// them, while the library runs (the library's own peak is the largest of the
// run, and the reads would only sit beside it); `print` then tells what the
// file was written from, for reading them back. A pool whose reads would
// not come back one per line is kept.
bool prepare(const std::vector<std::string>& files, const ReadPool& readpool,
             const exchangeclock& clock, const std::function<void()>& library,
             exchangelock& lock, ReadPool* setaside = nullptr, readsprint* print = nullptr) {
  using outcome = exchangelock::outcome;
  const std::string& reads = files.front();
  const std::string& marker = files.back();
  bool hinted = false;
  for (;;) {
    lock.release();
    // The two files a run writes itself: never through a link someone put
    // under their names.
    refuselink(reads);
    refuselink(marker);
    waitforrun(reads, marker, clock, &hinted, &lock);
    bool found = true;  // the reads file held is the one this run found
    if (!lock.held()) {
      if (allexist(files)) {
        if (lock.take(reads, false, true) != outcome::moved && allexist(files)) return true;
        continue;
      }
      if (!isregularfile(reads)) {
        // The marker of an earlier set goes before the reads file appears.
        removemarker(marker);
        // Another run created it first: its step is to be waited for.
        if (!lock.create(reads)) continue;
        found = false;
      } else {
        auto o = lock.take(reads, true, false);
        if (o == outcome::busy) {
          // Another run is redoing the set this moment: wait for its end.
          showwaithint(reads, &hinted);
          o = lock.take(reads, true, true);
        }
        if (o == outcome::moved) continue;
        if (allexist(files)) return true;
      }
    }
    if (found) {
      removemarker(marker);
      lock.renew(reads);
    }
    // The set is this run's to prepare. What dead runs left half written
    // goes first.
    removestaletemps(files);
    interruptguard unfinished(reads);
    linefile file;
    try {
      file.adopt(reads, lock.fd());
      readsprint written;
      bool lines = true;
      for (std::string_view r : readpool) {
        file.add(r);
        lines = written.add(r) && lines;
      }
      file.close();
      if (setaside && print && lines && !readpool.empty()) {
        *print = written;
        *setaside = ReadPool();
      }
      out().print("start preprocessingcontigc", realtext(clock.now()));
      callcompanion(reads, library, {files.begin() + 1, files.end() - 1});
      out().print("end preprocessingcontigc", realtext(clock.now()));
      createempty(marker);
    } catch (...) {
      file.discard();
      throw;
    }
    unfinished.release();
    out().switchoutput();
    out().print("Finish the first step.");
    out().switchoutput();
    return false;
  }
}

// The reads set aside by `prepare`, back from the reads file. The file is
// shared with other runs of the same signature, so what comes back must be
// what was written: otherwise the run stops rather than go on with other
// reads.
void readback(const std::string& path, const readsprint& print, ReadPool& readpool) {
  readpool.reserve(print.reads);
  if (fileprint(path, print.reads, [&](std::string_view line) { readpool.push_back(line); }) !=
      print)
    throw Error("exchange file " + shown(path) +
                " changed while the companion library ran: it no longer holds the " +
                std::to_string(print.reads) + " reads this run wrote into it");
}

// Contig lines of file 2 with their checks: letters of the complement table
// and at least `minletters` letters, so that every contig owns a slot.
std::vector<std::string> readcontiglines(const std::string& path, std::int64_t minletters) {
  const auto& rdna = params().rdna;
  std::vector<std::string> lines;
  piecereader r(path, '\n');
  std::string_view line;
  while (r.next(line)) {
    for (char c : line)
      if (rdna[static_cast<unsigned char>(c)] == 0)
        throw Error(malformed(path, r.line(), shownletter(c) + " has no complement"));
    if (static_cast<std::int64_t>(line.size()) < minletters)
      throw Error(malformed(path, r.line(),
                            "contig of " + std::to_string(line.size()) + " letters is shorter than " +
                                std::to_string(minletters) + " and owns no node slot"));
    lines.emplace_back(line);
  }
  return lines;
}

// The most that the weights of file 3 may add up to. A contig's mean weight
// is a real, exact for sums up to 2^53, and later steps add contig sums
// (merging, statistics): a file total within this bound keeps every such sum
// far inside the 64-bit range.
constexpr std::int64_t weighttotallimit = std::int64_t{1} << 53;

// The slots of file 3; returns the line of its last item (1 when it has
// none), where a contig's stretch is found to run past its end. A weight is
// a count of k-mer occurrences: a negative one, or a total past the bound,
// is a malformed file.
std::int64_t readslots(const std::string& path, arena<nodeslot>& slots, nodepool_t& nodepool) {
  numberlistreader r(path);
  std::int64_t w;
  std::int64_t total = 0;
  while (r.next(w)) {
    if (w < 0)
      throw Error(malformed(path, r.line(),
                            "item " + std::to_string(r.count()) + " is a negative node weight, " +
                                std::to_string(w)));
    if (w > weighttotallimit - total)
      throw Error(malformed(path, r.line(),
                            "item " + std::to_string(r.count()) +
                                " brings the node weights to more than " +
                                std::to_string(weighttotallimit)));
    total += w;
    nodeslot* s = slots.make();
    s->weight = w;
    nodepool.push_back(s);
  }
  return std::max<std::int64_t>(r.line(), 1);
}

void readmates(const std::string& path, const std::string& file3, const nodepool_t& nodepool,
               nodepool_t& matepool) {
  numberlistreader r(path);
  std::int64_t n;
  const auto size = static_cast<std::int64_t>(nodepool.size());
  while (r.next(n)) {
    // With no slot at all, the file that is wrong is the weights file.
    if (size == 0)
      throw Error(malformed(file3, 1,
                            "it holds no node weight, yet " + shown(path) + " names node slots"));
    if (n < 0 || n >= size)
      throw Error(malformed(path, r.line(),
                            "item " + std::to_string(r.count()) + " names node slot " +
                                std::to_string(n) + ", outside the " + std::to_string(size) +
                                " slots"));
    matepool.push_back(nodepool[static_cast<std::size_t>(n)]);
  }
}

// Contig i owns the next (its length - `lessslots`) slots of file 3: one per
// k-mer position in the default pipeline (lessslots = k_mer - 1), one fewer
// in the strand-specific one (lessslots = k_mer).
void makecontigs(std::vector<std::string>& lines, std::int64_t lessslots, const nodepool_t& nodepool,
                 const std::string& file2, const std::string& file3, std::int64_t file3end,
                 arena<scontig>& contigs, contigpool_t& contigpool) {
  std::size_t tl = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto nl = static_cast<std::size_t>(static_cast<std::int64_t>(lines[i].size()) - lessslots);
    if (nodepool.empty())
      throw Error(malformed(file3, 1,
                            "it holds no node weight, yet " + shown(file2) + " holds " +
                                std::to_string(lines.size()) +
                                (lines.size() == 1 ? " contig" : " contigs")));
    if (tl + nl > nodepool.size())
      throw Error(malformed(file3, file3end,
                            "its " + std::to_string(nodepool.size()) +
                                " node weights end inside the slots of the contig on line " +
                                std::to_string(i + 1) + " of " + shown(file2) +
                                ", which needs slots " +
                                std::to_string(tl) + " to " + std::to_string(tl + nl - 1)));
    auto list = std::make_shared<slotlist>(nodepool.begin() + static_cast<std::ptrdiff_t>(tl),
                                           nodepool.begin() + static_cast<std::ptrdiff_t>(tl + nl));
    contigpool.push_back(contigs.make(std::move(list), std::move(lines[i])));
    tl += nl;
  }
  lines.clear();
  lines.shrink_to_fit();
}

// One side of a contig's links from file 5: an index field and its flags.
void readlinkside(std::string_view indexes, std::string_view flags, const contigpool_t& contigpool,
                  std::vector<scontig*>& neighbours, flaglist& directions, const std::string& path,
                  std::int64_t line, int field) {
  auto cut = [](std::string_view text, auto&& each) {
    std::size_t start = 0;
    for (;;) {
      auto comma = text.find(',', start);
      if (comma == std::string_view::npos) return;  // the rest is dropped
      each(text.substr(start, comma - start));
      start = comma + 1;
    }
  };
  const auto size = static_cast<std::int64_t>(contigpool.size());
  std::size_t added = 0;
  cut(indexes, [&](std::string_view piece) {
    auto n = parselistint(piece);
    if (!n)
      throw Error(malformed(path, line,
                            "field " + std::to_string(field) + " item " + quotedinput(piece) +
                                " is not an integer"));
    if (*n < 0 || *n >= size)
      throw Error(malformed(path, line,
                            "field " + std::to_string(field) + " names contig " + std::to_string(*n) +
                                ", outside the " + std::to_string(size) + " contigs"));
    neighbours.push_back(contigpool[static_cast<std::size_t>(*n)]);
    ++added;
  });
  // Link i is entry i of both lists. A flag missing would leave a link
  // without its direction; flags past the last link belong to no link, and
  // keeping them would pair the links added later with the wrong flags, so
  // they are dropped.
  std::size_t flagcount = 0;
  cut(flags, [&](std::string_view piece) {
    ++flagcount;
    if (flagcount <= added) directions.push_back(piece == "1");
  });
  if (flagcount < added)
    throw Error(malformed(path, line,
                          "field " + std::to_string(field + 1) + " holds " +
                              std::to_string(flagcount) + " flags for " + std::to_string(added) +
                              " links"));
}

void readlinks(const std::string& path, const contigpool_t& contigpool) {
  piecereader r(path, '\n');
  std::string_view line;
  std::size_t i = 0;
  std::vector<std::string_view> fields;
  while (r.next(line)) {
    fields.clear();
    std::size_t start = 0;
    for (;;) {
      auto tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (fields.size() < 3)
      throw Error(malformed(path, r.line(),
                            "a links line needs at least three tab-separated fields, it has " +
                                std::to_string(fields.size())));
    if (i >= contigpool.size()) {
      if (!fields[0].empty() || !fields[2].empty())
        throw Error(malformed(path, r.line(),
                              "links for a contig beyond the last of the " +
                                  std::to_string(contigpool.size()) + " contigs"));
    } else {
      scontig* c = contigpool[i];
      if (!fields[0].empty())
        readlinkside(fields[0], fields[1], contigpool, c->pre, c->predirection, path, r.line(), 0);
      if (!fields[2].empty()) {
        if (fields.size() < 4)
          throw Error(malformed(path, r.line(), "successors without their flag field 3"));
        readlinkside(fields[2], fields[3], contigpool, c->next, c->nextdirection, path, r.line(), 2);
      }
    }
    ++i;
  }
}

[[noreturn]] void otherreads(const std::vector<std::string>& files, const std::string& what) {
  throw Error(what +
              "; the exchange files belong to other reads under the same names. Remove them to "
              "redo the first step: " +
              removalhint(files));
}

void checkreuse(const std::vector<std::string>& files, std::size_t items, std::size_t reads) {
  if (items == 2 * reads) return;
  otherreads(files, "exchange file " + shown(files[3]) + " holds " + std::to_string(items) +
                        " read ends, but this run has " + std::to_string(reads) + " reads (" +
                        std::to_string(2 * reads) + " ends)");
}

// On reuse, the reads file must hold exactly the reads this run has read:
// the same names and count can hide other letters, or another folder's
// file of the same name.
void checkreads(const std::vector<std::string>& files, const ReadPool& readpool) {
  readsprint mine;
  for (std::string_view r : readpool) mine.add(r);
  if (fileprint(files[0], mine.reads, [](std::string_view) {}) == mine) return;
  otherreads(files, "exchange file " + shown(files[0]) + " does not hold the " +
                        std::to_string(mine.reads) + " reads of this run");
}

// Files 2 to 4 into the three lists: contig i owns the next (its length -
// `lessslots`) slots, and a contig line needs `minletters` letters to own
// one. On reuse, the read ends must be those of this run's reads.
contigset readcontigs(const std::vector<std::string>& files, bool fast, std::size_t reads,
                      std::int64_t minletters, std::int64_t lessslots, arena<nodeslot>& slots,
                      arena<scontig>& contigs) {
  contigset set;
  auto lines = readcontiglines(files[1], minletters);
  const std::int64_t file3end = readslots(files[2], slots, set.nodepool);
  // The slots are checked against the contigs before the read ends use
  // them, so that a short or empty file 3 is the file named.
  makecontigs(lines, lessslots, set.nodepool, files[1], files[2], file3end, contigs,
              set.contigpool);
  readmates(files[3], files[2], set.nodepool, set.matepool);
  if (fast) checkreuse(files, set.matepool.size(), reads);
  return set;
}

}  // namespace

std::vector<std::string> contigexchangefiles() {
  return exchangenames(params().outdir, runsignature(), 6);
}

std::vector<std::string> transexchangefiles() {
  return exchangenames(params().outname, runsignature(), 5);
}

namespace {

contigset initialcontigsof(const ReadPool& readpool, ReadPool* setaside, arena<nodeslot>& slots,
                           arena<scontig>& contigs, const contigexchange& with) {
  const auto files = contigexchangefiles();
  readsprint print;
  exchangelock lock;
  bool fast = prepare(
      files, readpool, with.clock,
      [&] {
        const Parameters& p = params();
        with.library(p.k_mer, p.p_mer, optionalint(p.i_mer), p.splitparameter.asreal(),
                     p.idealerrorfraction.asreal(), files[0], files[1], files[2], files[3],
                     files[4], currentmode());
      },
      lock, setaside, &print);
  const std::int64_t k = params().k_mer;
  const std::size_t reads = print.reads ? print.reads : readpool.size();
  contigset set = readcontigs(files, fast, reads, k, k - 1, slots, contigs);
  readlinks(files[4], set.contigpool);
  if (fast) checkreads(files, readpool);
  if (print.reads) readback(files[0], print, *setaside);
  if (fast) {
    out().switchoutput();
    out().print("This type of input had be done, so we could run faster.");
    out().print("reads:", set.matepool.size() / 2);
    out().switchoutput();
  }
  return set;
}

}  // namespace

contigset preprocessingcontigpc(const ReadPool& readpool, arena<nodeslot>& slots,
                                arena<scontig>& contigs, const contigexchange& with) {
  return initialcontigsof(readpool, nullptr, slots, contigs, with);
}

contigset preprocessingcontigpc(ReadPool& readpool, arena<nodeslot>& slots,
                                arena<scontig>& contigs, const contigexchange& with) {
  return initialcontigsof(readpool, &readpool, slots, contigs, with);
}

contigset preprocessingcontigtranspc(const ReadPool& readpool, arena<nodeslot>& slots,
                                     arena<scontig>& contigs, const contigexchange& with) {
  const auto files = transexchangefiles();
  exchangelock lock;
  bool fast = prepare(
      files, readpool, with.clock,
      [&] {
        const Parameters& p = params();
        with.translibrary(p.k_mer, p.p_mer, optionalint(p.i_mer), p.splitparameter.asreal(),
                          p.idealerrorfraction.asreal(), files[0], files[1], files[2], files[3],
                          currentmode());
      },
      lock);
  const std::int64_t k = params().k_mer;
  contigset set = readcontigs(files, fast, readpool.size(), k + 1, k, slots, contigs);
  if (fast) checkreads(files, readpool);
  if (fast) {
    out().switchoutput();
    out().print("This type of input had be done, so we could run faster.");
    out().print("reads:", set.matepool.size() / 2);
    out().print("nodes:", set.nodepool.size());
    out().print("paths:", set.contigpool.size());
    out().switchoutput();
  }
  return set;
}

}  // namespace lumoro
