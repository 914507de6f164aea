#pragma once
// The two ways a run ends early. A RunStop is a step's own stop: its message
// has already been shown where it belongs (the console or the progress log),
// and its text is what main reports on stderr as the reason for status 1.
// Any other failure is an Error whose text names what failed (file, record,
// value); main reports it on stderr.
#include <stdexcept>
#include <string>

namespace lumoro {

struct RunStop : std::runtime_error {
  explicit RunStop(const std::string& why = "run stopped") : std::runtime_error(why) {}
};

// The help was asked for and shown: the run ends with status 1 as any stop,
// but nothing went wrong, so no error is reported.
struct HelpShown : RunStop {
  HelpShown() : RunStop("help shown") {}
};

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace lumoro
