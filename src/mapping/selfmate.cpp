#include "mapping/selfmate.h"

#include <filesystem>
#include <system_error>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "input/fastareaders.h"
#include "mapping/toolinputs.h"
#include "output/statistics.h"

namespace lumoro {

namespace {

constexpr const char* who = "the self-mate pipeline";

// Two names of one file: equal texts, or equal once resolved.
bool samefile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(a, ea);
  const auto cb = std::filesystem::weakly_canonical(b, eb);
  return !ea && !eb && ca == cb;
}

void refuse(const std::string& a, const std::string& b, const char* why) {
  throw Error(std::string(who) + " cannot run on " + shown(a) + " and " + shown(b) + ": " + why);
}

void showfile(const char* label, const std::string& name) {
  out().print(label, name);
  stasequence(readfastafile(name));
}

}  // namespace

void selfmate(const Value& infile1, const Value& infile2, const filejoiner& join) {
  const std::string file1 = onefile(infile1, "-i1", who);
  const std::string file2 = onefile(infile2, "-i2", who);
  Parameters& p = params();
  const std::int64_t mmer = positivewhole(p.m_mer, "m_mer (-m)", who);
  const std::int64_t imer = positivewhole(p.i_mer, "i_mer", who);
  const std::int64_t rounds = floordiv(p.k_mer - mmer, imer);
  // Round r writes each file's name + r letters "p" and reads the names of
  // the round before: a name that is the other one + up to `rounds` letters
  // "p" would be written over while it is still an input.
  std::string more;
  for (std::int64_t r = 1; r <= rounds; ++r) {
    more += 'p';
    if (r == 1 && samefile(file1, file2))
      refuse(file1, file2, "both results of every round would have one name");
    if (samefile(file2, file1 + more))
      refuse(file1, file2, "a result of the first file would replace the second file");
    if (samefile(file1, file2 + more))
      refuse(file1, file2, "a result of the second file would replace the first file");
  }

  std::string inf1 = file1, inf2 = file2;
  for (std::int64_t r = 0; r < rounds; ++r) {
    p.p_mer = floordiv(p.k_mer, mmer);
    const std::string inf3 = inf1 + "p", inf4 = inf2 + "p";
    showfile("file a", inf1);
    showfile("file b", inf2);
    join(inf1, inf2, inf3);
    showfile("file c", inf3);
    showfile("file a", inf2);
    showfile("file b", inf1);
    join(inf2, inf1, inf4);
    showfile("file c", inf4);
    inf1 = inf3;
    inf2 = inf4;
    p.k_mer -= imer;
  }
}

}  // namespace lumoro

namespace lumoro {

void matefile(const std::string& inf1, const std::string&, const std::string&) {
  throw Error("pseudo-mate joining is not built yet: cannot join " + shown(inf1));
}

}  // namespace lumoro
