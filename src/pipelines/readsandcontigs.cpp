/*
 * Reads the input libraries into one read pool, checks every read against k_mer, and builds the
 * initial contigs together with the coverage estimate. readlibraries feeds checkreadlengths, and
 * the readfigures it returns go on to initialcontigs and estimatecoverage. The Parameters record
 * from params() is shared by all of them: derivemerlengths and estimatecoverage write it, and the
 * others read it. consolestop is the common exit: it prints a console line and throws RunStop.
 */
#include "pipelines/readsandcontigs.h"

#include <chrono>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "input/inputdriver.h"
#include "output/statistics.h"
#include "pairs/endchecks.h"
#include "pairs/linksides.h"
#include "records/contigkinds.h"

namespace lumoro {

void consolestop(const std::string& message, const std::string& why) {
  // The print goes to whichever stream switchoutput() toggles to, and the second call toggles
  // back, so later prints land where they did before.
  out().switchoutput();
  out().print(message);
  out().switchoutput();
  throw RunStop(why);
}

void consolestop(const std::string& message) { consolestop(message, message); }

std::string timestamp() {
  using namespace std::chrono;
  return realtext(duration<double>(system_clock::now().time_since_epoch()).count());
}

libraryreads readlibraries(const Value& infile1, const Value& infile2) {
  libraryreads r;
  const Parameters& p = params();
  // The first library's pool is moved in as the combined pool and later ones are appended, so
  // librarysizes locates each library. For example, sizes 100 and 50 make library 1 reads 100 to
  // 149.
  if (infile1.islist()) {
    const ValueList& names = infile1.aslist();
    for (std::size_t i = 0; i < names.size(); ++i) {
      Value mate;
      // A list infile2 must have an entry for every infile1 entry. A non-list, non-none infile2
      // fails here too.
      if (!infile2.isnone()) {
        if (!infile2.islist() || i >= infile2.aslist().size())
          throw Error("Files not match.");
        mate = infile2.aslist()[i];
      }
      readtally& tally = r.libraries.emplace_back();
      ReadPool library = inputreadlist(names[i], mate, p.i_number, p.t_number, &tally);
      r.tally += tally;
      r.librarysizes.push_back(library.size());
      if (i == 0)
        r.readpool = std::move(library);
      else
        r.readpool.append(library);
    }
  } else {
    // With one library, a list infile2 is rejected. The run's tally doubles as the only library's
    // entry, so per-library code can index libraries as it does for list input.
    if (infile2.islist())
      throw Error("Files not match.");
    r.readpool = inputreadlist(infile1, infile2, p.i_number, p.t_number, &r.tally);
    r.libraries.push_back(r.tally);
  }
  return r;
}

namespace {

const std::string shortreadmessage =
    "The -k is larger than the length of read, so retry with a smaller number.";

template <class Pool>
readfigures checklengths(const Pool& readpool, const readtally* tally) {
  // Every read of a pool is longer than k_mer unless the readers kept none;
  // an empty pool has nothing to assemble.
  if (readpool.empty()) {
    // The console keeps its line; the run's error line says why.
    if (tally) consolestop(shortreadmessage, whyempty(*tally));
    shortreadstop();
  }
  const std::int64_t k = params().k_mer;
  readfigures f;
  f.rl = static_cast<std::int64_t>(readpool.size());
  std::int64_t total = 0;
  // The loop stops at the first read shorter than k; readlength is overwritten each time and ends
  // as the last read's length.
  for (std::size_t r = 0; r < readpool.size(); ++r) {
    f.readlength = static_cast<std::int64_t>(readletters(readpool, r).size());
    if (f.readlength < k) shortreadstop();
    total += f.readlength;
  }
  // A read of length L has L - k + 1 k-mer positions, so the sum is total - rl*(k - 1). With reads
  // of 100 and 80 and k = 31: 180 - 60 = 120, which is 70 + 50.
  f.lkl = total - f.rl * (k - 1);
  return f;
}

}  // namespace

void shortreadstop() { consolestop(shortreadmessage); }

readfigures checkreadlengths(const ReadPool& readpool, const readtally* tally) {
  return checklengths(readpool, tally);
}
readfigures checkreadlengths(const std::vector<read*>& readpool) { return checklengths(readpool, nullptr); }

namespace {

template <class C>
std::vector<C*>& keepoverlaplinksof(std::vector<C*>& contigpool) {
  for (C* c : contigpool) {
    // Both sides of every contig are walked, next links tested with overlapnext and previous links
    // with overlappre.
    for (bool atnext : {true, false}) {
      const linkside<C> s = sideof(c, atnext);
      // From the last link down: a removal edits this side only at i.
      for (std::size_t i = s.size(); i-- > 0;) {
        const bool holds =
            atnext ? overlapnext(c, s.neighbour(i), s.flag(i)) : overlappre(c, s.neighbour(i), s.flag(i));
        if (!holds) removelink(s, i);
      }
    }
  }
  return contigpool;
}

}  // namespace

std::vector<scontig*>& keepoverlaplinks(std::vector<scontig*>& contigpool) {
  return keepoverlaplinksof(contigpool);
}
std::vector<contig*>& keepoverlaplinks(std::vector<contig*>& contigpool) {
  return keepoverlaplinksof(contigpool);
}

void derivemerlengths() {
  Parameters& p = params();
  if (p.i_mer.isnone()) {
    if (p.p_mer + 1 == 0) throw Error("-p -1 leaves no k-mer part length (k_mer / (p_mer + 1))");
    // The guard above keeps this from dividing by zero. With k_mer 31 and p_mer 1, i_mer becomes
    // 15; m_mer below becomes 31 / 2 + 1 = 16.
    p.i_mer = floordiv(p.k_mer, p.p_mer + 1);
  }
  if (p.m_mer.isnone()) p.m_mer = floordiv(p.k_mer, 2) + 1;
}

std::int64_t roundedupquotient(std::int64_t numerator, std::int64_t denominator) {
  // Rounded up in floating point, as the estimate has always been made.
  const double quotient = static_cast<double>(numerator) / static_cast<double>(denominator);
  // Truncation toward zero, then one step up when short: 120 / 7 = 17.14 gives 17, then 18. An
  // exact 120 / 6 stays 20.
  auto ideal = static_cast<std::int64_t>(quotient);
  if (static_cast<double>(ideal) < quotient) ++ideal;
  return ideal;
}

void estimatecoverage(const readfigures& figures, std::int64_t readlength, std::int64_t nl) {
  Output& o = out();
  // The result is stored before the log lines, so the "idealnumber" line shows the stored value.
  params().idealnumber = roundedupquotient(figures.lkl, nl);
  o.print("rl", figures.rl);
  o.print("readlength", readlength);
  o.print("kmer pool number", figures.lkl);
  o.print("nl", nl);
  o.print("idealnumber", params().idealnumber);
}

contigset initialcontigs(ReadPool& readpool, const readfigures& figures,
                         const initialcontigstep& step, arena<nodeslot>& slots,
                         arena<scontig>& contigs) {
  Output& o = out();
  o.print("phase1 preprocessingcontigpc:", timestamp());
  contigset set = step(readpool, slots, contigs);
  const auto nl = static_cast<std::int64_t>(set.nodepool.size());
  // Stopping here keeps estimatecoverage from dividing by a zero nl.
  if (nl == 0) consolestop("No k-mer node was built.");
  estimatecoverage(figures, figures.readlength, nl);
  o.print("number contig:" + totext(set.contigpool.size()));
  o.print("phase5 extendcontig:", timestamp());
  // stapath's lines go to the other stream between the two toggles.
  o.switchoutput();
  stapath(set.contigpool);
  o.switchoutput();
  o.print("phase6 assemblecontig:", timestamp());
  // The slots stay reachable through the contigs and the read-to-node list.
  set.nodepool = nodepool_t();
  return set;
}

}  // namespace lumoro
