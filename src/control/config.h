#pragma once
// The configuration file: the first word "config" and the file name after it
// are replaced by the option words that the file holds.
#include <string>
#include <vector>

namespace lumoro {

// Returns `arg` with the file's words spliced in where "config" stood (two
// words per kept line: before the first "=" and between the first and the
// second). A line's CR LF line end is removed as a whole, as LF is; spaces
// are deleted everywhere; empty lines and lines starting with "#" are
// skipped. A "config" without a file name, a file that cannot be read, a
// line longer than 64 KiB, a file larger than 1 MiB and a kept line without
// "=" are input errors naming the file (and the line) (message, short usage,
// RunStop). The file is read once as a stream (a named pipe works), in time
// linear in its size and memory bounded by 1 MiB of words and one line; the
// size bound counts the bytes read, so it holds for a pipe as for a file.
std::vector<std::string> setconfig(std::vector<std::string> arg);

}  // namespace lumoro
