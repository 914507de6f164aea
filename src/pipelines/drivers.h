#pragma once
#include "control/startup.h"

namespace lumoro {

// The drivers of every pipeline that is built, indexed by p_number.
DriverTable pipelinedrivers();

}  // namespace lumoro
