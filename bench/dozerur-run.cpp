// Runs preprocessingcontigc once on an existing file 1 and prints its wall
// time and the peak memory of the process.
//   dozerur-run K P I|None SPLITPARAMETER IDEALERRORFRACTION FILE1 FILE2 FILE3 FILE4 FILE5
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "benchmain.h"
#include "benchmeasure.h"
#include "dozerur/dozerur.h"

namespace {

// Parses ten arguments (two integers, an integer or the word None, two real numbers and five file
// paths) and calls dozerur::preprocessingcontigc once with them, then prints its wall time and the
// process's peak resident memory. A bad argument goes through usage, which prints the reason and
// the expected form to standard error and returns 1 as the exit status. An exception from the call
// also prints its message and returns 1. main runs everything inside benchmain::guarded.
int usage(const char* why) {
  std::fprintf(stderr, "dozerur-run: %s\n", why);
  std::fprintf(stderr,
               "usage: dozerur-run K P I|None SPLITPARAMETER IDEALERRORFRACTION "
               "FILE1 FILE2 FILE3 FILE4 FILE5\n");
  return 1;
}

// Succeeds only when from_chars reads the whole string: "12x" fails because ptr stops at 'x', and
// a value outside int64 fails on its error code.
bool wholeinteger(std::string_view s, std::int64_t& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// Succeeds when strtod reads at least one character and stops exactly at the terminator: "0.3"
// passes, while "0.3x" and "" fail.
bool realnumber(const char* s, double& v) {
  char* end = nullptr;
  v = std::strtod(s, &end);
  return end != s && *end == '\0';
}

}  // namespace

static int run(int argc, char** argv) {
  if (argc != 11) return usage("expected 10 arguments");
  std::int64_t k = 0, p = 0;
  dozerur::optint i;
  double sp = 0, ie = 0;
  if (!wholeinteger(argv[1], k)) return usage("K is not an integer");
  if (!wholeinteger(argv[2], p)) return usage("P is not an integer");
  // For None, i keeps its default-constructed value.
  if (std::string_view(argv[3]) != "None") {
    std::int64_t v = 0;
    if (!wholeinteger(argv[3], v)) return usage("I is neither an integer nor None");
    i = v;
  }
  if (!realnumber(argv[4], sp)) return usage("SPLITPARAMETER is not a number");
  if (!realnumber(argv[5], ie)) return usage("IDEALERRORFRACTION is not a number");

  // The clock starts after parsing, so only the call itself is timed.
  auto start = std::chrono::steady_clock::now();
  try {
    dozerur::preprocessingcontigc(k, p, i, sp, ie, argv[6], argv[7], argv[8], argv[9], argv[10]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dozerur-run: %s\n", e.what());
    return 1;
  }
  // maxrsskb is in kilobytes, so 2097152 prints as 2048.0 MB.
  double wall = benchmeasure::seconds(start);
  std::printf("preprocessingcontigc wall_s=%.2f peak_rss_mb=%.1f\n", wall,
              static_cast<double>(benchmeasure::maxrsskb()) / 1024.0);
  return 0;
}

int main(int argc, char** argv) {
  return benchmain::guarded("dozerur-run", [&] { return run(argc, argv); });
}
