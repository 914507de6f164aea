/*
 * Reads colour-space FASTA files, one file or a pair, into a ReadPool of colour strings and
 * converts them to letters. Both readers skip three leading lines with firstheader. They keep a
 * colour string only when nomissingcolour holds. The pair reader matches records across its two
 * files by the numeric name triple from nametriple, walking both files together and dropping the
 * record whose triple is lower. converted then maps each kept string through the cstd table. It
 * takes a per-reader callback that names the file and read number for the error message.
 */
#include "input/colourreaders.h"

#include <array>
#include <utility>

#include "control/errors.h"
#include "control/texts.h"
#include "input/linereader.h"
#include "input/readtext.h"

namespace lumoro {

namespace {

using Triple = std::array<std::int64_t, 3>;

// The first header: the fourth line of the file, or empty when the file has
// fewer than four lines.
bool firstheader(LineReader& f, std::string_view& header) {
  // A file of three lines or fewer yields no header and an empty view.
  for (int i = 0; i < 3; ++i) {
    if (!f.skip()) {
      header = std::string_view();
      return false;
    }
  }
  return f.next(header);
}

// A colour line as the reader takes it; the end of the file gives the empty one.
std::string_view colourline(LineReader& f) {
  std::string_view s;
  f.next(s);
  return s;
}

bool nomissingcolour(std::string_view colours) {
  // The search starts at index 1, so a "." in the first position is allowed; strings shorter than
  // two characters always pass.
  return colours.size() < 2 || colours.find('.', 1) == std::string_view::npos;
}

Triple nametriple(const LineReader& f, std::string_view header) {
  Triple t{};
  // The header's first character, its sign, is skipped.
  std::string_view rest = header.substr(1);
  for (int i = 0; i < 3; ++i) {
    const std::size_t cut = rest.find('_');
    // Only the first two numbers need a following "_". For ">12_34_56" the third piece is "56",
    // and ">12_34_56_F3" gives the same triple {12, 34, 56}.
    if (cut == std::string_view::npos && i < 2) {
      throw Error(shown(f.path()) + ": the header at line " + std::to_string(f.lineno()) +
                  " does not begin with three \"_\"-separated numbers: " + quotedinput(header));
    }
    const std::string_view piece = rest.substr(0, cut);
    const auto v = parsewhole(piece);
    if (!v) {
      throw Error(shown(f.path()) + ": the header at line " + std::to_string(f.lineno()) +
                  " does not begin with three \"_\"-separated numbers: " + quotedinput(header));
    }
    t[i] = *v;
    // After the last "_" the rest is empty, so a header with only two numbers fails on the empty
    // third piece.
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  }
  return t;
}

// Converts every colour string of `pool` into letters. `owner` gives the file
// of item i and the number of its read in that file's kept reads, for the
// error message.
template <typename Owner>
ReadPool converted(const ReadPool& pool, Owner owner) {
  // cstd is indexed by the byte value; a 0 entry marks a character that is not a colour.
  const auto& cstd = params().cstd;
  ReadPool letters;
  letters.reserve(pool.size());
  for (std::size_t i = 0; i < pool.size(); ++i) {
    const std::string_view colours = pool[i];
    // The first two characters are dropped: "T30121" gives n = 4 letters from "0121". Strings of
    // two characters or fewer give an empty read.
    const std::size_t n = colours.size() <= 2 ? 0 : colours.size() - 2;
    // The slot for n characters is reserved in the pool first and filled in place.
    char* slot = letters.appendslot(n);
    for (std::size_t j = 0; j < n; ++j) {
      const char c = cstd[static_cast<unsigned char>(colours[j + 2])];
      if (c == 0) {
        // The owner callback runs only when a bad colour is found.
        const auto [file, number] = owner(i);
        throw Error(shown(file) + ": kept colour-space read " + std::to_string(number) +
                    " holds " + shownletter(colours[j + 2]) +
                    ", which is not a colour (0, 1, 2 or 3)");
      }
      slot[j] = c;
    }
  }
  return letters;
}

}  // namespace

ReadPool readfullcsfafile(const std::string& infile, std::int64_t i_n, std::int64_t t_n,
                          readtally* total) {
  checktrim(t_n, "t_n");
  LineReader f(infile);
  ReadPool pool;
  readtally tally;
  std::int64_t count = 0;
  std::string_view header;
  bool have = firstheader(f, header);
  while (headerholds(have, header) && count < i_n) {
    // The colour line is always consumed, even when the string is later dropped, so the next read
    // returns a header.
    const std::string_view colours = cuttrim(colourline(f), t_n);
    ++tally.records;
    if (nomissingcolour(colours)) {
      pool.push_back(colours);
      ++count;
    } else {
      ++tally.missingcolour;
    }
    have = f.next(header);
  }
  if (count < i_n) {
    printexhausted(infile, count);
    // The stop reason is not kept in the tally here, and no format guess is made.
    warnstopped(f, have, header);
  }
  tally.kept = count;
  warndropped(shown(infile), tally);
  if (total) *total += tally;
  pool.shrink_to_fit();
  return pool;
}

ReadPool readfullcsfapair(const std::string& infile1, const std::string& infile2,
                          std::int64_t i_n, std::int64_t t_1, std::optional<std::int64_t> t_2,
                          readtally* total) {
  LineReader f1(infile1);
  LineReader f2(infile2);
  ReadPool pool;
  readtally tally;
  std::int64_t count = 0;
  std::string_view header1;
  std::string_view header2;
  bool have1 = firstheader(f1, header1);
  bool have2 = firstheader(f2, header2);

  // The header lengths are taken without their line ends, so that an LF file
  // paired with a CR LF file loses no colour to the difference.
  std::int64_t trim1 = t_1;
  std::int64_t trim2;
  if (t_2) {
    trim2 = *t_2;
  } else {
    // Only the first headers are compared. Example: ">1_2_3" (6) and ">1_2_3_F3" (9) with t_1 = 0
    // give trim1 = 0 and trim2 = 3.
    const auto l1 = static_cast<std::int64_t>(header1.size());
    const auto l2 = static_cast<std::int64_t>(header2.size());
    if (l1 <= l2) {
      trim2 = t_1 + (l2 - l1);
    } else {
      trim2 = t_1;
      trim1 = t_1 + (l1 - l2);
    }
  }
  // The trims are checked only after they are derived, because the derivation can raise either
  // one.
  checktrim(trim1, "t_1");
  checktrim(trim2, "t_2");

  Triple name1{};
  Triple name2{};
  // A triple is parsed once per header and kept while only the other file advances.
  bool parsed1 = false;
  bool parsed2 = false;
  bool holds1 = headerholds(have1, header1);
  bool holds2 = headerholds(have2, header2);
  while (holds1 && holds2 && count < i_n) {
    if (!parsed1) {
      name1 = nametriple(f1, header1);
      parsed1 = true;
    }
    if (!parsed2) {
      name2 = nametriple(f2, header2);
      parsed2 = true;
    }
    // std::array compares its elements in order, so the lower triple has no mate ahead in the
    // other file. Its colour line is skipped and that file alone advances; this pairs correctly
    // only when both files ascend.
    if (name1 < name2) {
      ++tally.records;
      ++tally.nomate;
      f1.skip();
      have1 = f1.next(header1);
      parsed1 = false;
    } else if (name2 < name1) {
      ++tally.records;
      ++tally.nomate;
      f2.skip();
      have2 = f2.next(header2);
      parsed2 = false;
    } else {
      const std::string_view colours1 = cuttrim(colourline(f1), trim1);
      const std::string_view colours2 = cuttrim(colourline(f2), trim2);
      tally.records += 2;
      const bool whole1 = nomissingcolour(colours1);
      const bool whole2 = nomissingcolour(colours2);
      if (whole1 && whole2) {
        pool.push_back(colours1);
        pool.push_back(colours2);
        ++count;
      } else {
        // The bools count as 0 or 1: a pair with one missing colour adds 1 to missingcolour and 1
        // to matewent.
        tally.missingcolour += !whole1 + !whole2;
        tally.matewent += whole1 + whole2;
      }
      have1 = f1.next(header1);
      have2 = f2.next(header2);
      parsed1 = false;
      parsed2 = false;
    }
    holds1 = headerholds(have1, header1);
    holds2 = headerholds(have2, header2);
  }
  // Colour records are two lines each; the returned stop reason is dropped.
  printpairend(f1, f2, count, i_n, have1, header1, have2, header2, 2);
  tally.kept = 2 * count;
  warndropped(shown(infile1) + " and " + shown(infile2), tally);
  if (total) *total += tally;
  pool.shrink_to_fit();
  return pool;
}

ReadPool readcsfafile(const std::string& infile, std::int64_t i_n, std::int64_t t_n,
                      readtally* tally) {
  const ReadPool colours = readfullcsfafile(infile, i_n, t_n, tally);
  // Read numbers are 1-based within the kept reads.
  return converted(colours, [&](std::size_t i) { return std::make_pair(infile, i + 1); });
}

ReadPool readcsfapair(const std::string& infile1, const std::string& infile2, std::int64_t i_n,
                      std::int64_t t_1, std::optional<std::int64_t> t_2, readtally* tally) {
  const ReadPool colours = readfullcsfapair(infile1, infile2, i_n, t_1, t_2, tally);
  return converted(colours, [&](std::size_t i) {
    // Mates alternate in the pool: even indexes come from infile1 and odd ones from infile2. Index
    // 5 is read 3 of infile2.
    return std::make_pair(i % 2 == 0 ? infile1 : infile2, i / 2 + 1);
  });
}

}  // namespace lumoro
