#pragma once
// The start-up sequence of a run and its dispatch to a pipeline driver.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "control/value.h"

namespace lumoro {

// A pipeline driver, called with infile1 and infile2.
using Driver = std::function<void(const Value&, const Value&)>;
// Indexed by p_number (0..6); an empty entry is a pipeline not built yet.
using DriverTable = std::array<Driver, 7>;

// Runs one whole job for the argument words after the program name and
// returns the exit status (0 or 1). Reports escaping failures on stderr.
int lumoromain(const std::vector<std::string>& args, const DriverTable& drivers);

}  // namespace lumoro
