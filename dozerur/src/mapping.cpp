// Placeholder bodies until the mapping stages land; every call fails loudly.
#include "dozerur/dozerur.h"

namespace dozerur {

namespace {
[[noreturn]] void notbuilt(const char* what) {
  throw failure(std::string(what) + ": not built yet");
}
}  // namespace

void mapdozerurc(std::int64_t, std::int64_t, optint, const std::string&, const std::string&,
                 const std::string&, const std::string&, const std::string&,
                 const std::string&, complementmode) {
  notbuilt("mapdozerurc");
}
void aligndozerurc(std::int64_t, std::int64_t, optint, const std::string&, const std::string&,
                   const std::string&, const std::string&, const std::string&,
                   const std::string&, complementmode) {
  notbuilt("aligndozerurc");
}
void mapdozerurtransc(std::int64_t, std::int64_t, optint, const std::string&,
                      const std::string&, const std::string&, const std::string&,
                      const std::string&) {
  notbuilt("mapdozerurtransc");
}
void aligndozerurtransc(std::int64_t, std::int64_t, optint, const std::string&,
                        const std::string&, const std::string&, const std::string&,
                        const std::string&) {
  notbuilt("aligndozerurtransc");
}
bool aligndistance6(std::string_view, std::string_view, std::int64_t) {
  notbuilt("aligndistance6");
}

}  // namespace dozerur
