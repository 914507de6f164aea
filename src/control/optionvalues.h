#pragma once
// Conversion of a command-line value word by its look alone: digits make an
// integer, digits with one point a real, commas a list, anything else text.
#include <string>
#include <string_view>

#include "control/errors.h"
#include "control/value.h"

namespace lumoro {

// A word (or a part of a comma word) that converts to no value: the empty
// word, "-", "-.", a word whose single point has nothing before it (".5",
// ".fa"), or an integer too wide for 64 bits. The text says why.
struct NoValue : Error {
  using Error::Error;
};

// Every character is one of 0-9 (true for the empty text).
bool isnum(std::string_view ss);
// With one leading "-" removed, passes isnum. False for the empty text.
bool isint(std::string_view ss);
// Exactly two parts at ".", the first passing isint, the second isnum.
bool isfloat(std::string_view ss);

// Integer, else real, else the word as text. Throws NoValue.
Value getvalue(std::string_view aa);
// A list of getvalue over the comma-separated parts when the word holds a
// comma (empty parts included), else getvalue of the word. Throws NoValue.
Value getvalues(std::string_view aa);

}  // namespace lumoro
