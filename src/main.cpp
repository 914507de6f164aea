#include <string>
#include <vector>

#include "control/startup.h"
#include "pipelines/drivers.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return lumoro::lumoromain(args, lumoro::pipelinedrivers());
}
