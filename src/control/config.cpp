#include "control/config.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "control/usage.h"

namespace lumoro {

namespace {

// The whole content of the file, or the reason it cannot be read.
bool readwhole(const std::string& name, std::string& content, std::string& why) {
  if (name.find('\0') != std::string::npos) {
    why = "the name holds a NUL character";
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(name.c_str(), "rb"), std::fclose);
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) content.append(buf, n);
  // A directory opens but does not read.
  if (std::ferror(f.get())) {
    why = errno ? std::strerror(errno) : "read error";
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> setconfig(std::vector<std::string> arg) {
  auto at = std::find(arg.begin(), arg.end(), "config");
  if (at == arg.end()) return arg;
  auto p = static_cast<std::size_t>(at - arg.begin());
  if (p + 1 >= arg.size()) inputerror("The word config needs the name of a configuration file.");
  std::string name = arg[p + 1];
  arg.erase(arg.begin() + static_cast<std::ptrdiff_t>(p),
            arg.begin() + static_cast<std::ptrdiff_t>(p + 2));

  std::string content, why;
  errno = 0;
  if (!readwhole(name, content, why))
    inputerror("Cannot read the configuration file " + name + ": " + why + ".");
  content.erase(std::remove(content.begin(), content.end(), ' '), content.end());

  std::vector<std::string> words;
  std::size_t start = 0, lineno = 0;
  while (start <= content.size()) {
    auto end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    start = end + 1;
    ++lineno;
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos)
      inputerror("Configuration file " + name + ", line " + std::to_string(lineno) +
                 ": no \"=\" between option and value.");
    auto eq2 = line.find('=', eq + 1);
    words.push_back(line.substr(0, eq));
    words.push_back(line.substr(eq + 1, eq2 == std::string::npos ? std::string::npos : eq2 - eq - 1));
  }
  arg.insert(arg.begin() + static_cast<std::ptrdiff_t>(p), words.begin(), words.end());
  return arg;
}

}  // namespace lumoro
