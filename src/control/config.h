#pragma once
// The configuration file: the first word "config" and the file name after it
// are replaced by the option words that the file holds.
#include <string>
#include <vector>

namespace lumoro {

// Returns `arg` with the file's words spliced in where "config" stood (two
// words per kept line: before the first "=" and between the first and the
// second). Spaces are deleted everywhere; empty lines and lines starting with
// "#" are skipped. A "config" without a file name, a file that cannot be read
// and a kept line without "=" are input errors (message, short usage,
// RunStop).
std::vector<std::string> setconfig(std::vector<std::string> arg);

}  // namespace lumoro
