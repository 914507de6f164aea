/*
 * Helpers shared by the sequence readers: whole-number parsing, ASCII upper-casing and the notices
 * given when a reading ends. warnstopped and printpairend decide, after the header guard ends a
 * one-file or paired reading, whether data was left behind, and warn on standard error.
 * otherformat adds a hint when a file's first lines look like the other format. framingcheck and
 * matenamecheck are fed record by record during a reading; each keeps its first fault with its
 * line, counts the rest, and gives one warning when report is called at the end.
 */
#include "input/readtext.h"

#include <limits>

#include "control/errors.h"
#include "control/output.h"
#include "control/texts.h"

namespace lumoro {

// Only the bytes a to z change; every other byte, including non-ASCII ones, is left as it is.
void uppercase(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

namespace {
// Unlike std::isblank, line ends, vertical tab and form feed count as blanks too, so parsewhole
// can trim a field that still holds its line end.
bool isblank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

std::optional<std::int64_t> parsewhole(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && isblank(s[b])) ++b;
  while (e > b && isblank(s[e - 1])) --e;
  bool negative = false;
  if (b < e && (s[b] == '+' || s[b] == '-')) {
    negative = s[b] == '-';
    ++b;
  }
  // A string that is empty, all blanks or a lone sign gives no value.
  if (b == e) return std::nullopt;
  // Accumulate downwards so that the most negative number fits too.
  std::int64_t v = 0;
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = b; i < e; ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    // The check keeps v * 10 - d from going below the lowest value; division truncating toward
    // zero rounds up here, which is the bound needed. At the last digit of -9223372036854775808, v
    // is -922337203685477580 and d is 8: the bound equals v, so the digit is taken. With d of 9
    // the bound is -922337203685477579, v is below it, and there is no value.
    if (v < (lowest + d) / 10) return std::nullopt;
    v = v * 10 - d;
  }
  if (!negative) {
    // A positive input of 9223372036854775808 reaches the lowest value, which has no positive
    // counterpart.
    if (v == lowest) return std::nullopt;
    v = -v;
  }
  return v;
}

void printexhausted(const std::string& name, std::int64_t count) {
  out().write(name + " exhausted! only " + std::to_string(count) + " reads are read.\n");
}

namespace {

// Whether the guard stopped the reading with more than line ends left; sets
// `what` to the line that stopped it.
bool stoppedearly(LineReader& f, bool have, std::string_view header, std::string& what) {
  // No line read means the file simply ended, which is not an early stop.
  if (!have) return false;
  what = header.empty() ? "a blank line" : "a header of one character, " + quotedinput(header);
  // A header of one character is data itself, so it always counts as early. A blank line counts
  // only when the reader finds more data after it. `what` is set either way.
  return !header.empty() || f.restholdsdata();
}

std::string stoppedat(const LineReader& f, const std::string& what) {
  return shown(f.path()) + ": reading stopped at line " + std::to_string(f.lineno()) + ", " +
         what;
}

// The records that the reader would still have taken from `f`, whose
// current header passes the guard.
std::int64_t recordsleft(LineReader& f, bool have, std::string_view header, int recordlines) {
  std::int64_t n = 0;
  // Counts the current record, skips its other recordlines - 1 lines, and reads the next header
  // until the guard fails. For FASTQ, recordlines is 4, so three lines are skipped per header.
  // This consumes `f` to the point where the guard stops.
  while (headerholds(have, header)) {
    ++n;
    for (int i = 1; i < recordlines; ++i) f.skip();
    have = f.next(header);
  }
  return n;
}

std::string records(std::int64_t n) {
  return std::to_string(n) + (n == 1 ? " record" : " records");
}

}  // namespace

std::string warnstopped(LineReader& f, bool have, std::string_view header) {
  std::string what;
  // An empty return means no warning was given.
  if (!stoppedearly(f, have, header, what)) return {};
  std::string stop = stoppedat(f, what);
  out().warn(stop + "; the rest of the file was not read.");
  return stop;
}

std::string otherformat(const std::string& path, char sign) {
  // Only the two header signs have another format to suggest.
  if (sign != '>' && sign != '@') return {};
  std::string_view line;
  char first = 0, third = 0;
  try {
    LineReader f(path);
    if (f.next(line) && !line.empty()) first = line.front();
    if (f.skip() && f.next(line) && !line.empty()) third = line.front();
  } catch (const std::exception&) {
    return {};
  }
  if (sign == '>' && first == '@' && third == '+')
    return "the content of " + shown(path) + " looks like FASTQ: name the file .fq";
  if (sign == '@' && first == '>' && third == '>')
    return "the content of " + shown(path) +
           " looks like FASTA, whose records a FASTQ name reads four lines at a time, so half "
           "of them go unused: name the file .fa";
  return {};
}

std::string printpairend(LineReader& f1, LineReader& f2, std::int64_t count, std::int64_t i_n,
                         bool have1, std::string_view header1, bool have2,
                         std::string_view header2, int recordlines) {
  // Reading all `i_n` pairs is a normal end with nothing to tell.
  if (count >= i_n) return {};
  out().write(f1.path() + " and " + f2.path() + " exhausted! only " + std::to_string(count) +
              " pair reads are read.\n");
  const bool holds1 = headerholds(have1, header1);
  const bool holds2 = headerholds(have2, header2);
  // Both guards failed at the same pair, so each file is judged alone. The first file's stop is
  // returned when both have one.
  if (!holds1 && !holds2) {
    std::string stop = warnstopped(f1, have1, header1);
    std::string second = warnstopped(f2, have2, header2);
    return stop.empty() ? second : stop;
  }
  // Exactly one file still holds a header here; the other, `ended`, ran out first.
  LineReader& ended = holds1 ? f2 : f1;
  LineReader& other = holds1 ? f1 : f2;
  std::string what;
  const bool early = holds1 ? stoppedearly(f2, have2, header2, what)
                            : stoppedearly(f1, have1, header1, what);
  const std::string line = std::to_string(ended.lineno());
  // Reads `other` to the end of its data, so that reader is consumed after this.
  const std::int64_t left = holds1 ? recordsleft(f1, have1, header1, recordlines)
                                   : recordsleft(f2, have2, header2, recordlines);
  const std::string rest = records(left) + " left in " + shown(other.path());
  if (!early) {
    const std::string where =
        ended.lineno() == 0 ? " is empty" : " ended at line " + line + ",";
    std::string stop = shown(ended.path()) + where + " before " + shown(other.path());
    out().warn(stop + "; the " + rest + (left == 1 ? " was" : " were") + " not read.");
    return stop;
  }
  std::string stop = stoppedat(ended, what) + ", before " + shown(other.path()) + " ended";
  out().warn(stop + "; the rest of " + shown(ended.path()) + " and the " + rest +
             " were not read.");
  return stop;
}

void framingcheck::note(std::uint64_t line, std::string what) {
  // Only the first fault of a record counts; nextrecord clears the flag for the next one.
  if (noted_) return;
  noted_ = true;
  // A line_ of 0 stands for no fault noted yet. Later faulty records are only counted.
  if (line_ == 0) {
    line_ = line;
    what_ = std::move(what);
  } else {
    ++more_;
  }
}

void framingcheck::header(const LineReader& f, std::string_view line, char sign) {
  sign_ = sign;
  if (!line.empty() && line.front() == sign) return;
  note(f.lineno(), std::string("the ") + (sign == '>' ? "FASTA" : "FASTQ") +
                       " header does not begin with \"" + sign + "\": " + quotedinput(line));
}

void framingcheck::separator(const LineReader& f, std::string_view line) {
  if (!line.empty() && line.front() == '+') return;
  note(f.lineno(), "the FASTQ separator does not begin with \"+\": " + quotedinput(line));
}

void framingcheck::quality(const LineReader& f, std::string_view line, std::size_t sequence) {
  if (line.size() == sequence) return;
  note(f.lineno(), "the quality line holds " + std::to_string(line.size()) +
                       " characters for a sequence of " + std::to_string(sequence));
}

void framingcheck::report(const std::string& path) const {
  if (line_ == 0) return;
  std::string text = shown(path) + ", line " + std::to_string(line_) + ": " + what_;
  if (more_ > 0)
    text += "; " + std::to_string(more_) + (more_ == 1 ? " more record" : " more records") +
            " of the file " + (more_ == 1 ? "has" : "have") + " broken framing";
  // sign_ comes from the last header call. It is 0 when header was never called, and otherformat
  // then adds nothing. This reopens the file.
  if (const std::string other = otherformat(path, sign_); !other.empty()) text += "; " + other;
  out().warn(text + ".");
}

std::string_view matenamecheck::name(std::string_view header, char sign) {
  // The sign is removed only when it is there, so a header without it keeps its first character.
  // For example, "@r7/1 x" gives "r7".
  if (!header.empty() && header.front() == sign) header.remove_prefix(1);
  const std::size_t blank = header.find_first_of(" \t");
  if (blank != std::string_view::npos) header = header.substr(0, blank);
  const std::size_t n = header.size();
  if (n >= 2 && header[n - 2] == '/' && (header[n - 1] == '1' || header[n - 1] == '2'))
    header.remove_suffix(2);
  return header;
}

bool matenamecheck::numberedmates(std::string_view n1, std::string_view n2) {
  const std::size_t n = n1.size();
  if (n < 2 || n2.size() != n) return false;
  const char a = n1[n - 1], b = n2[n - 1];
  const bool onetwo = (a == '1' && b == '2') || (a == '2' && b == '1');
  // Only n1's separator is checked, since the equal prefixes make n2's the same. For example,
  // "SRR1.1" and "SRR1.2" are the same length, end in 1 and 2 after ".", and share "SRR1.", so
  // they count as mates.
  return onetwo && std::string_view("/._:").find(n1[n - 2]) != std::string_view::npos &&
         n1.substr(0, n - 1) == n2.substr(0, n - 1);
}

void matenamecheck::note(const LineReader& f1, std::string_view n1, const LineReader& f2,
                         std::string_view n2, std::uint64_t pair) {
  // differ_ counts every differing pair, while only the first pair's names and lines are kept.
  if (differ_++ > 0) return;
  pair_ = pair;
  line1_ = f1.lineno();
  line2_ = f2.lineno();
  name1_ = quotedinput(n1);
  name2_ = quotedinput(n2);
}

void matenamecheck::report(const std::string& path1, const std::string& path2,
                           std::uint64_t pairs) const {
  if (differ_ == 0) return;
  const std::string file1 = shown(path1), file2 = shown(path2);
  out().warn(file1 + " and " + file2 + ": the names of pair " + std::to_string(pair_) +
             " differ: " + name1_ + " (" + file1 + ", line " + std::to_string(line1_) + ") and " +
             name2_ + " (" + file2 + ", line " + std::to_string(line2_) + "); " +
             std::to_string(differ_) + " of " + std::to_string(pairs) + " pairs differ. Mates "
             "are paired by their position in the files: a record missing from one file puts "
             "every later pair out of step.");
}

void checktrim(std::int64_t trim, const char* name) {
  if (trim < 0) {
    throw Error(std::string("read trim ") + name + " is " + std::to_string(trim) +
                ": it must be 0 or more");
  }
}

}  // namespace lumoro
