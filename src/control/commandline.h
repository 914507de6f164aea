#pragma once
// The command line: argument words into parameters, then the input-file tests.
#include <cstdint>
#include <string>
#include <vector>

#include "control/value.h"

namespace lumoro {

// The largest insert size taken (-is): the longest insert a sequencing
// library gives. Every scaffold gap is sized from it and costs a node slot
// per letter, so a larger value only buys memory (gigabytes on a small set).
inline constexpr std::int64_t largestinsertsize = 1000000;

// Scans the words (a copy; the caller's list stays as it was), writes the
// parameters of the options that occur and tests the input files. On -h/-H
// it shows the full help and throws HelpShown, on an input error its message
// and the short usage and throws RunStop with that message (exit status 1
// either way); parameters may then be half set.
void setglobals(std::vector<std::string> aa);

// Whether the path names an existing regular file (a symbolic link to one
// counts; a directory, a missing path or one that cannot be examined not).
bool isregularfile(const std::string& path);

// The directory part of the first input name, with its final "/"; the empty
// text when the name holds no "/".
std::string outdirof(const Value& infile1);

}  // namespace lumoro
