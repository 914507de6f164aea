#include "graph/exchangefiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

exchangeclock defaultclock() {
  exchangeclock c;
  c.sleep = [](int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); };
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

std::string shellword(std::string_view path) {
  bool plain = !path.empty();
  for (char c : path) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '+' || c == '-' || c == '/' || c == '=' || c == ',';
    if (!ok) {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(path);
  // A control byte inside single quotes would reach the terminal raw; the
  // $'...' form spells every byte out and still names the same file.
  bool control = false;
  for (char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) control = true;
  }
  if (control) {
    static const char hex[] = "0123456789abcdef";
    std::string q = "$'";
    for (char c : path) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7f) {
        q += "\\x";
        q += hex[u >> 4];
        q += hex[u & 15];
      } else {
        if (c == '\'' || c == '\\') q += '\\';
        q += c;
      }
    }
    return q + "'";
  }
  std::string q = "'";
  for (char c : path) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

void waitforrun(const std::string& reads, const std::string& marker, const exchangeclock& clock,
                bool* hinted) {
  if (!isregularfile(reads)) return;
  bool shown = hinted && *hinted;
  while (!isregularfile(marker) && isregularfile(reads)) {
    if (!shown) {
      out().switchoutput();
      out().print("Waiting the preprocessing contig, if you don't want to wait, type:");
      out().print("rm -f " + shellword(reads));
      out().switchoutput();
      out().flush();
      shown = true;
      if (hinted) *hinted = true;
    }
    clock.sleep(60);
  }
}

void callcompanion(const std::string& file1, const std::function<void()>& call) {
  try {
    call();
  } catch (const Error&) {
    throw;
  } catch (const std::exception& e) {
    throw Error("the companion library failed on exchange file " + shown(file1) + ": " +
                shown(e.what()));
  }
}

void calllogged(std::string_view startlabel, std::string_view endlabel, const std::string& file1,
                const std::function<void()>& call) {
  const auto now = defaultclock().now;
  out().print(startlabel, realtext(now()));
  callcompanion(file1, call);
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
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
  fd_ = ::open(path.c_str(), flags, 0666);
  if (fd_ < 0) {
    if (errno == EEXIST && !overwrite) {
      if (!isregularfile(path))
        throw Error("exchange file " + shown(path) + " is not a regular file");
      return false;
    }
    throw Error("cannot create exchange file " + shown(path) + ": " + std::strerror(errno));
  }
  written_ = true;
  buffer_.reserve(std::size_t{1} << 20);
  return true;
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
}

void linefile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (written_) {
    std::remove(path_.c_str());
    written_ = false;
  }
}

linefile::~linefile() {
  if (fd_ >= 0) ::close(fd_);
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
