#include "pipelines/librarypools.h"

#include <string>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "pipelines/fragments.h"
#include "records/reverse.h"

namespace lumoro {

namespace {

void console(const std::string& label, const Value& v) {
  out().switchoutput();
  out().print(label, v);
  out().switchoutput();
}

void consoleline(const std::string& line) {
  out().switchoutput();
  out().print(line);
  out().switchoutput();
}

std::string firstfile(const Value& infile1, std::size_t i) {
  if (infile1.islist()) return totext(infile1.aslist().at(i));
  return totext(infile1);
}

// A library whose reading went wrong has no pair on a contig because it has
// almost no reads: -is would only assemble those, so the reading is named
// before the option.
[[noreturn]] void noestimate(const Value& infile1, std::size_t i,
                             const std::vector<readtally>& readings) {
  const std::string nopair = "library " + std::to_string(i + 1) + " (" + firstfile(infile1, i) +
                             ") has no read pair whose two reads lie on one contig, so its "
                             "insert size cannot be estimated";
  if (i >= readings.size()) throw Error(nopair + "; give it with -is");
  const readtally& r = readings[i];
  const bool few = r.kept * 10 < r.records;
  if (r.stop.empty() && !few) throw Error(nopair + "; give it with -is");
  // A paired library keeps its reads two by two: never one read.
  std::string why = nopair + ": its reading kept " + (few ? "only " : "") +
                    std::to_string(r.kept) + (few ? " of " + std::to_string(r.records) : "") +
                    " reads";
  why += r.stop.empty() ? " (the warnings above say why)" : " and stopped early (" + r.stop + ")";
  if (!r.looks.empty()) why += "; " + r.looks;
  throw Error(why + ". Mend the read files before giving the insert size with -is");
}

void addfragments(librarypools& pools, const contigpool_t& contigpool, const nodepool_t& nodepool,
                  const ReadPool& readpool) {
  fragmentset set = getfragment(contigpool, nodepool, readpool);
  pools.fragmentpoollist.push_back(std::move(set.fragmentpool));
  pools.fragmentreadlist.push_back(std::move(set.fragmentread));
}

void checkstretch(const ReadPool& readpool, std::size_t first, std::size_t count) {
  if (first + count > readpool.size())
    throw Error("the read pool holds " + std::to_string(readpool.size()) + " reads, not reads " +
                std::to_string(first) + " to " + std::to_string(first + count - 1));
}

// What tells whether the estimation turned the reads of one parity (0:
// first reads, 1: second reads) of a library: it turns all of them or none,
// so the first of them that differs from its own reverse complement shows
// it. A parity made only of such self-complementary reads reads the same
// turned or not, and counts as not turned.
struct turnwitness {
  std::size_t read = 0;
  std::string asread;
  bool any = false;

  turnwitness(const ReadPool& own, std::size_t parity) {
    for (std::size_t r = parity; r < own.size(); r += 2)
      if (getreverse(own[r]) != own[r]) {
        read = r;
        asread = own[r];
        any = true;
        return;
      }
  }
  bool turned(const ReadPool& own) const { return any && own[read] != asread; }
};

// Reverse-complements the reads of the parities marked turned: back as
// they were read after the estimation, or, for a library's own list, again
// as the estimation left them.
void turnback(ReadPool& own, std::pair<bool, bool> turned) {
  if (!turned.first && !turned.second) return;
  for (std::size_t r = 0; r < own.size(); ++r)
    if ((r % 2 == 0) ? turned.first : turned.second) own.overwrite(r, getreverse(own[r]));
}

}  // namespace

Value libraryvalue(const Value& v, std::size_t i, const char* what) {
  if (v.islist()) {
    const ValueList& l = v.aslist();
    if (i >= l.size())
      throw Error(std::string(what) + " " + reprtext(v) + " holds no value for library " +
                  std::to_string(i + 1));
    if (!l[i].isnumber())
      throw Error(std::string(what) + " " + reprtext(v) + " holds " + reprtext(l[i]) +
                  " for library " + std::to_string(i + 1) + ", not a number");
    return l[i];
  }
  if (!v.isnumber()) throw Error(std::string(what) + " " + reprtext(v) + " is not a number");
  return v;
}

std::vector<nodepool_t> libraryslices(const nodepool_t& nodepool,
                                      const std::vector<std::size_t>& librarysizes) {
  std::vector<nodepool_t> slices;
  slices.reserve(librarysizes.size());
  std::size_t rcount = 0;
  for (std::size_t reads : librarysizes) {
    const std::size_t j = 2 * reads;
    if (rcount + j > nodepool.size())
      throw Error("the read-to-node list holds " + std::to_string(nodepool.size()) +
                  " entries, fewer than two per read of the libraries");
    slices.emplace_back(nodepool.begin() + static_cast<std::ptrdiff_t>(rcount),
                        nodepool.begin() + static_cast<std::ptrdiff_t>(rcount + j));
    rcount += j;
  }
  return slices;
}

ReadPool librarystretch(const ReadPool& readpool, std::size_t first, std::size_t count) {
  checkstretch(readpool, first, count);
  ReadPool stretch;
  stretch.reserve(count);
  for (std::size_t r = first; r < first + count; ++r) stretch.push_back(readpool[r]);
  return stretch;
}

void libraryreadlists(librarypools& pools, ReadPool& readpool,
                      const std::vector<std::size_t>& librarysizes) {
  std::size_t end = 0;
  for (std::size_t count : librarysizes) {
    checkstretch(readpool, end, count);
    end += count;
  }
  // Cut from the last library back, each list takes its letters over from
  // the combined pool instead of copying them.
  std::vector<ReadPool> lists(librarysizes.size());
  if (end < readpool.size()) readpool.splitoff(end);
  for (std::size_t i = librarysizes.size(); i-- > 0;) {
    end -= librarysizes[i];
    lists[i] = readpool.splitoff(end);
  }
  for (std::size_t i = 0; i < lists.size(); ++i) {
    ReadPool& reads = lists[i];
    turnback(reads, i < pools.turned.size() ? pools.turned[i] : std::pair<bool, bool>{false, false});
    pools.readpoollist.push_back(std::move(reads));
  }
  readpool = ReadPool();
}

librarypools libraryblock(const Value& infile1, const Value& infile2, contigpool_t& contigpool,
                          nodepool_t& nodepool, ReadPool& readpool,
                          const std::vector<std::size_t>& librarysizes, const pipelinesteps& steps,
                          const std::vector<readtally>& readings) {
  librarypools pools;
  Parameters& p = params();
  const bool listinput = infile1.islist();
  if (listinput) pools.nodepoollist = libraryslices(nodepool, librarysizes);
  if (!infile2.truth()) return pools;

  const std::size_t frag = p.frag > 0 ? static_cast<std::size_t>(p.frag) : 0;
  const bool estimate = p.insertsize.isnone();
  contigpool = steps.ssetnodeinfo(std::move(contigpool));
  if (listinput) {
    ValueList sizes;
    if (estimate) consoleline("Estimate insertsizes.");
    std::size_t first = 0;
    for (std::size_t i = 0; i < librarysizes.size(); ++i) {
      // The library's own reads leave the combined pool for the estimation,
      // which turns them as it decides, and go back turned as they were
      // read, for the assembly block: they are held once, never copied.
      checkstretch(readpool, first, librarysizes[i]);
      ReadPool rest = readpool.splitoff(first + librarysizes[i]);
      ReadPool own = readpool.splitoff(first);
      const turnwitness firstreads(own, 0), secondreads(own, 1);
      std::optional<std::int64_t> found =
          steps.estimateinsertsize(contigpool, pools.nodepoollist[i], own);
      if (estimate) {
        if (!found) noestimate(infile1, i, readings);
        sizes.emplace_back(Value(*found));
        console("insertsize" + std::to_string(i + 1) + ":", sizes.back());
      } else {
        Value given = libraryvalue(p.insertsize, i, "-is");
        out().print("Given insertsize=", given);
        sizes.push_back(given);
      }
      if (i < frag) addfragments(pools, contigpool, pools.nodepoollist[i], own);
      pools.turned.push_back({firstreads.turned(own), secondreads.turned(own)});
      turnback(own, pools.turned.back());
      readpool.append(std::move(own));
      readpool.append(std::move(rest));
      first += librarysizes[i];
    }
    ValueList stds;
    stds.reserve(sizes.size());
    for (const Value& s : sizes) stds.emplace_back(Value(s.asreal() * p.insertstdfraction));
    p.insertsize = std::move(sizes);
    if (p.insertstd.isnone()) p.insertstd = std::move(stds);
  } else {
    if (estimate) {
      consoleline("Estimate insertsizes.");
      std::optional<std::int64_t> found = steps.estimateinsertsize(contigpool, nodepool, readpool);
      if (!found) noestimate(infile1, 0, readings);
      p.insertsize = *found;
      console("insertsize:", p.insertsize);
    } else {
      steps.estimateinsertsize(contigpool, nodepool, readpool);
      out().print("Given insertsize=", p.insertsize);
      // A list given to one library serves with its first value.
      p.insertsize = libraryvalue(p.insertsize, 0, "-is");
    }
    if (frag > 0) addfragments(pools, contigpool, nodepool, readpool);
    if (p.insertstd.isnone()) p.insertstd = p.insertsize.asreal() * p.insertstdfraction;
  }
  return pools;
}

}  // namespace lumoro
