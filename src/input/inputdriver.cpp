/*
 * Turns the run's read-file values into reads. It chooses a reader for each library by file
 * extension. It sets the shared rdna complement table for base space or colour space before
 * reading. It joins all libraries into one pool, then wraps each text in an arena-owned record.
 * checkreadspaces refuses a mix of colour-space and base-space names before any file is read.
 * fixstring gives a compact name for a value's files.
 */
#include "input/inputdriver.h"

#include "control/errors.h"
#include "control/output.h"
#include "control/runfiles.h"
#include "control/texts.h"
#include "input/basereaders.h"
#include "input/colourreaders.h"

namespace lumoro {

namespace {

enum class Kind { fasta, fastq, colour, other };

// The extension: the text after the last "." of the whole name (directories
// included), the whole name when it holds no ".".
std::string_view formof(std::string_view name) {
  // The search covers the whole name, so "run.1/reads" gives "1/reads", which is other. The match
  // is case-sensitive, so "x.FQ" is also other.
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

Kind kindof(std::string_view name) {
  const std::string_view form = formof(name);
  if (form == "fa" || form == "fasta") return Kind::fasta;
  if (form == "fq" || form == "fatq" || form == "fastq") return Kind::fastq;
  if (form == "csfa" || form == "csfasta") return Kind::colour;
  return Kind::other;
}

// A file name as a value holds it: a text as it stands, a number in its text
// form.
std::string nameof(const Value& v) { return v.istext() ? v.astext() : totext(v); }

// Nested lists are flattened in order, and items whose truth is false are left out.
void collectnames(const Value& v, std::vector<std::string>& names) {
  if (v.islist()) {
    for (const Value& item : v.aslist()) collectnames(item, names);
  } else if (v.truth()) {
    names.push_back(nameof(v));
  }
}

ReadPool readlibrary(const std::string& infile1, const std::string& infile2, std::int64_t i_n,
                     std::int64_t t_n, readtally* tally) {
  // An empty second name means a single-file library.
  const bool paired = !infile2.empty();
  // Only the first file's extension picks the reader; `t_n` becomes `t_1`, and the second trim is
  // left to each pair reader's default.
  switch (kindof(infile1)) {
    case Kind::fasta:
      // The complement table is shared parameter state set for each library; since mixed spaces
      // are refused, every library sets the same table.
      setsolexardna();
      return paired ? readfapair(infile1, infile2, i_n, t_n, std::nullopt, tally)
                    : readfafile(infile1, i_n, t_n, tally);
    case Kind::fastq:
      setsolexardna();
      return paired ? readfqpair(infile1, infile2, i_n, t_n, std::nullopt, tally)
                    : readfqfile(infile1, i_n, t_n, tally);
    case Kind::colour:
      setsolidrdna();
      return paired ? readcsfapair(infile1, infile2, i_n, t_n, std::nullopt, tally)
                    : readcsfafile(infile1, i_n, t_n, tally);
    case Kind::other:
      break;
  }
  // The line goes to the current output (during a run the progress log, which
  // a user need not look at), so the failure is also reported on its own.
  out().print("file format can not read:" + infile1);
  // Compressed content was refused at start, so a compressed name that
  // gets here holds plain text: decompressing it would fail.
  const std::string_view suffix = compressionsuffix(infile1);
  throw Error("cannot read " + shown(infile1) +
              ": its extension is none of fa, fasta, fq, fatq, fastq, csfa, csfasta" +
              (suffix.empty() ? ""
                              : "; its name ends in " + std::string(suffix) +
                                    " but its content is not compressed: rename it to end in a "
                                    "read extension"));
}

// One record per text, in order.
template <typename T, typename Texts>
std::vector<T*> makerecords(arena<T>& owner, const Texts& texts) {
  std::vector<T*> records;
  records.reserve(texts.size());
  // Each text is copied into a std::string that the arena's new record receives.
  for (const auto& r : texts) records.push_back(owner.make(std::string(r)));
  return records;
}

}  // namespace

void checkreadspaces(const Value& infile1, const Value& infile2) {
  std::vector<std::string> names;
  collectnames(infile1, names);
  collectnames(infile2, names);
  const std::string* colour = nullptr;
  const std::string* base = nullptr;
  for (const std::string& n : names) {
    const Kind k = kindof(n);
    if (k == Kind::colour && colour == nullptr) colour = &n;
    if ((k == Kind::fasta || k == Kind::fastq) && base == nullptr) base = &n;
    if (colour != nullptr && base != nullptr) {
      // Both pointers point into `names`, which no longer changes, so the pointer order is the
      // order of the names; the error lists the earlier file first.
      const bool colourfirst = colour < base;
      throw Error("colour-space and base-space read files in one run: " +
                  shown(colourfirst ? *colour : *base) + " and " +
                  shown(colourfirst ? *base : *colour));
    }
  }
}

ReadPool inputreadlist(const Value& infile1, const Value& infile2, std::int64_t i_n,
                       std::int64_t t_n, readtally* tally) {
  // The run's own libraries first, so that a mixed run stops before any
  // library is read.
  checkreadspaces(params().infile1, params().infile2);
  checkreadspaces(infile1, infile2);
  if (infile1.islist()) {
    const ValueList& firsts = infile1.aslist();
    const bool paired = infile2.truth();
    // Paired lists must have the same length; a scalar second value beside a list is refused too.
    if (paired && (!infile2.islist() || infile2.aslist().size() != firsts.size())) {
      throw Error("read files do not match: " + shown(reprtext(infile1)) + " and " +
                  shown(reprtext(infile2)));
    }
    ReadPool pool;
    for (std::size_t i = 0; i < firsts.size(); ++i) {
      // A false entry in the second list makes that library single-file.
      const std::string mate = paired && infile2.aslist()[i].truth() ? nameof(infile2.aslist()[i]) : "";
      ReadPool library = readlibrary(nameof(firsts[i]), mate, i_n, t_n, tally);
      if (pool.empty()) {
        // The first library is moved in; later ones are appended.
        pool = std::move(library);
      } else {
        pool.append(library);
      }
    }
    return pool;
  }
  // A list of second files with a single first file is refused.
  if (infile2.islist()) {
    throw Error("read files do not match: " + shown(reprtext(infile1)) + " and " +
                shown(reprtext(infile2)));
  }
  if (infile1.isnone()) throw Error("no read file named");
  return readlibrary(nameof(infile1), infile2.truth() ? nameof(infile2) : "", i_n, t_n, tally);
}

std::vector<read*> inputread(arena<read>& owner, const Value& infile1, const Value& infile2,
                             std::int64_t i_n, std::int64_t t_n) {
  // No tally is kept on this path.
  return createread(owner, inputreadlist(infile1, infile2, i_n, t_n));
}

std::vector<sread*> inputsread(arena<sread>& owner, const Value& infile1, const Value& infile2,
                               std::int64_t i_n, std::int64_t t_n) {
  return makerecords(owner, inputreadlist(infile1, infile2, i_n, t_n));
}

std::vector<read*> inputsingleread(arena<read>& owner, const Value& infile1, std::int64_t i_n,
                                   std::int64_t t_n) {
  return inputread(owner, infile1, Value(), i_n, t_n);
}

std::vector<read*> createread(arena<read>& owner, const ReadPool& readlist) {
  return makerecords(owner, readlist);
}

std::vector<read*> createread(arena<read>& owner, const std::vector<std::string>& readlist) {
  return makerecords(owner, readlist);
}

void setsolexardna() {
  auto& rdna = params().rdna;
  // Base space complements each letter with its Watson-Crick partner; only these four entries are
  // set.
  rdna['A'] = 'T';
  rdna['C'] = 'G';
  rdna['G'] = 'C';
  rdna['T'] = 'A';
}

void setsolidrdna() {
  auto& rdna = params().rdna;
  // In colour space the table maps each letter to itself.
  rdna['A'] = 'A';
  rdna['C'] = 'C';
  rdna['G'] = 'G';
  rdna['T'] = 'T';
}

// Example: a list of "a/x.fq" and None gives "x.fq+None"; a single name keeps only the text after
// its last "/".
std::string fixstring(const Value& a) {
  if (a.isnone()) return "None";
  if (a.islist()) {
    std::string tag;
    bool first = true;
    for (const Value& item : a.aslist()) {
      if (!first) tag += '+';
      tag += fixstring(item.isnone() ? Value(std::string("None")) : item);
      first = false;
    }
    return tag;
  }
  const std::string name = nameof(a);
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace lumoro
