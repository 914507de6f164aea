/*
 * Writes a result through a temporary file. The constructor refuses a name held by a non-regular
 * node, clears stale temporaries and creates a new temporary with O_EXCL. write() appends through
 * stdio, and commit() flushes, closes, checks the target again and renames. Every failure goes
 * through fail(), which captures errno, calls discard() to close and unlink the temporary and
 * release the guard, and then throws. The guard is set once the temporary exists and is released
 * on commit or discard.
 */
#include "output/resultfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "control/errors.h"

namespace lumoro {

namespace {

std::string reason(int err) { return std::strerror(err); }

void refusespecial(const std::string& path) {
  if (existsnotregular(path))
    throw Error("cannot write " + path + ": it exists and is not a regular file");
}

}  // namespace

ResultFile::ResultFile(std::string path) : path_(std::move(path)) {
  if (path_.empty()) throw Error("cannot write a result file with an empty name");
  refusespecial(path_);
  removestaletemps({path_}, true);
  // O_EXCL on a name of our own: never write through a file or link that
  // someone else left under the temporary name. The mode follows the umask
  // as an ordinary create would.
  static unsigned serial = 0;
  for (int attempt = 0;; ++attempt) {
    // The serial is static and shared by every writer in the process, so two writers of one path
    // get different names. An EEXIST retries with the next serial, for at most 101 opens (attempts
    // 0 to 100).
    temppath_ = temporaryname(path_) + "." + std::to_string(serial++);
    int fd = ::open(temppath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      guard_.guard(temppath_);
      file_ = ::fdopen(fd, "w");
      if (!file_) {
        // errno is saved before close and unlink, which can overwrite it.
        int err = errno;
        ::close(fd);
        ::unlink(temppath_.c_str());
        throw Error("cannot write " + path_ + ": " + reason(err));
      }
      return;
    }
    int err = errno;
    if (err != EEXIST || attempt >= 100) throw Error("cannot write " + path_ + ": " + reason(err));
  }
}

ResultFile::~ResultFile() { discard(); }

void ResultFile::discard() noexcept {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temppath_.empty()) {
    ::unlink(temppath_.c_str());
    temppath_.clear();
  }
  guard_.release();
}

void ResultFile::fail(const std::string& what) {
  int err = errno;
  discard();
  // errno is read before discard(), whose fclose and unlink may change it. An errno of 0, which
  // callers set before the checked call, yields a message without a reason.
  throw Error("cannot " + what + " " + path_ + (err ? ": " + reason(err) : std::string()));
}

void ResultFile::write(std::string_view text) {
  // file_ is null after a failure or a commit, so writing then throws.
  if (!file_) fail("write");
  if (text.empty()) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail("write");
}

void ResultFile::commit() {
  if (!file_) fail("write");
  errno = 0;
  if (std::fflush(file_) != 0) fail("write");
  std::FILE* f = file_;
  // file_ is cleared before fclose so that a failing close does not let discard() close the stream
  // again; discard then only unlinks the temporary.
  file_ = nullptr;
  errno = 0;
  if (std::fclose(f) != 0) fail("close");
  // Checked again at the last moment: a rename would replace the node.
  if (existsnotregular(path_)) {
    errno = 0;
    // The temporary is removed first; refusespecial then raises the refusal.
    discard();
    refusespecial(path_);
  }
  errno = 0;
  if (std::rename(temppath_.c_str(), path_.c_str()) != 0) fail("write");
  // Clearing the name keeps the destructor from unlinking a path that no longer belongs to this
  // writer after the rename.
  temppath_.clear();
  guard_.release();
}

void writeresultfile(const std::string& path, std::string_view text) {
  // If write or commit throws, the destructor removes the temporary.
  ResultFile file(path);
  file.write(text);
  file.commit();
}

}  // namespace lumoro
