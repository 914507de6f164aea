#include "control/startup.h"

#include <cstdio>
#include <exception>

#include "control/errors.h"
#include "control/output.h"

namespace lumoro {

int lumoromain(const std::vector<std::string>&, const DriverTable&) {
  std::fprintf(stderr, "lumoro: start-up not built yet\n");
  return 1;
}

}  // namespace lumoro
