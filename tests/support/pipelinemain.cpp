// A test-only twin of the lumoro executable: the same command line, after an
// optional leading "--pipeline N" that picks the driver by its p_number. It is
// built for the whole-run tests of the other pipelines and never installed.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/startup.h"
#include "pipelines/drivers.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  lumoro::RunHooks hooks;
  if (args.size() >= 2 && args[0] == "--pipeline") {
    try {
      std::size_t used = 0;
      std::int64_t n = std::stoll(args[1], &used);
      if (used != args[1].size() || n < 0 || n > 6) throw std::out_of_range(args[1]);
      hooks.p_number = n;
    } catch (const std::exception&) {
      std::fprintf(stderr, "lumoro-pipeline: --pipeline takes 0 to 6, not %s\n", args[1].c_str());
      return 1;
    }
    args.erase(args.begin(), args.begin() + 2);
  }
  return lumoro::lumoromain(args, lumoro::pipelinedrivers(), hooks);
}
