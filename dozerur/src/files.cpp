#include "files.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dozerur/dozerur.h"

namespace dozerur::engine {

namespace {
std::string reason() { return std::strerror(errno); }

// A rename onto a directory, a device or a pipe would replace that node with
// a regular file (or fail only after all the work): such an output is
// refused instead.
void refusespecial(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw failure("the output " + path + " exists and is not a regular file");
}
}  // namespace

void eachline(const std::string& path, const std::function<void(std::string_view)>& f,
              const std::string& what) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) throw failure("cannot open " + what + " " + path + ": " + reason());
  std::vector<char> buf(1 << 22);
  std::string carry;  // a line cut by the end of a buffer
  auto deliver = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
  };
  while (true) {
    std::size_t n = std::fread(buf.data(), 1, buf.size(), in);
    if (n == 0) {
      if (std::ferror(in)) {
        std::fclose(in);
        throw failure("cannot read " + what + " " + path);
      }
      break;
    }
    std::string_view chunk(buf.data(), n);
    std::size_t start = 0;
    while (true) {
      std::size_t end = chunk.find('\n', start);
      if (end == std::string_view::npos) {
        carry.append(chunk.substr(start));
        break;
      }
      if (carry.empty()) {
        deliver(chunk.substr(start, end - start));
      } else {
        carry.append(chunk.substr(start, end - start));
        deliver(carry);
        carry.clear();
      }
      start = end + 1;
    }
  }
  std::fclose(in);
  if (!carry.empty()) deliver(carry);
}

outfile::outfile(std::string path) : path_(std::move(path)) {
  refusespecial(path_);
  temp_ = path_ + ".tmp" + std::to_string(static_cast<long>(::getpid()));
  // Created new, never through a link: the name is easy to foresee, and in a
  // shared folder a link put under it could lead to anyone's file. What
  // stands under this process's own temporary name is a leftover (or a
  // planted link), removed as a name, not followed.
  ::unlink(temp_.c_str());
  const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw failure("cannot create " + temp_ + " for " + path_ + ": " + reason());
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    const std::string why = reason();
    ::close(fd);
    std::remove(temp_.c_str());
    throw failure("cannot create " + temp_ + " for " + path_ + ": " + why);
  }
  buffer_.reserve(limit);
}

outfile::~outfile() {
  if (file_) std::fclose(file_);
  if (!committed_) std::remove(temp_.c_str());
}

void outfile::putnumber(std::uint64_t v) {
  char tmp[24];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
  put(std::string_view(tmp, r.ptr - tmp));
}

void outfile::flush() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    throw failure("cannot write " + temp_ + ": " + reason());
  buffer_.clear();
}

void outfile::close() {
  if (closed_) return;
  flush();
  std::FILE* f = file_;
  file_ = nullptr;
  if (std::fflush(f) != 0 || std::fclose(f) != 0)
    throw failure("cannot write " + temp_ + ": " + reason());
  closed_ = true;
}

void outfile::commit() {
  refusespecial(path_);
  if (std::rename(temp_.c_str(), path_.c_str()) != 0)
    throw failure("cannot rename " + temp_ + " to " + path_ + ": " + reason());
  committed_ = true;
}

void commitall(const std::vector<outfile*>& files) {
  for (outfile* f : files) f->close();
  // All refused or all renamed: none is put in place before every one is known to fit.
  for (outfile* f : files) refusespecial(f->path());
  for (outfile* f : files) f->commit();
}

void checkdistinct(const std::string& op, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& outputs) {
  namespace fs = std::filesystem;
  struct named {
    const std::string* name;
    fs::path resolved;
    bool output;
  };
  for (const std::string& n : outputs) refusespecial(n);
  std::vector<named> all;
  for (const auto& v : {&inputs, &outputs}) {
    for (const std::string& n : *v) {
      std::error_code ec;
      fs::path r = fs::weakly_canonical(fs::absolute(n, ec), ec);
      if (ec) r = fs::path(n).lexically_normal();
      all.push_back({&n, r, v == &outputs});
    }
  }
  for (std::size_t a = 0; a < all.size(); ++a) {
    for (std::size_t b = a + 1; b < all.size(); ++b) {
      if (!all[b].output) continue;
      std::error_code ec;
      bool same = all[a].resolved == all[b].resolved || fs::equivalent(all[a].resolved, all[b].resolved, ec);
      if (!same) continue;
      if (all[a].output)
        throw failure(op + ": the output " + *all[b].name + " is named twice" +
                      (*all[a].name == *all[b].name ? std::string() : " (also as " + *all[a].name + ")"));
      throw failure(op + ": the output " + *all[b].name + " is the input " + *all[a].name);
    }
  }
}

}  // namespace dozerur::engine
