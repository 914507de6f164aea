/*
 * Converts command-line value words by their characters alone. isnum, isint and isfloat test a
 * word's shape. getvalue tries an integer first, then a real, and otherwise keeps the word as
 * text. getvalues splits at commas and runs getvalue on each part.
 */
#include "control/optionvalues.h"

#include <charconv>
#include <cstdlib>

#include "control/texts.h"

namespace lumoro {

bool isnum(std::string_view ss) {
  for (char c : ss)
    if (c < '0' || c > '9') return false;
  return true;
}

bool isint(std::string_view ss) {
  if (ss.empty()) return false;
  // Only one "-" is dropped, so "--5" fails, while "-" leaves the empty text, which isnum accepts.
  if (ss.front() == '-') ss.remove_prefix(1);
  return isnum(ss);
}

bool isfloat(std::string_view ss) {
  auto point = ss.find('.');
  if (point == std::string_view::npos || ss.find('.', point + 1) != std::string_view::npos)
    return false;
  // The fraction may be empty, and "-" alone passes isint, so "-3." and "-.5" count as reals.
  return isint(ss.substr(0, point)) && isnum(ss.substr(point + 1));
}

Value getvalue(std::string_view aa) {
  if (aa.empty()) throw NoValue("the word is empty");
  if (isint(aa)) {
    // isint accepts "-" because isnum is true for the empty text.
    if (aa == "-") throw NoValue(quotedinput(aa) + " holds no digit");
    std::int64_t n = 0;
    // from_chars takes the one leading "-" and any number of leading zeros.
    auto r = std::from_chars(aa.data(), aa.data() + aa.size(), n);
    if (r.ec != std::errc{} || r.ptr != aa.data() + aa.size())
      throw NoValue(quotedinput(aa) + " is too large a number");
    return Value(static_cast<long long>(n));
  }
  auto point = aa.find('.');
  // A word with a second point, such as "..5", is not refused here; it fails isfloat and ends as
  // text.
  if (point == 0 && aa.find('.', 1) == std::string_view::npos)
    throw NoValue(quotedinput(aa) + " has nothing before its point");
  if (isfloat(aa)) {
    // "-." passes isfloat: "-" is an integer and the empty fraction passes isnum, yet no digit is
    // present.
    if (aa == "-.") throw NoValue(quotedinput(aa) + " holds no digit");
    std::string word(aa);
    // Digits, one point and at most a leading "-": strtod reads exactly that
    // in the C locale, which is the only one this program runs in.
    return Value(std::strtod(word.c_str(), nullptr));
  }
  return Value(std::string(aa));
}

Value getvalues(std::string_view aa) {
  // A word without a comma stays a single value, not a one-part list.
  if (aa.find(',') == std::string_view::npos) return getvalue(aa);
  ValueList parts;
  std::size_t start = 0;
  while (true) {
    auto comma = aa.find(',', start);
    auto part = aa.substr(start, comma == std::string_view::npos ? aa.npos : comma - start);
    // "5,,6", ",5" and "5," each give an empty part.
    if (part.empty()) throw NoValue("a part between commas is empty");
    parts.push_back(getvalue(part));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return Value(std::move(parts));
}

}  // namespace lumoro
