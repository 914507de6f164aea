/*
 * Two entry points build an engine::assemblyjob from their numeric parameters with
 * engine::makejob, set its file paths, and pass it to engine::assemble. Each first hands its paths
 * to engine::checkdistinct, with file1 grouped apart from the rest, so the check runs before any
 * job is built.
 */
#include "dozerur/dozerur.h"
#include "engine.h"
#include "files.h"

namespace dozerur {

void preprocessingcontigc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                          double splitparameter, double idealerrorfraction,
                          const std::string& file1, const std::string& file2,
                          const std::string& file3, const std::string& file4,
                          const std::string& file5, complementmode mode) {
  engine::checkdistinct("preprocessingcontigc", {file1}, {file2, file3, file4, file5});
  engine::assemblyjob job = engine::makejob(k_mer, p_mer, i_mer, splitparameter,
                                            idealerrorfraction, mode, false);
  // The paths are set after makejob, so these values are the ones assemble receives.
  job.reads = file1;
  job.contigs = file2;
  job.weights = file3;
  job.ends = file4;
  job.links = file5;
  engine::assemble(job);
}

void preprocessingcontigtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer,
                               double splitparameter, double idealerrorfraction,
                               const std::string& file1, const std::string& file2,
                               const std::string& file3, const std::string& file4,
                               complementmode mode) {
  engine::checkdistinct("preprocessingcontigtransc", {file1}, {file2, file3, file4});
  // The only differences from preprocessingcontigc are passing true as makejob's last argument and
  // leaving job.links unset.
  engine::assemblyjob job = engine::makejob(k_mer, p_mer, i_mer, splitparameter,
                                            idealerrorfraction, mode, true);
  job.reads = file1;
  job.contigs = file2;
  job.weights = file3;
  job.ends = file4;
  engine::assemble(job);
}

}  // namespace dozerur
