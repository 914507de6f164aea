#include "input/fastareaders.h"

#include "control/errors.h"
#include "control/texts.h"
#include "input/linereader.h"
#include "input/readtally.h"
#include "input/readtext.h"

namespace lumoro {

namespace {

bool issequenceline(bool have, std::string_view line) {
  return have && !line.empty() && line.front() != '>';
}

// Joins the sequence lines that follow a header, starting with `line`, which
// holds the line after the header; leaves in `line` the line that ended the
// record.
std::string collectsequence(LineReader& f, bool& have, std::string_view& line) {
  std::string sequence;
  while (issequenceline(have, line)) {
    sequence.append(line);
    have = f.next(line);
  }
  uppercase(sequence);
  return sequence;
}

std::int64_t weightof(const LineReader& f, std::string_view field, std::string_view header) {
  const auto w = parsewhole(field);
  if (!w) {
    throw Error(shown(f.path()) + ": the header at line " + std::to_string(f.lineno()) +
                " does not carry a whole-number weight: " + quotedinput(header));
  }
  return *w;
}

// The second field of a header split at every single blank; a header with
// no blank has no second field, which is no weight either.
std::int64_t fieldweight(const LineReader& f, std::string_view header) {
  std::string_view field;
  const std::size_t first = header.find(' ');
  if (first != std::string_view::npos) {
    const std::string_view rest = header.substr(first + 1);
    field = rest.substr(0, rest.find(' '));
  }
  return weightof(f, field, header);
}

}  // namespace

std::vector<std::string> readfastafile(const std::string& infile) {
  LineReader f(infile);
  std::vector<std::string> result;
  std::string_view line;
  bool have = f.next(line);
  while (have) {
    if (line.empty() || line.front() != '>') {
      have = f.next(line);
      continue;
    }
    have = f.next(line);
    result.push_back(collectsequence(f, have, line));
  }
  return result;
}

std::vector<weightedread> readfawfile(const std::string& infile, std::int64_t i_n) {
  LineReader f(infile);
  std::vector<weightedread> result;
  readtally tally;
  std::int64_t count = 0;
  std::string_view header;
  bool have = f.next(header);
  while (headerholds(have, header) && count < i_n) {
    // The weight is read before the letter test: a dropped read's header
    // must carry one too.
    const std::int64_t weight = fieldweight(f, header);
    std::string_view line;
    f.next(line);
    std::string sequence(line.size(), '\0');
    ++tally.records;
    if (upperacgt(line.data(), sequence.data(), line.size())) {
      result.push_back(weightedread{std::move(sequence), weight});
      ++count;
    } else {
      ++tally.otherletters;
    }
    have = f.next(header);
  }
  if (count < i_n) {
    printexhausted(infile, count);
    warnstopped(f, have, header);
  }
  tally.kept = count;
  warndropped(shown(infile), tally);
  return result;
}

std::vector<weightedread> readfastaweight(const std::string& infile) {
  LineReader f(infile);
  std::vector<weightedread> result;
  std::string_view line;
  bool have = f.next(line);
  while (headerholds(have, line)) {
    const std::int64_t weight = weightof(f, line.substr(1), line);
    have = f.next(line);
    std::string sequence = collectsequence(f, have, line);
    result.push_back(weightedread{std::move(sequence), weight});
  }
  warnstopped(f, have, line);
  return result;
}

std::vector<weightedread> readfaweight(const std::string& infile) {
  LineReader f(infile);
  std::vector<weightedread> result;
  std::string_view header;
  bool have = f.next(header);
  while (headerholds(have, header)) {
    const std::int64_t weight = weightof(f, header.substr(1), header);
    std::string_view line;
    f.next(line);
    std::string sequence(line);
    uppercase(sequence);
    result.push_back(weightedread{std::move(sequence), weight});
    have = f.next(header);
  }
  warnstopped(f, have, header);
  return result;
}

}  // namespace lumoro
