#pragma once
// Small pieces shared by the readers: the trim cut, the letter check that
// upper-cases a read while copying it, whole-number parsing of header and
// list fields, and the exhausted line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "input/linereader.h"
#include "input/readpool.h"

namespace lumoro {

// A read less its last `trim` characters; empty when it has no more.
inline std::string_view cuttrim(std::string_view s, std::int64_t trim) {
  const std::uint64_t t = static_cast<std::uint64_t>(trim);
  return s.size() <= t ? std::string_view() : s.substr(0, s.size() - t);
}

// Upper-cases `n` bytes from `src` into `dst`; true when every one of them is
// then A, C, G or T. (Clearing bit 5 upper-cases a letter and never turns a
// byte that is not one of a/A, c/C, g/G, t/T into A, C, G or T.)
inline unsigned notacgt(unsigned char upper) {
  return static_cast<unsigned>((upper != 'A') & (upper != 'C') & (upper != 'G') & (upper != 'T'));
}
inline bool upperacgt(const char* src, char* dst, std::size_t n) {
  unsigned bad = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char u = static_cast<unsigned char>(src[i]) & 0xDF;
    dst[i] = static_cast<char>(u);
    bad |= notacgt(u);
  }
  return bad == 0;
}

// Whether `read` holds only A, C, G and T in either case, as upperacgt
// tests it, without copying.
inline bool acgtonly(std::string_view read) {
  unsigned bad = 0;
  for (char c : read) bad |= notacgt(static_cast<unsigned char>(c) & 0xDF);
  return bad == 0;
}

// Appends `read` upper-cased as the pool's last item when it holds only
// A, C, G and T in either case; otherwise leaves the pool as it was.
inline bool appendacgt(ReadPool& pool, std::string_view read) {
  char* slot = pool.appendslot(read.size());
  if (upperacgt(read.data(), slot, read.size())) return true;
  pool.pop_back();
  return false;
}

// Upper-cases ASCII letters in place.
void uppercase(std::string& s);

// A whole number in decimal: optional blanks (space, tab, line-end and
// form-feed characters) around an optional sign and at least one digit.
// No value for anything else, or for a number outside 64 bits.
std::optional<std::int64_t> parsewhole(std::string_view s);

// The header guard: a header needs at least two characters before its line
// end; the end of the file, a blank line or a lone sign end the reading.
inline bool headerholds(bool have, std::string_view header) { return have && header.size() >= 2; }

// "<name> exhausted! only <count> reads are read." on the current output.
void printexhausted(const std::string& name, std::int64_t count);

// Reading that ends before the end of the data is never silent. The header
// guard ends a reading at a blank line or a header of one character as it
// ends it at the end of the file; when the file still holds more than line
// ends there, the user is told on standard error (Output::warn), since the
// exhausted line goes to a progress log that a normal run deletes. What was
// read stays as it is.

// After a one-file reading that the header guard ended at `header` (`have`:
// a line was read there): one warning naming the file and the line when the
// header line or the rest of the file holds more than line ends. Reads the
// rest of the file to find out. Returns where and why reading stopped
// ("<file>: reading stopped at line N, <what>"), empty when it read to the
// end of the data.
std::string warnstopped(LineReader& f, bool have, std::string_view header);

// When the file at `path`, read with the header sign `sign` (">" FASTA, "@"
// FASTQ), holds the other format by its first lines (line 1 "@" and line 3
// "+" for FASTQ, lines 1 and 3 ">" for FASTA), a clause saying so and which
// extension to give the file; otherwise empty. Cost: opening the file and
// reading three lines.
std::string otherformat(const std::string& path, char sign);

// The end of a pair reading with `count` pairs kept: when fewer than `i_n`,
// the exhausted line "<infile1> and <infile2> exhausted! only <count> pair
// reads are read." on the current output, and on standard error one warning
// when one file ended first (naming it, the line where it ended, and how
// many records of `recordlines` lines the other still held) or, for each
// file that the guard stopped before the end of its data, as warnstopped.
// Returns where reading stopped early (the first file's stop first), empty
// when neither file was stopped before the end of its data.
std::string printpairend(LineReader& f1, LineReader& f2, std::int64_t count, std::int64_t i_n,
                         bool have1, std::string_view header1, bool have2,
                         std::string_view header2, int recordlines);

// Records whose framing is wrong are read as the rules say (by position),
// but never silently: the first of each file is named with its line and
// what is wrong, the others counted, in one warning at the end of reading.
class framingcheck {
 public:
  // Marks the start of a record, so that a record with several faults
  // counts once.
  void nextrecord() { noted_ = false; }
  // The header line just read (f.lineno()) of a record: FASTA needs ">",
  // FASTQ "@".
  void header(const LineReader& f, std::string_view line, char sign);
  // The separator line just read of a FASTQ record: it needs "+".
  void separator(const LineReader& f, std::string_view line);
  // The quality line just read of a FASTQ record whose sequence line held
  // `sequence` characters (line end cut): it needs as many.
  void quality(const LineReader& f, std::string_view line, std::size_t sequence);
  // "<file>, line N: <what>" and, when more records were broken, "; M more
  // records of the file have broken framing", as one warning; nothing when
  // every record was framed right. Content that looks like the other
  // format (otherformat) is said in the same warning.
  void report(const std::string& path) const;

 private:
  void note(std::uint64_t line, std::string what);
  char sign_ = 0;       // the header sign the file was read with
  bool noted_ = false;  // the current record was counted already
  std::uint64_t line_ = 0;
  std::string what_;
  std::int64_t more_ = 0;
};

// Mates are paired by their position in the two files, so a record missing
// from one file puts every later pair out of step without a sign in the
// reads themselves. Their names tell: the name of a header is its text
// after the leading sign, up to the first blank (space or tab), less a
// trailing "/1" or "/2". Two names that differ only in a last "1" against a
// last "2" after the same one of "/", ".", "_" or ":" are one pair too
// (read archives' paired dumps name mates "SRR1.1" and "SRR1.2"); mates out
// of step still differ in the rest of their names from the next pair on.
// The first pair whose two names differ is kept with
// its lines, the others counted, and one warning at the end of reading names
// them; reading goes on as before. No allocation but for that first pair.
class matenamecheck {
 public:
  // The name of a header line as compared (a view into `header`).
  static std::string_view name(std::string_view header, char sign);
  // The two header lines just read (f1.lineno(), f2.lineno()) of pair
  // number `pair` (from 1).
  void compare(const LineReader& f1, std::string_view header1, const LineReader& f2,
               std::string_view header2, char sign, std::uint64_t pair) {
    const std::string_view n1 = name(header1, sign);
    const std::string_view n2 = name(header2, sign);
    if (n1 != n2 && !numberedmates(n1, n2)) note(f1, n1, f2, n2, pair);
  }
  // Whether the two names differ only in a last "1" and "2" after the same
  // separator.
  static bool numberedmates(std::string_view n1, std::string_view n2);
  // "<file1> and <file2>: the names of pair P differ: "<name1>" (<file1>,
  // line L1) and "<name2>" (<file2>, line L2); D of N pairs differ. ..." as
  // one warning, when any pair differed; `pairs` is the number read.
  void report(const std::string& path1, const std::string& path2, std::uint64_t pairs) const;

 private:
  void note(const LineReader& f1, std::string_view n1, const LineReader& f2, std::string_view n2,
            std::uint64_t pair);
  std::uint64_t pair_ = 0;  // the first pair that differs, 0 for none
  std::uint64_t line1_ = 0, line2_ = 0;
  std::string name1_, name2_;
  std::uint64_t differ_ = 0;
};

// A trim below 0 cannot be cut; an Error naming the value.
void checktrim(std::int64_t trim, const char* name);

}  // namespace lumoro
