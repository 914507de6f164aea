#include "control/texts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lumoro {

static std::string withpoint(std::string s) {
  if (s.find_first_of(".e") == std::string::npos && s.find("inf") == std::string::npos &&
      s.find("nan") == std::string::npos)
    s += ".0";
  return s;
}

std::string realtext(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  // %.12g is locale-dependent only through the decimal point; we never call
  // setlocale, so the C locale holds.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12g", d);
  return withpoint(buf);
}

std::string realrepr(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  if (d == 0.0) return std::signbit(d) ? "-0.0" : "0.0";
  // Shortest digits first, then lay them out positionally for exponents in
  // [-4, 16) and in scientific form otherwise.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  bool neg = sci[0] == '-';
  if (neg) sci.erase(0, 1);
  auto epos = sci.find('e');
  int exp = std::atoi(sci.c_str() + epos + 1);
  std::string digits;
  for (std::size_t i = 0; i < epos; ++i)
    if (sci[i] != '.') digits += sci[i];
  std::string out;
  if (exp >= -4 && exp < 16) {
    if (exp < 0) {
      out = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exp) + 1 >= digits.size()) {
      out = digits + std::string(exp + 1 - digits.size(), '0') + ".0";
    } else {
      out = digits.substr(0, exp + 1) + "." + digits.substr(exp + 1);
    }
  } else {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    out += e;
  }
  return neg ? "-" + out : out;
}

static std::string quoted(const std::string& s) {
  bool hassingle = s.find('\'') != std::string::npos;
  bool hasdouble = s.find('"') != std::string::npos;
  char q = (hassingle && !hasdouble) ? '"' : '\'';
  std::string out(1, q);
  for (char c : s) {
    if (c == q || c == '\\') out += '\\';
    if (c == '\n') { out += "\\n"; continue; }
    if (c == '\r') { out += "\\r"; continue; }
    if (c == '\t') { out += "\\t"; continue; }
    out += c;
  }
  out += q;
  return out;
}

std::string reprtext(const Value& v) {
  switch (v.v.index()) {
    case 0: return "None";
    case 1: return std::to_string(std::get<std::int64_t>(v.v));
    case 2: return realrepr(std::get<double>(v.v));
    case 3: return quoted(std::get<std::string>(v.v));
    default: {
      std::string out = "[";
      bool first = true;
      for (const auto& item : std::get<ValueList>(v.v)) {
        if (!first) out += ", ";
        first = false;
        out += reprtext(item);
      }
      return out + "]";
    }
  }
}

std::string totext(const Value& v) {
  switch (v.v.index()) {
    case 0: return "None";
    case 1: return std::to_string(std::get<std::int64_t>(v.v));
    case 2: return realtext(std::get<double>(v.v));
    case 3: return std::get<std::string>(v.v);
    default: return reprtext(v);
  }
}

static std::int64_t clampindex(std::int64_t i, std::int64_t n) {
  if (i < 0) i += n;
  if (i < 0) return 0;
  if (i > n) return n;
  return i;
}

std::string_view pyslice(std::string_view s, std::int64_t start, std::int64_t stop) {
  auto n = static_cast<std::int64_t>(s.size());
  std::int64_t a = clampindex(start, n), b = clampindex(stop, n);
  if (b <= a) return {};
  return s.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
}

std::string_view pyslicefrom(std::string_view s, std::int64_t start) {
  return pyslice(s, start, static_cast<std::int64_t>(s.size()));
}

namespace {

const char hexdigits[] = "0123456789abcdef";

// The length of the valid UTF-8 letter that starts at `at` (2 to 4 bytes:
// no overlong form, no surrogate, nothing above U+10FFFF), or 0. The C1
// controls (U+0080 to U+009F) count as no letter: some terminals obey them.
std::size_t utf8length(std::string_view s, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    if (b0 == 0xC2) lo = 0xA0;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() - at < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[at + i]);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return 0;
  }
  return n;
}

void hexescape(std::string& s, unsigned char u) {
  s += "\\x";
  s += hexdigits[u >> 4];
  s += hexdigits[u & 15];
}

std::string escapedinput(std::string_view input, bool inquotes) {
  const bool cut = input.size() > shownlimit;
  const std::size_t headend = cut ? shownhead : input.size();
  std::string s;
  s.reserve(headend + 32);
  if (inquotes) s += '"';
  std::size_t i = 0;
  while (i < headend) {
    const char c = input[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      // A letter of valid UTF-8 passes whole, so that names read as they are;
      // a cut never splits one. Any other byte from 0x80 up is escaped, so
      // that a damaged file cannot send terminal controls (0x9b is CSI).
      const std::size_t n = utf8length(input, i);
      if (n == 0) {
        hexescape(s, u);
        ++i;
      } else if (i + n > headend) {
        break;
      } else {
        s.append(input.substr(i, n));
        i += n;
      }
      continue;
    }
    if (c == '\r') {
      s += "\\r";
    } else if (c == '\n') {
      s += "\\n";
    } else if (c == '\t') {
      s += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      hexescape(s, u);
    } else if (inquotes && (c == '"' || c == '\\')) {
      s += '\\';
      s += c;
    } else {
      s += c;
    }
    ++i;
  }
  if (inquotes) s += '"';
  if (cut) s += "... (" + std::to_string(input.size()) + " bytes)";
  return s;
}

}  // namespace

std::string quotedinput(std::string_view input) { return escapedinput(input, true); }

std::string shown(std::string_view input) { return escapedinput(input, false); }

std::string shownletter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7f) return std::string("letter '") + c + "'";
  return std::string("byte 0x") + hexdigits[u >> 4] + hexdigits[u & 15];
}

std::string shellword(std::string_view path) {
  bool plain = !path.empty();
  for (char c : path) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '+' || c == '-' || c == '/' || c == '=' || c == ',';
    if (!ok) {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(path);
  // A control byte inside single quotes would reach the terminal raw; the
  // $'...' form spells every byte out and still names the same file.
  bool control = false;
  for (char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) control = true;
  }
  if (control) {
    static const char hex[] = "0123456789abcdef";
    std::string q = "$'";
    for (char c : path) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7f) {
        q += "\\x";
        q += hex[u >> 4];
        q += hex[u & 15];
      } else {
        if (c == '\'' || c == '\\') q += '\\';
        q += c;
      }
    }
    return q + "'";
  }
  std::string q = "'";
  for (char c : path) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

}  // namespace lumoro
