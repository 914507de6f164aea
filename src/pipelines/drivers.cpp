#include "pipelines/drivers.h"

namespace lumoro {

// A row stays empty until its pipeline exists; the dispatch then ends the
// run saying that this pipeline is not built yet.
DriverTable pipelinedrivers() {
  DriverTable t;
  return t;
}

}  // namespace lumoro
