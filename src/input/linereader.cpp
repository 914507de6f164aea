/*
 * Reads a file through a raw descriptor and a 4 MiB buffer. next() searches the buffered data for
 * a line feed and returns a view up to it. refill() moves the unread rest to the front and doubles
 * the buffer only when one unfinished line fills it, then reads more. scanned_ marks how far the
 * search has gone, so a long line is never searched twice.
 */
#include "input/linereader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "control/errors.h"
#include "control/texts.h"

namespace lumoro {

namespace {
constexpr std::size_t kBufferSize = std::size_t{1} << 22;
}

LineReader::LineReader(const std::string& path) : path_(path) {
  // The open is retried while a signal interrupts it (EINTR); any other failure throws with the
  // system's error text.
  do {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    throw Error("cannot open " + shown(path) + ": " + std::strerror(errno));
  }
  cap_ = kBufferSize;
  buf_ = std::make_unique_for_overwrite<char[]>(cap_);
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::refill() {
  if (eof_) return false;
  // Keep the unread rest at the front; a line longer than the buffer grows it.
  const std::size_t rest = end_ - pos_;
  // Moving the rest to the front shifts scanned_ by the same amount; for example pos_ 100, end_
  // 150, scanned_ 150 become 0, 50, 50.
  if (pos_ > 0) {
    if (rest > 0) std::memmove(buf_.get(), buf_.get() + pos_, rest);
    scanned_ -= pos_;
    pos_ = 0;
    end_ = rest;
  }
  // The buffer can only still be full after that move when pos_ was already 0, that is, when one
  // line is longer than the buffer.
  if (end_ == cap_) {
    auto bigger = std::make_unique_for_overwrite<char[]>(cap_ * 2);
    std::memcpy(bigger.get(), buf_.get(), end_);
    buf_ = std::move(bigger);
    cap_ *= 2;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buf_.get() + end_, cap_ - end_);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    if (errno != EINTR) {
      throw Error("cannot read file " + shown(path_) + ": " + std::strerror(errno));
    }
  }
}

bool LineReader::restholdsdata() {
  for (;;) {
    for (std::size_t i = pos_; i < end_; ++i) {
      const char c = buf_[i];
      if (c != '\n' && c != '\r') {
        // A byte that is not a line end stops reading at once: the buffer is emptied and eof_ is
        // set, so next() reports the end.
        pos_ = scanned_ = end_ = 0;
        eof_ = true;
        return true;
      }
    }
    pos_ = scanned_ = end_;
    if (!refill()) return false;
  }
}

bool LineReader::next(std::string_view& line) {
  for (;;) {
    const char* base = buf_.get();
    // The search starts at scanned_, not pos_, so it skips data already searched before a refill.
    const void* lf = scanned_ < end_ ? std::memchr(base + scanned_, '\n', end_ - scanned_) : nullptr;
    if (lf != nullptr) {
      const std::size_t at = static_cast<const char*>(lf) - base;
      std::size_t len = at - pos_;
      // A CR is dropped only when it comes right before the LF, so "AC\r\n" gives "AC".
      if (len > 0 && base[at - 1] == '\r') --len;
      line = std::string_view(base + pos_, len);
      pos_ = at + 1;
      scanned_ = pos_;
      ++lineno_;
      return true;
    }
    scanned_ = end_;
    if (!refill()) {
      if (pos_ == end_) {
        line = std::string_view();
        return false;
      }
      // A last line without a line end keeps all its characters.
      line = std::string_view(buf_.get() + pos_, end_ - pos_);
      pos_ = end_;
      scanned_ = end_;
      ++lineno_;
      return true;
    }
  }
}

}  // namespace lumoro
