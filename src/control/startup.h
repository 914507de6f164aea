#pragma once
// The start-up sequence of a run and its dispatch to a pipeline driver.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/value.h"

namespace lumoro {

// A pipeline driver, called with infile1 and infile2.
using Driver = std::function<void(const Value&, const Value&)>;
// Indexed by p_number (0..6); an empty entry is a pipeline not built yet.
using DriverTable = std::array<Driver, 7>;

// The sources of the progress-log name and where failures are reported;
// tests replace them. An empty function means the real source.
struct RunHooks {
  std::function<double()> clock;   // seconds since 1970 with a fraction
  std::function<double()> random;  // uniform in [0, 1)
  std::FILE* errors = nullptr;     // failure reports; nullptr means stderr
  // Tests only: the pipeline to run in place of the one p_number names after
  // start-up. No command line reaches it.
  std::optional<std::int64_t> p_number;
};

// The name of the pipeline that a p_number selects ("default pipeline"), or
// the empty text outside 0..6.
std::string pipelinename(std::int64_t p_number);

// Calls the driver that p_number selects with infile1 and infile2; a value
// outside 0..6 calls none. A row without a driver throws Error saying that
// this pipeline is not built yet.
void dispatch(const DriverTable& drivers);

// The start-up procedure: defaults, configuration file, command line, outdir,
// progress log and header, dlist, the readers' bound defaults, dispatch and
// the end sequence. A stop throws (RunStop or any other exception).
void initlumoro(const std::vector<std::string>& args, const DriverTable& drivers,
                const RunHooks& hooks = {});

// Runs one whole job for the argument words after the program name and
// returns the exit status (0 or 1). Every end with status 1 but the help
// reports one line "lumoro: error: <why>" on stderr (or hooks.errors): a
// step's stop with its message, any other failure with its text. A progress
// log that exists stays on disk.
int lumoromain(const std::vector<std::string>& args, const DriverTable& drivers,
               const RunHooks& hooks = {});

}  // namespace lumoro
