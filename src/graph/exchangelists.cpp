/*
 * Reads the companion library's list files as a stream. piecereader keeps one buffer, drops the
 * bytes already handed out and appends 1 MiB chunks through fill. Its next method returns views up
 * to each separator byte and tracks the piece count and the line where each piece's text begins.
 * At end of file, refusecutrest turns any unterminated tail into an Error. numberlistreader parses
 * each comma-ended piece with parselistint and reports bad items with file, line and item number;
 * readnumbers collects values with their lines.
 */
#include "graph/exchangelists.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "control/errors.h"
#include "control/texts.h"

namespace lumoro {

namespace {
constexpr std::size_t chunk = std::size_t{1} << 20;

// Matches all six C whitespace characters, not only space and tab, so line ends around number-list
// items are skipped too.
bool isblank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}  // namespace

std::string malformed(const std::string& path, std::int64_t line, const std::string& what) {
  return "malformed exchange file " + shown(path) + ", line " + std::to_string(line) + ": " + what;
}

piecereader::piecereader(const std::string& path, char separator)
    : path_(path), separator_(separator) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) throw Error("cannot open exchange file " + shown(path) + ": " + std::strerror(errno));
}

piecereader::~piecereader() {
  if (file_) std::fclose(file_);
}

bool piecereader::fill() {
  if (eof_) return false;
  // Keep the unread tail, then append one chunk after it.
  if (start_ > 0) {
    // Erasing the consumed bytes moves the buffer's contents, which is why a view from next lasts
    // only until the following call.
    buffer_.erase(0, start_);
    start_ = 0;
  }
  std::size_t old = buffer_.size();
  buffer_.resize(old + chunk);
  std::size_t got = std::fread(buffer_.data() + old, 1, chunk, file_);
  buffer_.resize(old + got);
  // A short read is either end of file or a failure; ferror tells them apart, so a read error is
  // not taken for a cut file.
  if (got < chunk) {
    if (std::ferror(file_)) throw Error("cannot read exchange file " + shown(path_));
    eof_ = true;
  }
  // False only when nothing new arrived, which next takes as the end of the file.
  return got > 0;
}

bool piecereader::next(std::string_view& piece) {
  for (;;) {
    // The search resumes past bytes already known to hold no separator, so a piece spanning many
    // chunks is not rescanned from its start after each fill.
    std::size_t from = start_ + scanned_;
    const char* p = from < buffer_.size()
                        ? static_cast<const char*>(std::memchr(buffer_.data() + from, separator_,
                                                               buffer_.size() - from))
                        : nullptr;
    if (p) {
      std::size_t end = static_cast<std::size_t>(p - buffer_.data());
      piece = std::string_view(buffer_.data() + start_, end - start_);
      start_ = end + 1;
      scanned_ = 0;
      ++count_;
      if (separator_ == '\n') {
        pieceline_ = nextline_++;
      } else {
        // A piece's line is where its text begins, past the line ends that
        // the library may put after a separator.
        std::size_t lead = 0;
        while (lead < piece.size() && isblank(piece[lead])) ++lead;
        // Example: piece "\n\n7" has lead 2, and both newlines lie before it, so the piece's line
        // is two past nextline_; for piece "7\n" its line stays at nextline_ and only nextline_
        // advances.
        pieceline_ = nextline_;
        for (std::size_t i = 0; i < piece.size(); ++i)
          if (piece[i] == '\n') {
            ++nextline_;
            if (i < lead) ++pieceline_;
          }
      }
      return true;
    }
    // scanned_ is relative to start_, so it stays valid when fill erases the consumed prefix and
    // resets start_ to 0.
    scanned_ = buffer_.size() - start_;
    if (!fill()) {
      refusecutrest();
      return false;
    }
  }
}

void piecereader::refusecutrest() const {
  const std::string_view rest = std::string_view(buffer_).substr(start_);
  // The writers end every item, so text after the last separator is what is
  // left of an item whose file was cut: keeping nothing of it silently would
  // build from a part of the file and blame another one.
  std::size_t lead = 0;
  if (separator_ != '\n')
    while (lead < rest.size() && isblank(rest[lead])) ++lead;
  // Nothing left, or only blanks in a non-newline list, is a clean end; with newline separators
  // any leftover byte is a cut line.
  if (lead == rest.size()) return;
  std::int64_t line = nextline_;
  for (std::size_t i = 0; i < lead; ++i)
    if (rest[i] == '\n') ++line;
  throw Error(malformed(path_, line,
                        "the file ends inside item " + std::to_string(count_ + 1) + " (" +
                            quotedinput(rest.substr(lead)) + "), before its " +
                            (separator_ == '\n' ? std::string("line end")
                                                 : "\"" + std::string(1, separator_) + "\"") +
                            ": the file was cut short"));
}

std::optional<std::int64_t> parselistint(std::string_view piece) {
  std::size_t b = 0, e = piece.size();
  while (b < e && isblank(piece[b])) ++b;
  while (e > b && isblank(piece[e - 1])) --e;
  if (b == e) return std::nullopt;
  std::string_view s = piece.substr(b, e - b);
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // from_chars would stop at the first non-digit and r.ptr is never checked, so this loop is what
  // rejects text such as "12x".
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  // Parse the magnitude as unsigned so that the most negative value fits.
  std::uint64_t magnitude = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (r.ec != std::errc{}) return std::nullopt;
  constexpr std::uint64_t maxpositive = static_cast<std::uint64_t>(INT64_MAX);
  if (negative) {
    // Example: "-9223372036854775808" gives magnitude 2^63, one past INT64_MAX, which cannot be
    // negated as int64, so INT64_MIN is returned directly.
    if (magnitude > maxpositive + 1) return std::nullopt;
    return magnitude == maxpositive + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > maxpositive) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

bool numberlistreader::next(std::int64_t& value) {
  std::string_view piece;
  if (!pieces_.next(piece)) return false;
  auto v = parselistint(piece);
  if (!v) {
    // Digits that only the 64-bit range refuses are told apart from text.
    std::string_view digits = piece;
    while (!digits.empty() && isblank(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && isblank(digits.back())) digits.remove_suffix(1);
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
      digits.remove_prefix(1);
    // "99999999999999999999" is reported as out of range, while "1.5" or a lone "-" is reported as
    // not an integer.
    const bool toolarge =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    throw Error(malformed(pieces_.path(), pieces_.line(),
                          "item " + std::to_string(pieces_.count()) + " (" + quotedinput(piece) +
                              (toolarge ? ") lies outside the 64-bit range"
                                        : ") is not an integer")));
  }
  value = *v;
  return true;
}

std::vector<numbered> readnumbers(const std::string& path, std::size_t limit) {
  numberlistreader r(path);
  std::vector<numbered> items;
  std::int64_t v;
  while (items.size() < limit && r.next(v)) items.push_back({v, r.line()});
  return items;
}

}  // namespace lumoro
