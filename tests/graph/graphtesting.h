#pragma once
// Shared helpers of the graph tests: a scratch directory per test, small file
// helpers and a captured console.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "control/output.h"
#include "control/parameters.h"
#include "support/scratchtest.h"

namespace lumoro::testing {

// A fresh scratch directory and default parameters for each test; the
// console goes to a temporary file so that tests can read what was shown.
class GraphTest : public ScratchTest {
 protected:
  GraphTest() : ScratchTest("lumoro-graph") {}
};

}  // namespace lumoro::testing
