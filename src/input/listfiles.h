#pragma once
// Small list files: records with their weights, any list one item per line,
// whole numbers one per line and back. Every line the writers put down ends
// with one line feed; an empty list gives a file of one line feed.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "control/errors.h"
#include "control/texts.h"

namespace lumoro {

// Writes `text` as the whole content of `path` (created or emptied); a
// failed open, write or close is an Error naming the file.
void writewholefile(const std::string& path, const std::string& text);

namespace listfiles_detail {

template <typename T>
const auto& record(const T& item) {
  if constexpr (requires { *item; }) {
    return *item;
  } else {
    return item;
  }
}

template <typename T>
std::string fieldtext(const std::string& path, const T& field) {
  if constexpr (requires { field.has_value(); *field; }) {
    if (!field.has_value()) throw Error(path + ": a record without a value to write");
    return fieldtext(path, *field);
  } else {
    return totext(field);
  }
}

}  // namespace listfiles_detail

// ">" and the weight, then the sequence, for every record in list order.
// Items are records with `weight` and `sequence`, or pointers to them.
template <typename Range>
void writefaweight(const std::string& infile, const Range& nodelist) {
  std::string text;
  bool first = true;
  for (const auto& item : nodelist) {
    const auto& r = listfiles_detail::record(item);
    if (!first) text += '\n';
    text += '>';
    text += listfiles_detail::fieldtext(infile, r.weight);
    text += '\n';
    text += listfiles_detail::fieldtext(infile, r.sequence);
    first = false;
  }
  text += '\n';
  writewholefile(infile, text);
}

// The text form of every element, one per line.
template <typename Range>
void writelist(const std::string& infile, const Range& l) {
  std::string text;
  bool first = true;
  for (const auto& item : l) {
    if (!first) text += '\n';
    text += totext(item);
    first = false;
  }
  text += '\n';
  writewholefile(infile, text);
}

void writeint(const std::string& infile, const std::vector<std::int64_t>& intlist);

// The whole numbers of a file, one per line, up to the first empty line or
// the end of the file. A counted line that is not a whole number is an Error
// naming the file and line; an empty line with numbers after it is warned on
// standard error.
std::vector<std::int64_t> readint(const std::string& infile);

}  // namespace lumoro
