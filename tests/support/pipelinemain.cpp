// A test-only twin of the lumoro executable: the same command line, after an
// optional leading "--pipeline N" that picks the driver by its p_number and,
// after it, an optional "--i-number N" that the small-RNA driver takes as its
// count threshold (no option sets i_number, and its default lets no read
// pass). It is built for the whole-run tests and benches of the other
// pipelines and never installed.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/parameters.h"
#include "control/runfiles.h"
#include "control/startup.h"
#include "pipelines/drivers.h"
#include "pipelines/smallrna.h"

namespace {

// The integer word at args[1] when args[0] is `name`, checked against
// [low, high]; the two words are then dropped. Throws with the bad word.
std::optional<std::int64_t> takeswitch(std::vector<std::string>& args, const std::string& name,
                                       std::int64_t low, std::int64_t high) {
  if (args.size() < 2 || args[0] != name) return std::nullopt;
  std::size_t used = 0;
  std::int64_t n = 0;
  try {
    n = std::stoll(args[1], &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != args[1].size() || n < low || n > high) throw std::out_of_range(args[1]);
  args.erase(args.begin(), args.begin() + 2);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line, as the progress log: a console redirected to a file keeps
  // every line a stopped run had printed, not only what filled a buffer.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  lumoro::catchinterrupts();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  lumoro::RunHooks hooks;
  lumoro::DriverTable drivers = lumoro::pipelinedrivers();
  try {
    hooks.p_number = takeswitch(args, "--pipeline", 0, 6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumoro-pipeline: --pipeline takes 0 to 6, not %s\n", e.what());
    return 1;
  }
  try {
    if (auto threshold = takeswitch(args, "--i-number", 0, std::numeric_limits<std::int64_t>::max())) {
      drivers[6] = [n = *threshold](const lumoro::Value& infile1, const lumoro::Value& infile2) {
        lumoro::params().i_number = n;
        lumoro::findsmrna(infile1, infile2);
      };
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumoro-pipeline: --i-number takes a whole number from 0, not %s\n", e.what());
    return 1;
  }
  return lumoro::lumoromain(args, drivers, hooks);
}
