#include "control/progresslog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"

namespace lumoro {

std::string progresslogname(double seconds, double fraction) {
  const Parameters& p = params();
  return p.outdir + "systemfilec6" + "-" + totext(p.k_mer) + "-" + totext(p.p_mer) + "-" +
         realtext(seconds) + realtext(fraction);
}

void openprogresslog(double seconds, double fraction) {
  Parameters& p = params();
  p.ffname = progresslogname(seconds, fraction);
  // A new file, never one found under the name: in a shared folder a link
  // put there could lead to anyone's file.
  const int fd = ::open(p.ffname.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  std::FILE* ff = fd < 0 ? nullptr : ::fdopen(fd, "w+");
  if (!ff) {
    const int err = errno;
    if (fd >= 0) {
      ::close(fd);
      std::remove(p.ffname.c_str());
    }
    throw Error("cannot create the progress log " + shown(p.ffname) + ": " + std::strerror(err));
  }
  // Every line reaches the file as it is written, so that the log of a run
  // that is killed shows how far it went. One write per line is little
  // beside a line's work.
  std::setvbuf(ff, nullptr, _IOLBF, BUFSIZ);
  // A console that cannot take "start:" ends the run before the log is in
  // use; the log, still empty, goes again so that nothing is left behind.
  auto undo = [&] {
    std::fclose(ff);
    std::remove(p.ffname.c_str());
  };
  try {
    out().print("start:");
  } catch (...) {
    undo();
    throw;
  }
  if (!out().flush()) {
    undo();
    throw Error("cannot write to standard output");
  }
  out().attachlog(ff, p.ffname);
}

void writeheader() {
  const Parameters& p = params();
  out().print("k_mer :", p.k_mer);
  out().print("p_mer :", p.p_mer);
  out().print("i_mer :", p.i_mer);
  out().print("m_mer :", p.m_mer);
  out().print("i_number :", p.i_number);
  out().print("t_number :", p.t_number);
  out().print("p_number :", p.p_number);
  out().print("splitparameter :", p.splitparameter);
}

void endsequence() {
  const std::string& name = params().ffname;
  std::FILE* ff = out().detachlog();
  if (!ff) throw Error("the progress log " + shown(name) + " is not open");
  auto fail = [&](const char* what) {
    int e = errno;
    std::fclose(ff);
    throw Error(std::string("cannot ") + what + " the progress log " + shown(name) + ": " +
                std::strerror(e));
  };
  // Emptied through the handle this run holds: reopening the path by name
  // could empty whatever another program has put there meanwhile.
  if (std::fflush(ff) != 0) fail("write");
  if (::ftruncate(::fileno(ff), 0) != 0) fail("empty");
  struct stat opened {};
  if (::fstat(::fileno(ff), &opened) != 0) fail("examine");
  if (std::fclose(ff) != 0) {
    int e = errno;
    throw Error("cannot close the progress log " + shown(name) + ": " + std::strerror(e));
  }
  struct stat now {};
  if (::lstat(name.c_str(), &now) == 0) {
    if (now.st_dev == opened.st_dev && now.st_ino == opened.st_ino) {
      if (std::remove(name.c_str()) != 0 && errno != ENOENT)
        throw Error("cannot delete the progress log " + shown(name) + ": " + std::strerror(errno));
    }
  } else if (errno != ENOENT) {
    throw Error("cannot delete the progress log " + shown(name) + ": " + std::strerror(errno));
  }
  out().print("end:");
  if (!out().flush()) throw Error("cannot write to standard output");
}

void leaveprogresslog() {
  try {
    out().finish();
  } catch (...) {
  }
  if (std::FILE* ff = out().detachlog()) std::fclose(ff);
}

}  // namespace lumoro
