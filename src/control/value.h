#pragma once
// A parameter value as the command line can make it: none, integer, real,
// text or a list of these. Integer and real stay apart end to end, because
// their text forms differ ("0" against "0.0") and reach file names.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace lumoro {

struct Value;
using ValueList = std::vector<Value>;

struct Value {
  std::variant<std::monostate, std::int64_t, double, std::string, ValueList> v;

  Value() = default;
  Value(std::monostate) {}
  Value(int i) : v(std::int64_t{i}) {}
  Value(long i) : v(std::int64_t{i}) {}
  Value(long long i) : v(std::int64_t{i}) {}
  Value(double d) : v(d) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(ValueList l) : v(std::move(l)) {}

  bool isnone() const { return v.index() == 0; }
  bool isint() const { return v.index() == 1; }
  bool isreal() const { return v.index() == 2; }
  bool isnumber() const { return isint() || isreal(); }
  bool istext() const { return v.index() == 3; }
  bool islist() const { return v.index() == 4; }

  std::int64_t asint() const;        // integer; throws if not one
  double asreal() const;             // integer or real as a double; throws otherwise
  const std::string& astext() const; // throws if not a text
  const ValueList& aslist() const;   // throws if not a list
  ValueList& aslist();

  // Truth as a test sees it: none, 0, 0.0, "" and [] are false.
  bool truth() const;
};

}  // namespace lumoro
