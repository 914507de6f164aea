/*
 * Reads FASTA or FASTQ read files, one file or a pair of mate files, into one ReadPool. readone
 * and readtwo walk the records by position through LineReader. For each record they check the
 * header framing, take the sequence line, cut the trim and test length and letters, then consume
 * the FASTQ separator and quality lines. After the loop they report why reading ended, report
 * framing and name mismatches, and add the figures to the caller's total. The four public
 * functions differ only in the Format they pass.
 */
#include "input/basereaders.h"

#include "control/errors.h"
#include "control/texts.h"
#include "input/linereader.h"
#include "input/readtext.h"

namespace lumoro {

namespace {

enum class Format { fasta, fastq };

// Never returns: the Error names the file and the 1-based record counter kept by the caller.
[[noreturn]] void cutshort(const LineReader& f, std::uint64_t record, const char* missing) {
  throw Error(shown(f.path()) + ": FASTQ record " + std::to_string(record) +
              " is cut short: the file ends before its " + missing);
}

// The sequence line of a record whose header has just been read. A FASTA
// header at the end of the file has the empty sequence.
std::string_view sequenceline(LineReader& f, Format form, std::uint64_t record) {
  std::string_view s;
  // Only FASTQ treats a missing sequence line as an error; for FASTA `s` stays empty and the
  // record goes on as an empty read.
  if (!f.next(s) && form == Format::fastq) cutshort(f, record, "sequence line");
  return s;
}

// The separator and quality lines that follow a FASTQ sequence line of
// `sequence` characters, checked for their framing.
void qualitylines(LineReader& f, Format form, std::uint64_t record, std::size_t sequence,
                  framingcheck& framing) {
  // FASTA records have no separator or quality line, so nothing is consumed and the next line read
  // is the next header.
  if (form != Format::fastq) return;
  std::string_view line;
  if (!f.next(line)) cutshort(f, record, "\"+\" line");
  framing.separator(f, line);
  if (!f.next(line)) cutshort(f, record, "quality line");
  // `sequence` is the untrimmed line length, so a trim never makes a correct quality line look
  // wrong.
  framing.quality(f, line, sequence);
}

char headersign(Format form) { return form == Format::fastq ? '@' : '>'; }

bool longenough(std::string_view read) {
  // Strictly longer: with k_mer 25, a 25-letter read is too short and a 26-letter read passes.
  return static_cast<std::int64_t>(read.size()) > params().k_mer;
}

// Why a read that fails the rules goes: its length first, as the rules test.
void tallydropped(std::string_view read, readtally& tally) {
  // The length is tested first, so a short read that also holds other letters is counted only as
  // too short.
  if (!longenough(read)) {
    ++tally.tooshort;
  } else {
    ++tally.otherletters;
  }
}

// Whether a read passes the rules, without keeping it.
bool passes(std::string_view read) { return longenough(read) && acgtonly(read); }

ReadPool readone(const std::string& infile, std::int64_t i_n, std::int64_t t_n, Format form,
                 readtally* total) {
  // The trim is checked before the file is opened.
  checktrim(t_n, "t_n");
  LineReader f(infile);
  ReadPool pool;
  readtally tally;
  framingcheck framing;
  std::int64_t count = 0;
  std::uint64_t record = 0;
  std::string_view header;
  bool have = f.next(header);
  while (headerholds(have, header) && count < i_n) {
    ++record;
    framing.nextrecord();
    framing.header(f, header, headersign(form));
    const std::string_view line = sequenceline(f, form, record);
    const std::string_view read = cuttrim(line, t_n);
    // The length test comes first, so a short read never reaches appendacgt; a false from
    // appendacgt counts the read as dropped.
    if (longenough(read) && appendacgt(pool, read)) {
      ++count;
    } else {
      tallydropped(read, tally);
    }
    // The untrimmed `line.size()` is passed; `line` is still valid because no further line has
    // been read yet.
    qualitylines(f, form, record, line.size(), framing);
    have = f.next(header);
  }
  // Only a reading that ended before `i_n` kept reads prints the exhausted line; the format guess
  // is made only when a stop reason was given.
  if (count < i_n) {
    printexhausted(infile, count);
    tally.stop = warnstopped(f, have, header);
    if (!tally.stop.empty()) tally.looks = otherformat(infile, headersign(form));
  }
  framing.report(infile);
  // Every header taken counts as a record, kept or dropped.
  tally.records = static_cast<std::int64_t>(record);
  tally.kept = count;
  warndropped(shown(infile), tally);
  if (total) *total += tally;
  pool.shrink_to_fit();
  return pool;
}

ReadPool readtwo(const std::string& infile1, const std::string& infile2, std::int64_t i_n,
                 std::int64_t t_1, std::optional<std::int64_t> t_2, Format form,
                 readtally* total) {
  const std::int64_t trim1 = t_1;
  // Without `t_2`, the second file is trimmed like the first.
  const std::int64_t trim2 = t_2.value_or(t_1);
  checktrim(trim1, "t_1");
  checktrim(trim2, "t_2");
  LineReader f1(infile1);
  LineReader f2(infile2);
  ReadPool pool;
  readtally tally;
  framingcheck framing1, framing2;
  matenamecheck names;
  std::int64_t count = 0;
  std::uint64_t record = 0;
  std::string_view header1;
  std::string_view header2;
  bool have1 = f1.next(header1);
  bool have2 = f2.next(header2);
  bool holds1 = headerholds(have1, header1);
  bool holds2 = headerholds(have2, header2);
  while (holds1 && holds2 && count < i_n) {
    ++record;
    framing1.nextrecord();
    framing2.nextrecord();
    framing1.header(f1, header1, headersign(form));
    framing2.header(f2, header2, headersign(form));
    names.compare(f1, header1, f2, header2, headersign(form), record);
    // The two views point into different buffers: reading the second file
    // leaves the first mate's letters in place.
    const std::string_view line1 = sequenceline(f1, form, record);
    const std::string_view line2 = sequenceline(f2, form, record);
    const std::string_view read1 = cuttrim(line1, trim1);
    const std::string_view read2 = cuttrim(line2, trim2);
    bool kept = false;
    // Both lengths are tested before anything is appended.
    if (longenough(read1) && longenough(read2)) {
      if (appendacgt(pool, read1)) {
        if (appendacgt(pool, read2)) {
          ++count;
          kept = true;
        } else {
          // The second mate failed its letter test, so the first mate is taken back out and the
          // pool never holds half a pair.
          pool.pop_back();
        }
      }
    }
    if (!kept) {
      // Each mate is judged on its own; one that passes went with its mate.
      for (std::string_view read : {read1, read2}) {
        if (passes(read)) {
          ++tally.matewent;
        } else {
          tallydropped(read, tally);
        }
      }
    }
    // Each file's quality lines are consumed before that file's next header is read, which keeps
    // both files on their record grids.
    qualitylines(f1, form, record, line1.size(), framing1);
    have1 = f1.next(header1);
    qualitylines(f2, form, record, line2.size(), framing2);
    have2 = f2.next(header2);
    holds1 = headerholds(have1, header1);
    holds2 = headerholds(have2, header2);
  }
  // The last argument is the number of lines per record, 4 for FASTQ and 2 for FASTA.
  tally.stop = printpairend(f1, f2, count, i_n, have1, header1, have2, header2,
                            form == Format::fastq ? 4 : 2);
  if (!tally.stop.empty()) tally.looks = otherformat(infile1, headersign(form));
  framing1.report(infile1);
  framing2.report(infile2);
  names.report(infile1, infile2, record);
  // Each pair holds two reads, so the record and kept counts are doubled.
  tally.records = 2 * static_cast<std::int64_t>(record);
  tally.kept = 2 * count;
  warndropped(shown(infile1) + " and " + shown(infile2), tally);
  if (total) *total += tally;
  pool.shrink_to_fit();
  return pool;
}

}  // namespace

ReadPool readfafile(const std::string& infile, std::int64_t i_n, std::int64_t t_n,
                    readtally* tally) {
  return readone(infile, i_n, t_n, Format::fasta, tally);
}

ReadPool readfqfile(const std::string& infile, std::int64_t i_n, std::int64_t t_n,
                    readtally* tally) {
  return readone(infile, i_n, t_n, Format::fastq, tally);
}

ReadPool readfapair(const std::string& infile1, const std::string& infile2, std::int64_t i_n,
                    std::int64_t t_1, std::optional<std::int64_t> t_2, readtally* tally) {
  return readtwo(infile1, infile2, i_n, t_1, t_2, Format::fasta, tally);
}

ReadPool readfqpair(const std::string& infile1, const std::string& infile2, std::int64_t i_n,
                    std::int64_t t_1, std::optional<std::int64_t> t_2, readtally* tally) {
  return readtwo(infile1, infile2, i_n, t_1, t_2, Format::fastq, tally);
}

}  // namespace lumoro
