#include "pipelines/drivers.h"

#include "mapping/selfmap.h"
#include "mapping/selfmate.h"
#include "pipelines/defaultpipeline.h"

namespace lumoro {

// A row stays empty until its pipeline exists; the dispatch then ends the
// run saying that this pipeline is not built yet.
DriverTable pipelinedrivers() {
  DriverTable t;
  t[2] = [](const Value& infile1, const Value& infile2) { selfmate(infile1, infile2); };
  t[3] = [](const Value& infile1, const Value& infile2) { selfmap(infile1, infile2); };
  t[4] = [](const Value& infile1, const Value& infile2) { fdenovoassembly(infile1, infile2); };
  return t;
}

}  // namespace lumoro
