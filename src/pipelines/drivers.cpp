/*
 * Builds the table from pipeline number to driver: each entry is a lambda taking the two
 * input-file values and passing them on to one pipeline's entry point, so every slot has the same
 * call shape whatever that pipeline takes.
 */
#include "pipelines/drivers.h"

#include "pipelines/defaultpipeline.h"
#include "pipelines/kmerpipelines.h"
#include "pipelines/selfmap.h"
#include "pipelines/selfmate.h"
#include "pipelines/smallrna.h"
#include "pipelines/strandpipeline.h"

namespace lumoro {

// Every pipeline that p_number names, 0 to 6.
DriverTable pipelinedrivers() {
  DriverTable t;
  t[0] = [](const Value& infile1, const Value& infile2) { denovoassembly(infile1, infile2); };
  t[1] = [](const Value& infile1, const Value& infile2) { denovoassemblytrans(infile1, infile2); };
  t[2] = [](const Value& infile1, const Value& infile2) { selfmate(infile1, infile2); };
  t[3] = [](const Value& infile1, const Value& infile2) { selfmap(infile1, infile2); };
  // fdenovoassembly gets only the two files here, so its steps argument falls back to its default,
  // defaultsteps().
  t[4] = [](const Value& infile1, const Value& infile2) { fdenovoassembly(infile1, infile2); };
  t[5] = [](const Value& infile1, const Value& infile2) { fdenovoassemblytrans(infile1, infile2); };
  t[6] = [](const Value& infile1, const Value& infile2) { findsmrna(infile1, infile2); };
  return t;
}

}  // namespace lumoro
