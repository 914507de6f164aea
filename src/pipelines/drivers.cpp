#include "pipelines/drivers.h"

namespace lumoro {

DriverTable pipelinedrivers() {
  DriverTable t;
  return t;
}

}  // namespace lumoro
