#pragma once
// The progress log: a file beside the first input file that receives every
// line a run prints between its start-up and its end, so that the console
// shows only "start:", the lines steps show through switchoutput(), and "end:".
#include <string>

namespace lumoro {

// outdir, "systemfilec6", "-" k_mer, "-" p_mer, "-" the time text, then the
// fraction text with no separator (…-40-1-1700000000.250.5).
std::string progresslogname(double seconds, double fraction);

// Creates the log under progresslogname() as a new file (exclusively, never
// through a link; a name already taken is an Error), prints "start:" on the
// console and makes the log the current output target, every line written
// through to the file as it ends. Sets params().ffname. Throws Error naming
// the file when it cannot be created.
void openprogresslog(double seconds, double fraction);

// The eight header lines, each label, one blank and the value's text form.
void writeheader();

// After a normal run: the console becomes the current target again, the log
// is emptied through its open handle, closed and deleted, and "end:" printed.
// The path is deleted only while it still names the file this run opened.
void endsequence();

// After a stop: ends an unfinished line on the current target, flushes and
// closes the log without touching its content. Never throws.
void leaveprogresslog();

}  // namespace lumoro
