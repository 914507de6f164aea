#pragma once
// The configuration file: the first word "config" and the file name after it
// are replaced by the option words that the file holds.
#include <string>
#include <vector>

namespace lumoro {

// Returns `arg` with the file's words spliced in where "config" stood (two
// words per kept line: before the first "=" and between the first and the
// second). Spaces are deleted everywhere; empty lines and lines starting with
// "#" are skipped. A "config" without a file name, a file that cannot be
// read, a line longer than 64 KiB and a kept line without "=" are input
// errors naming the file and line (message, short usage, RunStop). The file
// is read once as a stream (a named pipe works), in time linear in its size
// and memory bounded by its words and one line.
std::vector<std::string> setconfig(std::vector<std::string> arg);

}  // namespace lumoro
