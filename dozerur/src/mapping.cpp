// The mapping and alignment operations: read the targets (file 1) and the
// queries (file 2), one sequence per line, place every query (mapping.h) and
// write its hits as number lists, grouped by query in query order.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dozerur/dozerur.h"
#include "engine.h"
#include "files.h"
#include "mapping.h"

namespace dozerur {
namespace {

// outputs: target indexes, offsets, orientations (none when stranded), and
// each query's first hit position followed by the hit count.
void maphits(const std::string& op, std::int64_t k_mer, std::int64_t p_mer, optint i_mer, bool edits,
             engine::strandrule rule, const std::string& f1, const std::string& f2,
             const std::vector<std::string>& outputs) {
  engine::checkdistinct(op, {f1, f2}, outputs);
  engine::checknumbers(op, k_mer, p_mer, i_mer);
  engine::targetset targets;
  engine::eachline(f1, [&](std::string_view s) { targets.add(s); }, "the targets file");
  engine::mapparams prm;
  // No query comes near this length: a larger budget allows nothing more,
  // and p + 1 stays a number.
  prm.p = std::min<std::int64_t>(p_mer, std::int64_t(1) << 40);
  prm.blocklen = i_mer ? *i_mer : k_mer / (prm.p + 1);
  prm.rule = rule;
  prm.edits = edits;
  engine::mapper mapper(targets, prm);

  const bool stranded = !rule.bothstrands;
  engine::outfile indexes(outputs[0]), offsets(outputs[1]);
  std::unique_ptr<engine::outfile> orientations;
  if (!stranded) orientations = std::make_unique<engine::outfile>(outputs[2]);
  engine::outfile firsts(outputs.back());
  std::uint64_t hits = 0;
  engine::eachline(
      f2,
      [&](std::string_view query) {
        firsts.putitem(hits);
        for (const engine::placement& h : mapper.place(query)) {
          const std::size_t t = targets.holder(h.at);
          indexes.putitem(t);
          offsets.putitem(h.at - targets.start[t]);
          if (orientations) orientations->putitem(h.orientation);
          ++hits;
        }
      },
      "the queries file");
  firsts.putitem(hits);
  if (orientations)
    engine::commitall({&indexes, &offsets, orientations.get(), &firsts});
  else
    engine::commitall({&indexes, &offsets, &firsts});
}

engine::strandrule bothstrands(complementmode mode) { return {mode == complementmode::base, true}; }
constexpr engine::strandrule forwardonly{true, false};

}  // namespace

void mapdozerurc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer, const std::string& f1,
                 const std::string& f2, const std::string& f3, const std::string& f4,
                 const std::string& f5, const std::string& f6, complementmode mode) {
  maphits("mapdozerurc", k_mer, p_mer, i_mer, false, bothstrands(mode), f1, f2, {f3, f4, f5, f6});
}

void aligndozerurc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer, const std::string& f1,
                   const std::string& f2, const std::string& f3, const std::string& f4,
                   const std::string& f5, const std::string& f6, complementmode mode) {
  maphits("aligndozerurc", k_mer, p_mer, i_mer, true, bothstrands(mode), f1, f2, {f3, f4, f5, f6});
}

void mapdozerurtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer, const std::string& f1,
                      const std::string& f2, const std::string& f3, const std::string& f4,
                      const std::string& f5) {
  maphits("mapdozerurtransc", k_mer, p_mer, i_mer, false, forwardonly, f1, f2, {f3, f4, f5});
}

void aligndozerurtransc(std::int64_t k_mer, std::int64_t p_mer, optint i_mer, const std::string& f1,
                        const std::string& f2, const std::string& f3, const std::string& f4,
                        const std::string& f5) {
  maphits("aligndozerurtransc", k_mer, p_mer, i_mer, true, forwardonly, f1, f2, {f3, f4, f5});
}

}  // namespace dozerur
