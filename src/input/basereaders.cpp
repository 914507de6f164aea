#include "input/basereaders.h"

#include "control/errors.h"
#include "control/texts.h"
#include "input/linereader.h"
#include "input/readtext.h"

namespace lumoro {

namespace {

enum class Format { fasta, fastq };

[[noreturn]] void cutshort(const LineReader& f, std::uint64_t record, const char* missing) {
  throw Error(shown(f.path()) + ": FASTQ record " + std::to_string(record) +
              " is cut short: the file ends before its " + missing);
}

// The sequence line of a record whose header has just been read. A FASTA
// header at the end of the file has the empty sequence.
std::string_view sequenceline(LineReader& f, Format form, std::uint64_t record) {
  std::string_view s;
  if (!f.next(s) && form == Format::fastq) cutshort(f, record, "sequence line");
  return s;
}

// The separator and quality lines that follow a FASTQ sequence line.
void qualitylines(LineReader& f, Format form, std::uint64_t record) {
  if (form != Format::fastq) return;
  if (!f.skip()) cutshort(f, record, "\"+\" line");
  if (!f.skip()) cutshort(f, record, "quality line");
}

bool longenough(std::string_view read) {
  return static_cast<std::int64_t>(read.size()) > params().k_mer;
}

ReadPool readone(const std::string& infile, std::int64_t i_n, std::int64_t t_n, Format form) {
  checktrim(t_n, "t_n");
  LineReader f(infile);
  ReadPool pool;
  std::int64_t count = 0;
  std::uint64_t record = 0;
  std::string_view header;
  bool have = f.next(header);
  while (headerholds(have, header) && count < i_n) {
    ++record;
    const std::string_view read = cuttrim(sequenceline(f, form, record), t_n);
    if (longenough(read) && appendacgt(pool, read)) ++count;
    qualitylines(f, form, record);
    have = f.next(header);
  }
  if (count < i_n) {
    printexhausted(infile, count);
    warnstopped(f, have, header);
  }
  pool.shrink_to_fit();
  return pool;
}

ReadPool readtwo(const std::string& infile1, const std::string& infile2, std::int64_t i_n,
                 std::int64_t t_1, std::optional<std::int64_t> t_2, Format form) {
  const std::int64_t trim1 = t_1;
  const std::int64_t trim2 = t_2.value_or(t_1);
  checktrim(trim1, "t_1");
  checktrim(trim2, "t_2");
  LineReader f1(infile1);
  LineReader f2(infile2);
  ReadPool pool;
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
    // The two views point into different buffers: reading the second file
    // leaves the first mate's letters in place.
    const std::string_view read1 = cuttrim(sequenceline(f1, form, record), trim1);
    const std::string_view read2 = cuttrim(sequenceline(f2, form, record), trim2);
    if (longenough(read1) && longenough(read2)) {
      if (appendacgt(pool, read1)) {
        if (appendacgt(pool, read2)) {
          ++count;
        } else {
          pool.pop_back();
        }
      }
    }
    qualitylines(f1, form, record);
    have1 = f1.next(header1);
    qualitylines(f2, form, record);
    have2 = f2.next(header2);
    holds1 = headerholds(have1, header1);
    holds2 = headerholds(have2, header2);
  }
  printpairend(f1, f2, count, i_n, have1, header1, have2, header2,
               form == Format::fastq ? 4 : 2);
  pool.shrink_to_fit();
  return pool;
}

}  // namespace

ReadPool readfafile(const std::string& infile, std::int64_t i_n, std::int64_t t_n) {
  return readone(infile, i_n, t_n, Format::fasta);
}

ReadPool readfqfile(const std::string& infile, std::int64_t i_n, std::int64_t t_n) {
  return readone(infile, i_n, t_n, Format::fastq);
}

ReadPool readfapair(const std::string& infile1, const std::string& infile2, std::int64_t i_n,
                    std::int64_t t_1, std::optional<std::int64_t> t_2) {
  return readtwo(infile1, infile2, i_n, t_1, t_2, Format::fasta);
}

ReadPool readfqpair(const std::string& infile1, const std::string& infile2, std::int64_t i_n,
                    std::int64_t t_1, std::optional<std::int64_t> t_2) {
  return readtwo(infile1, infile2, i_n, t_1, t_2, Format::fastq);
}

}  // namespace lumoro
