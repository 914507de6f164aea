#include "control/runfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>

#include "control/errors.h"
#include "control/texts.h"

namespace lumoro {

namespace {

// The table the signal handler reads: a slot is free (0), being filled (1)
// or holds a path to remove (2). Fixed storage, so that the handler touches
// nothing that an interrupted allocation could have left half changed.
constexpr int slotcount = 64;
constexpr std::size_t longestpath = 4096;
struct removalslot {
  std::atomic<int> state{0};
  char path[longestpath];
};
removalslot removals[slotcount];

void writeerror(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = ::write(2, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

extern "C" void oninterrupt(int sig) {
  for (auto& s : removals)
    if (s.state.load() == 2) ::unlink(s.path);
  writeerror(sig == SIGINT    ? "lumoro: interrupted by SIGINT\n"
             : sig == SIGHUP ? "lumoro: interrupted by SIGHUP\n"
                             : "lumoro: interrupted by SIGTERM\n");
  // Ended by the signal itself, so that a calling shell sees it as such.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

bool processgone(long pid) {
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Whether `s` is a number as std::to_string writes one: digits, no leading
// zero but for "0" itself.
bool writtennumber(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos &&
         (s.front() != '0' || s.size() == 1);
}

// Process ids stay below 2^22 (the kernel's largest pid_max).
constexpr long pidlimit = 1L << 22;

// The writer's process id of a temporary name of `base` as this program
// writes them (`base` ".tmp" pid, and with `serials` also `base` ".tmp" pid
// "." serial), or 0 when `name` is not one: a pid this program could not
// have written, such as "032704" or one past any pid, is a user's name.
long temporarywriter(std::string_view name, std::string_view base, bool serials) {
  const std::string_view tmp = ".tmp";
  if (name.size() <= base.size() + tmp.size() || name.substr(0, base.size()) != base ||
      name.substr(base.size(), tmp.size()) != tmp)
    return 0;
  std::string_view rest = name.substr(base.size() + tmp.size());
  const std::size_t dot = rest.find('.');
  const std::string_view id = rest.substr(0, dot);
  if (!writtennumber(id)) return 0;
  if (dot != std::string_view::npos && !(serials && writtennumber(rest.substr(dot + 1)))) return 0;
  long pid = 0;
  auto r = std::from_chars(id.data(), id.data() + id.size(), pid);
  if (r.ec != std::errc{} || pid >= pidlimit) return 0;
  return pid;
}

}  // namespace

void catchinterrupts() {
  struct sigaction sa {};
  sa.sa_handler = oninterrupt;
  sigemptyset(&sa.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal the process was started with ignored stays ignored: under
    // nohup, or as a background job of a script, the run must go on when
    // the terminal hangs up or the user interrupts the foreground.
    struct sigaction was {};
    if (::sigaction(s, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &sa, nullptr);
  }
}

void interruptguard::guard(const std::string& path) {
  release();
  if (path.empty() || path.size() >= longestpath) return;
  for (int i = 0; i < slotcount; ++i) {
    int expected = 0;
    if (!removals[i].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(removals[i].path, path.c_str(), path.size() + 1);
    removals[i].state.store(2);
    slot_ = i;
    return;
  }
}

void interruptguard::release() {
  if (slot_ < 0) return;
  removals[slot_].state.store(0);
  slot_ = -1;
}

std::string temporaryname(const std::string& path) {
  return path + ".tmp" + std::to_string(static_cast<long>(::getpid()));
}

int createtemporary(const std::string& temp, const std::string& of, int access) {
  const int removed = ::unlink(temp.c_str()) == 0 || errno == ENOENT ? 0 : errno;
  const int fd = ::open(temp.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  const int err = errno;
  std::string why;
  struct stat st;
  if (err == EEXIST && ::lstat(temp.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    why = "a folder stands under that name";
  else if (err == EEXIST && removed != 0)
    why = std::string("a file this run cannot remove stands under that name (") +
          std::strerror(removed) + ")";
  else
    why = std::strerror(err);
  throw Error("cannot create " + shown(temp) + ", the temporary file of " + shown(of) + ": " + why);
}

void removestaletemps(const std::vector<std::string>& paths, bool serials) {
  namespace fs = std::filesystem;
  std::set<std::string> folders;
  for (const auto& p : paths) folders.insert(folderof(p));
  for (const auto& folder : folders) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) continue;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
      std::string_view name = e->d_name;
      for (const auto& p : paths) {
        if (folderof(p) != folder) continue;
        const std::string base = fs::path(p).filename().string();
        if (processgone(temporarywriter(name, base, serials))) stale.emplace_back(name);
      }
    }
    ::closedir(d);
    for (const auto& name : stale) ::unlink((folder + "/" + name).c_str());
  }
}

namespace {

struct compression {
  std::string_view kind, magic, suffix, inplace, tostdout;
};
constexpr compression compressions[] = {
    {"gzip", "\x1f\x8b", ".gz", "gunzip -k", "gzip -dc"},
    {"bzip2", "BZh", ".bz2", "bunzip2 -k", "bzip2 -dc"},
    {"xz", std::string_view("\xfd\x37\x7a\x58\x5a\x00", 6), ".xz", "unxz -k", "xz -dc"},
    {"zstd", "\x28\xb5\x2f\xfd", ".zst", "unzstd", "zstd -dc"},
};

// "BZh" alone is text a read file may open with (a FASTA header need not
// start with ">", a colour-space file's first lines are skipped unread):
// bzip2 is its whole stream header, the block size digit and then the magic
// of a first block or of the end of an empty stream.
bool bzip2header(std::string_view head) {
  if (head.size() < 10 || head[3] < '1' || head[3] > '9') return false;
  const std::string_view block = head.substr(4, 6);
  return block == "\x31\x41\x59\x26\x53\x59" || block == "\x17\x72\x45\x38\x50\x90";
}

// A path as a command's argument: quoted for the shell, and never taken for
// an option ("-r_1.fq" as "./-r_1.fq").
std::string argument(const std::string& path) {
  return shellword(path.starts_with('-') ? "./" + path : path);
}

std::string_view lastpart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
}

}  // namespace

std::string_view compressionof(const std::string& path) {
  char head[10];
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  const std::string_view start(head, n);
  for (const compression& c : compressions)
    if (start.substr(0, c.magic.size()) == c.magic && (c.kind != "bzip2" || bzip2header(start)))
      return c.kind;
  return {};
}

std::string_view compressionsuffix(const std::string& path) {
  const std::string_view name = lastpart(path);
  for (const compression& c : compressions)
    if (name.size() > c.suffix.size() && name.ends_with(c.suffix)) return c.suffix;
  return {};
}

std::string decompresscommand(const std::string& path, std::string_view kind) {
  const std::string_view name = lastpart(path);
  for (const compression& c : compressions) {
    if (kind != c.kind) continue;
    if (name.size() > c.suffix.size() && name.ends_with(c.suffix))
      return std::string(c.inplace) + " " + argument(path);
    const std::size_t dot = name.rfind('.');
    const std::string plain = dot != std::string_view::npos && dot > 0
                                  ? path.substr(0, path.size() - name.size() + dot) +
                                        ".decompressed" + std::string(name.substr(dot))
                                  : path + ".decompressed";
    return std::string(c.tostdout) + " " + argument(path) + " > " + argument(plain);
  }
  return {};
}

bool samefile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool existsnotregular(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::string folderof(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string unwritablefolder(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return "does not exist";
    if (errno == ENOTDIR) return "is not a folder";
    return std::string("cannot be examined: ") + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "is not writable";
  return {};
}

}  // namespace lumoro
