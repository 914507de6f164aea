#pragma once
// Streaming readers of the list files the companion library writes. A file of
// ten million reads' ends is hundreds of megabytes, so nothing here reads a
// whole file into one text or splits it into one big list: pieces are handed
// out one at a time from a fixed-size chunk buffer.
//
// The writers end every item with its separator, so text after the last
// separator (other than blanks and line ends in a number list) is an item
// whose file was cut short: a malformed exchange naming that file, never an
// item silently lost, which would build from part of the file and blame
// another one when the files no longer agree.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumoro {

// Hands out the pieces of a file cut at one separator byte, in file order.
class piecereader {
 public:
  piecereader(const std::string& path, char separator);
  ~piecereader();
  piecereader(const piecereader&) = delete;
  piecereader& operator=(const piecereader&) = delete;

  // The next piece that a separator ends; false when none is left. An
  // unterminated rest is an Error naming the file, the line and the item.
  // The view stays valid until the next call.
  bool next(std::string_view& piece);
  // 1-based line on which the piece last handed out begins.
  std::int64_t line() const { return pieceline_; }
  // 1-based number of the piece last handed out.
  std::int64_t count() const { return count_; }
  const std::string& path() const { return path_; }

 private:
  bool fill();
  // At the end of the file: an Error when the rest holds a cut item.
  void refusecutrest() const;
  std::string path_;
  char separator_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::size_t start_ = 0;   // first unread byte in buffer_
  std::size_t scanned_ = 0; // bytes from start_ already known to hold no separator
  bool eof_ = false;
  std::int64_t nextline_ = 1;
  std::int64_t pieceline_ = 0;
  std::int64_t count_ = 0;
};

// A number-list item: decimal digits with an optional sign, blanks, tabs and
// line ends around them ignored. No value for anything else (empty, other
// characters, out of the 64-bit range).
std::optional<std::int64_t> parselistint(std::string_view piece);

// Reads a number list ("n," repeated) item by item.
class numberlistreader {
 public:
  explicit numberlistreader(const std::string& path) : pieces_(path, ',') {}
  // The next item; false at the end. A piece that is not an integer ends
  // the run with an error naming the file, the line and the item.
  bool next(std::int64_t& value);
  std::int64_t line() const { return pieces_.line(); }
  std::int64_t count() const { return pieces_.count(); }
  const std::string& path() const { return pieces_.path(); }

 private:
  piecereader pieces_;
};

// A number-list item and the 1-based line on which its text begins.
struct numbered {
  std::int64_t value;
  std::int64_t line;
};

// The items of a number list, at most `limit` of them: the pieces after
// those that are used are neither read as numbers nor kept. A piece that is
// not an integer ends the run with the error of numberlistreader.
std::vector<numbered> readnumbers(const std::string& path,
                                  std::size_t limit = static_cast<std::size_t>(-1));

// The line to name when a list holds too few items: that of its last item,
// 1 for an empty list.
inline std::int64_t lastline(const std::vector<numbered>& items) {
  return items.empty() ? 1 : items.back().line;
}

// Error text for a malformed exchange file: "malformed exchange file PATH,
// line N: WHAT".
std::string malformed(const std::string& path, std::int64_t line, const std::string& what);

}  // namespace lumoro
