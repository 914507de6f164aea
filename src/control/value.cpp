/*
 * Reads a Value's variant through typed accessors that throw std::runtime_error on a mismatch;
 * asreal also accepts integers, and truth gives each kind its test result.
 */
#include "control/value.h"

#include <stdexcept>

namespace lumoro {

std::int64_t Value::asint() const {
  // A real is never narrowed: Value(2.0).asint() throws even though the number is whole.
  if (auto p = std::get_if<std::int64_t>(&v)) return *p;
  throw std::runtime_error("value is not an integer");
}

double Value::asreal() const {
  if (auto p = std::get_if<std::int64_t>(&v)) return static_cast<double>(*p);
  if (auto p = std::get_if<double>(&v)) return *p;
  throw std::runtime_error("value is not a number");
}

const std::string& Value::astext() const {
  if (auto p = std::get_if<std::string>(&v)) return *p;
  throw std::runtime_error("value is not a text");
}

const ValueList& Value::aslist() const {
  if (auto p = std::get_if<ValueList>(&v)) return *p;
  throw std::runtime_error("value is not a list");
}

ValueList& Value::aslist() {
  if (auto p = std::get_if<ValueList>(&v)) return *p;
  throw std::runtime_error("value is not a list");
}

bool Value::truth() const {
  // The case numbers follow the variant's order: none, integer, real, text, list. NaN counts as
  // true and -0.0 as false.
  switch (v.index()) {
    case 0: return false;
    case 1: return std::get<std::int64_t>(v) != 0;
    case 2: return std::get<double>(v) != 0.0;
    case 3: return !std::get<std::string>(v).empty();
    default: return !std::get<ValueList>(v).empty();
  }
}

}  // namespace lumoro
