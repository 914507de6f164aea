#pragma once
// The two fixed usage texts. They are shown before the progress log exists,
// so they reach the console; the caller ends the run afterwards.
#include <string>

namespace lumoro {

// The short usage, shown after the message of a command-line input error.
const std::string& shortusagetext();
// The full help, shown for -h and -H.
const std::string& helptext();

// Write the short usage / the full help to the current output target.
void fileinformation();
void helpinformation();

// An input error of the command line or the configuration file: the message
// line, then the short usage, then the end of the run with status 1.
[[noreturn]] void inputerror(const std::string& message);
// The same, where the console line is fixed and the run's error line on
// standard error carries `report`, which says more.
[[noreturn]] void inputerror(const std::string& message, const std::string& report);

}  // namespace lumoro
