/*
 * Routes all printing to one of two targets, the console or the progress log, each with its file,
 * name, line-start flag and pending-blank flag. current_ and other_ point at one of the two
 * targets. attachlog makes the log current, switchoutput exchanges the two pointers, and detachlog
 * points both back at the console. A failed write throws Error naming the target.
 */
#include "control/output.h"

#include "control/errors.h"

namespace lumoro {

Output::Output() {
  consoletarget_.file = stdout;
  consoletarget_.name = "standard output";
  console_ = &consoletarget_;
  current_ = console_;
  // Until a log is attached, all three pointers name the console, so switchoutput changes nothing.
  other_ = console_;
}

void Output::write(std::string_view text) {
  if (text.empty()) return;
  // A bare line end after an unfinished item ends the line without a blank.
  if (current_->pendingblank && text.front() != '\n') {
    // writeitem("a") then write("b") gives "a b", while write("\n") after it gives "a\n".
    if (std::fputc(' ', current_->file) == EOF) throw Error("cannot write to " + current_->name);
  }
  current_->pendingblank = false;
  if (std::fwrite(text.data(), 1, text.size(), current_->file) != text.size())
    throw Error("cannot write to " + current_->name);
  // Only the last character counts: "x\ny" leaves the target mid-line.
  current_->atlinestart = text.back() == '\n';
}

void Output::writeitem(std::string_view text) {
  write(text);
  if (text.empty()) return;
  char last = text.back();
  // Only a line end, tab, vertical tab, form feed or carriage return as the last character keeps a
  // blank from falling due.
  current_->pendingblank = !(last == '\n' || last == '\t' || last == '\v' || last == '\f' || last == '\r');
}

void Output::switchoutput() { std::swap(current_, other_); }

void Output::attachlog(std::FILE* log, std::string path) {
  logtarget_.file = log;
  logtarget_.name = std::move(path);
  logtarget_.atlinestart = true;
  logtarget_.pendingblank = false;
  current_ = &logtarget_;
  // The console is always the other target, so switchoutput from the log shows on the console.
  other_ = console_;
}

std::FILE* Output::detachlog() {
  std::FILE* f = logtarget_.file;
  current_ = console_;
  other_ = console_;
  // With the file cleared, flush skips the log, and a second detachlog returns null.
  logtarget_.file = nullptr;
  return f;
}

void Output::finish() {
  // Only the current target's line is ended; the other target may stay mid-line.
  if (!current_->atlinestart) {
    std::fputc('\n', current_->file);
    current_->atlinestart = true;
    current_->pendingblank = false;
  }
  flush();
}

bool Output::flush() {
  bool ok = std::fflush(consoletarget_.file) == 0;
  if (logtarget_.file && std::fflush(logtarget_.file) != 0) ok = false;
  return ok;
}

void Output::setconsole(std::FILE* f) {
  bool wascurrent = current_ == console_;
  consoletarget_.file = f;
  consoletarget_.atlinestart = true;
  consoletarget_.pendingblank = false;
  // Only the file and flags change; when the log is current, it stays current.
  if (wascurrent) current_ = console_;
}

void Output::warn(std::string_view text) {
  std::fflush(consoletarget_.file);
  std::string line = "lumoro: warning: ";
  line += text;
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), errors_) != line.size() || std::fflush(errors_) != 0)
    throw Error("cannot write to standard error");
}

Output& out() {
  static Output o;
  return o;
}

}  // namespace lumoro
