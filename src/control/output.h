#pragma once
// All printing goes through one output object. It knows the current target
// (the console or the progress log) and the other one, so that a step can show
// a line on the console between two switchoutput() calls. It remembers
// whether the last character written to each target ended a line, so that an
// unfinished line can be ended before the process exits. Each target keeps
// its own pending blank, so switching targets neither adds nor clears one.
#include <cstdio>
#include <string>
#include <string_view>

#include "control/texts.h"

namespace lumoro {

class Output {
 public:
  Output();
  // Raw text to the current target (after a pending blank, if one is due).
  void write(std::string_view text);
  // An item printed without its line end: when it does not end in white
  // space, the next text written to the same target is preceded by one blank.
  void writeitem(std::string_view text);
  // A line: the items' text forms separated by one blank, then a line break.
  template <typename... Items>
  void print(const Items&... items) {
    std::string line;
    bool first = true;
    ((line += (first ? "" : " "), line += totext(items), first = false), ...);
    line += '\n';
    write(line);
  }
  // Exchange the current target and the other one.
  void switchoutput();
  // Make `log` the current target and keep the console as the other one.
  void attachlog(std::FILE* log, std::string path);
  // Give the console back; the log stays open (returned) for the caller to close.
  std::FILE* detachlog();
  bool onconsole() const { return current_ == console_; }
  // End an unfinished line on the current target and flush both targets.
  void finish();
  // Flush both targets; false when either flush failed.
  bool flush();
  // Redirect the console (tests).
  void setconsole(std::FILE* f);
  // A warning the user must see whatever the current target: one line
  // "lumoro: warning: <text>" on standard error. The console is flushed
  // first, so that on a terminal the two streams keep their order; neither
  // target's text changes. Throws Error when standard error cannot be
  // written.
  void warn(std::string_view text);
  // Redirect standard error (tests).
  void seterrors(std::FILE* f) { errors_ = f; }

 private:
  struct Target {
    std::FILE* file = nullptr;
    std::string name;
    bool atlinestart = true;
    bool pendingblank = false;
  };
  Target consoletarget_;
  Target logtarget_;
  Target* console_;
  Target* current_;
  Target* other_;
  std::FILE* errors_ = stderr;
};

Output& out();

}  // namespace lumoro
