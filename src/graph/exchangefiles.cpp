#include "graph/exchangefiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

#include "control/errors.h"
#include "control/output.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "input/inputdriver.h"

namespace lumoro {

namespace {

// Whether no run holds the lock of `path` exclusively any more (or the file
// is gone): tested through a descriptor of its own, taken and let go at once.
// A file system without locks never says so: there the full wait holds.
bool waitover(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// A look at the lock every fifth of a second costs nothing beside the
// minute a run would otherwise wait for a step already done.
void sleepfor(int seconds, const std::string& lockedby) {
  using namespace std::chrono;
  const auto end = steady_clock::now() + std::chrono::seconds(seconds);
  if (lockedby.empty()) {
    std::this_thread::sleep_until(end);
    return;
  }
  while (steady_clock::now() < end && !waitover(lockedby)) {
    const steady_clock::duration left = end - steady_clock::now();
    std::this_thread::sleep_for(std::min<steady_clock::duration>(milliseconds(200), left));
  }
}

}  // namespace

exchangeclock defaultclock() {
  exchangeclock c;
  c.sleep = sleepfor;
  c.now = [] {
    auto t = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(t).count();
  };
  return c;
}

std::string runsignature() {
  const Parameters& p = params();
  return "-" + totext(p.k_mer) + "-" + totext(p.p_mer) + "-" + totext(p.splitparameter) + "-" +
         totext(p.idealerrorfraction) + "-" + fixstring(p.infile1) + "-" + fixstring(p.infile2) +
         "-" + totext(p.i_number) + "-" + totext(p.t_number);
}

namespace {

// FNV-1a, 64 bits: fixed by its definition, so a name made from it is the
// same in every run and on every machine.
std::uint64_t namehash(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::string fitname(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (path.size() - start <= longestexchangename) return path;
  static const char hex[] = "0123456789abcdef";
  std::string tail = "-";
  const std::uint64_t h = namehash(std::string_view(path).substr(start));
  for (int shift = 60; shift >= 0; shift -= 4) tail += hex[(h >> shift) & 15];
  std::size_t keep = longestexchangename - tail.size();
  // The leading part ends on a whole UTF-8 character.
  while (keep > 0 && (static_cast<unsigned char>(path[start + keep]) & 0xC0) == 0x80) --keep;
  return path.substr(0, start + keep) + tail;
}

}  // namespace

std::vector<std::string> exchangenames(const std::string& before, const std::string& signature,
                                       int count) {
  std::vector<std::string> files;
  for (int i = 1; i <= count; ++i)
    files.push_back(fitname(before + "systemfilec" + std::to_string(i) + signature));
  return files;
}

void exchangelock::release() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the last descriptor
  if (previous_ >= 0) ::close(previous_);
  fd_ = -1;
  previous_ = -1;
}

exchangelock::outcome exchangelock::take(const std::string& path, bool exclusive, bool wait) {
  release();
  // Where locks are byte ranges underneath (NFS), an exclusive one needs the
  // file open for writing; a reads file of another user's run, which this
  // run may not write, is still waited for and reused through a read-only
  // descriptor.
  const int flags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  fd_ = exclusive ? ::open(path.c_str(), O_RDWR | flags) : -1;
  if (fd_ < 0 && (!exclusive || errno == EACCES || errno == EROFS))
    fd_ = ::open(path.c_str(), O_RDONLY | flags);
  if (fd_ < 0) {
    const int err = errno;
    if (err == ENOENT) return outcome::moved;
    refuselink(path);
    throw Error("cannot open exchange file " + shown(path) + ": " + std::strerror(err));
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    release();
    throw Error("exchange file " + shown(path) + " is not a regular file");
  }
  return settle(path, exclusive, wait);
}

exchangelock::outcome exchangelock::settle(const std::string& path, bool exclusive, bool wait) {
  int r;
  do {
    r = ::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB));
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    if (errno == EWOULDBLOCK) {
      release();
      return outcome::busy;
    }
    return outcome::nolocks;
  }
  // A file removed or replaced while this run waited for its lock is no
  // longer the set's reads file: the lock on it guards nothing.
  struct stat held, named;
  if (::fstat(fd_, &held) != 0 || ::stat(path.c_str(), &named) != 0 ||
      held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
    release();
    return outcome::moved;
  }
  return outcome::held;
}

bool exchangelock::create(const std::string& path) {
  release();
  auto refuse = [&](int err) -> bool {
    if (err == EEXIST) {
      refuselink(path);
      return false;
    }
    throw Error("cannot create exchange file " + shown(path) + ": " + std::strerror(err));
  };
  // Made and locked under a name of this process, then linked into place:
  // the file appears already locked. Only the real name being taken means
  // another run came first; this process's own name blocked is an error,
  // which waiting or trying again would meet for ever.
  const std::string temp = temporaryname(path);
  fd_ = createtemporary(temp, path, O_RDWR);
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    const int linked = ::link(temp.c_str(), path.c_str());
    const int err = errno;
    ::unlink(temp.c_str());
    if (linked == 0) return true;
    release();
    if (err == EEXIST) return refuse(err);
  } else {
    release();
    ::unlink(temp.c_str());
  }
  // No hard links or no locks here: created in place, locked if it can be.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ < 0) return refuse(errno);
  ::flock(fd_, LOCK_EX | LOCK_NB);
  return true;
}

void exchangelock::renew(const std::string& path) {
  const std::string temp = temporaryname(path);
  const int fd = createtemporary(temp, path, O_RDWR);
  // Nobody else knows the new file yet: the lock cannot be busy, and a file
  // system without locks leaves it unlocked, as the old one was.
  ::flock(fd, LOCK_EX | LOCK_NB);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    throw Error("cannot replace exchange file " + shown(path) + ": " + std::strerror(err));
  }
  // Runs blocked on the old file's lock wake when this run lets go of both,
  // find the file replaced and test the set again.
  if (previous_ >= 0) ::close(previous_);
  previous_ = fd_;
  fd_ = fd;
}

void refuselink(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISLNK(st.st_mode))
    throw Error("exchange file " + shown(path) +
                " is a symbolic link; a run never writes through one. Remove it: rm -f " +
                shellword(path));
  if (!S_ISREG(st.st_mode)) throw Error("exchange file " + shown(path) + " is not a regular file");
}

void createempty(const std::string& path) {
  const std::string temp = temporaryname(path);
  const int fd = createtemporary(temp, path, O_WRONLY);
  if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw Error("cannot create exchange file " + shown(path) + ": " + std::strerror(err));
  }
}

void showwaithint(const std::string& reads, bool* hinted) {
  if (hinted && *hinted) return;
  out().switchoutput();
  out().print("Waiting the preprocessing contig, if you don't want to wait, type:");
  out().print("rm -f " + shellword(reads));
  out().switchoutput();
  out().flush();
  if (hinted) *hinted = true;
}

void waitforrun(const std::string& reads, const std::string& marker, const exchangeclock& clock,
                bool* hinted, exchangelock* lock) {
  if (!isregularfile(reads)) return;
  bool shown = hinted && *hinted;
  while (!isregularfile(marker) && isregularfile(reads)) {
    if (lock) {
      const auto o = lock->take(reads, true, false);
      if (o == exchangelock::outcome::held) {
        out().switchoutput();
        out().print("The run that wrote " + shellword(reads) +
                    " is gone; this run prepares the exchange files.");
        out().switchoutput();
        out().flush();
        return;
      }
      // Without locks, the wait is the only guard.
      if (o == exchangelock::outcome::nolocks) lock->release();
      if (o == exchangelock::outcome::moved) continue;
    }
    showwaithint(reads, &shown);
    if (hinted) *hinted = true;
    // With locks, the sleep ends early when the run waited for lets go.
    clock.sleep(60, lock ? reads : std::string());
  }
}

void callcompanion(const std::string& file1, const std::function<void()>& call,
                   const std::vector<std::string>& outputs) {
  std::vector<interruptguard> temporaries(outputs.size());
  for (std::size_t i = 0; i < outputs.size(); ++i) temporaries[i].guard(temporaryname(outputs[i]));
  try {
    call();
  } catch (const Error&) {
    throw;
  } catch (const std::exception& e) {
    throw Error("the companion library failed on exchange file " + shown(file1) + ": " +
                shown(e.what()));
  }
}

void calllogged(std::string_view startlabel, std::string_view endlabel,
                const std::vector<std::string>& files, const std::function<void()>& call) {
  const std::vector<std::string> outputs(files.begin() + 1, files.end());
  removestaletemps(outputs);
  const auto now = defaultclock().now;
  out().print(startlabel, realtext(now()));
  callcompanion(files[0], call, outputs);
  out().print(endlabel, realtext(now()));
}

std::vector<std::string> workingfiles(int count) {
  std::vector<std::string> files;
  for (int i = 1; i <= count; ++i)
    files.push_back("systemfilec" + std::to_string(i) + params().outname);
  return files;
}

bool allexist(const std::vector<std::string>& files) {
  bool all = true;
  for (const auto& f : files) all = isregularfile(f) && all;
  return all;
}

bool linefile::open(const std::string& path, bool overwrite) {
  path_ = path;
  temp_.clear();
  refuselink(path);
  if (overwrite) {
    const std::string temp = temporaryname(path);
    fd_ = createtemporary(temp, path, O_WRONLY);
    temp_ = temp;  // only once it is this run's own, to remove
    tempguard_.guard(temp_);
  } else {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      const int err = errno;
      if (err != EEXIST)
        throw Error("cannot create exchange file " + shown(path) + ": " + std::strerror(err));
      refuselink(path);
      return false;
    }
  }
  written_ = true;
  buffer_.reserve(std::size_t{1} << 20);
  return true;
}

void linefile::adopt(const std::string& path, int fd) {
  path_ = path;
  temp_.clear();
  // A descriptor of its own, so that closing this file leaves the lock held.
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0)
    throw Error("cannot write exchange file " + shown(path) + ": " + std::strerror(errno));
  written_ = true;
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) fail("cannot empty it");
  buffer_.reserve(std::size_t{1} << 20);
}

void linefile::fail(const std::string& what) {
  int e = errno;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  discard();
  throw Error("cannot write exchange file " + shown(path_) + ": " + what +
              (e ? std::string(": ") + std::strerror(e) : ""));
}

void linefile::flush() {
  const char* p = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("write failed");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void linefile::add(std::string_view read) {
  if (buffer_.size() + read.size() + 1 > (std::size_t{1} << 20)) flush();
  buffer_.append(read);
  buffer_ += '\n';
}

void linefile::close() {
  flush();
  if (::close(fd_) != 0) {
    fd_ = -1;
    fail("close failed");
  }
  fd_ = -1;
  if (!temp_.empty()) {
    // The rename replaces whatever came under the name meanwhile, a link
    // too, without following it.
    if (::rename(temp_.c_str(), path_.c_str()) != 0)
      fail("cannot rename " + shown(temp_) + " into place");
    tempguard_.release();
    temp_.clear();
  }
}

void linefile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (written_) {
    std::remove((temp_.empty() ? path_ : temp_).c_str());
    tempguard_.release();
    temp_.clear();
    written_ = false;
  }
}

linefile::~linefile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

dozerur::complementmode currentmode() {
  return params().rdna['A'] == 'A' ? dozerur::complementmode::colour
                                   : dozerur::complementmode::base;
}

dozerur::optint optionalint(const Value& v) {
  if (v.isnone()) return std::nullopt;
  return v.asint();
}

}  // namespace lumoro
