#include <string>
#include <vector>

#include "control/runfiles.h"
#include "control/startup.h"
#include "pipelines/drivers.h"

int main(int argc, char** argv) {
  // A process may be started with no words at all, not even its own name.
  lumoro::catchinterrupts();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return lumoro::lumoromain(args, lumoro::pipelinedrivers());
}
