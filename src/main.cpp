#include <cstdio>
#include <string>
#include <vector>

#include "control/runfiles.h"
#include "control/startup.h"
#include "pipelines/drivers.h"

int main(int argc, char** argv) {
  // Line by line, as the progress log: a console redirected to a file keeps
  // every line a stopped run had printed, not only what filled a buffer.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  lumoro::catchinterrupts();
  // A process may be started with no words at all, not even its own name.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return lumoro::lumoromain(args, lumoro::pipelinedrivers());
}
