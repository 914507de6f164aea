#include "control/runfiles.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>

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

// The writer's process id of a temporary name of `base`, or 0 when `name`
// is not one.
long temporarywriter(std::string_view name, std::string_view base) {
  const std::string_view tmp = ".tmp";
  if (name.size() <= base.size() + tmp.size() || name.substr(0, base.size()) != base ||
      name.substr(base.size(), tmp.size()) != tmp)
    return 0;
  std::string_view rest = name.substr(base.size() + tmp.size());
  long pid = 0;
  auto r = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (r.ec != std::errc{} || r.ptr == rest.data()) return 0;
  if (r.ptr != rest.data() + rest.size() && *r.ptr != '.') return 0;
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

void removestaletemps(const std::vector<std::string>& paths) {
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
        if (processgone(temporarywriter(name, base))) stale.emplace_back(name);
      }
    }
    ::closedir(d);
    for (const auto& name : stale) ::unlink((folder + "/" + name).c_str());
  }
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
