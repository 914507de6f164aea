#include "pipelines/drivers.h"

#include "pipelines/defaultpipeline.h"
#include "pipelines/kmerpipelines.h"
#include "pipelines/smallrna.h"
#include "pipelines/strandpipeline.h"

namespace lumoro {

// A row stays empty until its pipeline exists; the dispatch then ends the
// run saying that this pipeline is not built yet.
DriverTable pipelinedrivers() {
  DriverTable t;
  t[0] = [](const Value& infile1, const Value& infile2) { denovoassembly(infile1, infile2); };
  t[1] = [](const Value& infile1, const Value& infile2) { denovoassemblytrans(infile1, infile2); };
  t[4] = [](const Value& infile1, const Value& infile2) { fdenovoassembly(infile1, infile2); };
  t[5] = [](const Value& infile1, const Value& infile2) { fdenovoassemblytrans(infile1, infile2); };
  t[6] = [](const Value& infile1, const Value& infile2) { findsmrna(infile1, infile2); };
  return t;
}

}  // namespace lumoro
