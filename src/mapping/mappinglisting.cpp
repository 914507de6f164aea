/*
 * Writes a listing of the contigs whose nodes carry mapping hits. writemfafile first numbers the
 * contigs by position. For each node hit it records the node index, node weight, target id, offset
 * and the weight of the target's node at that offset. Each listed contig gets a header line with
 * its links, its hit line and its sequence wrapped at 2000 letters. Contigs without hits are left
 * out, and an empty pool writes just ">".
 */
#include "mapping/mappinglisting.h"

#include <variant>

#include "control/errors.h"
#include "control/texts.h"
#include "mapping/maphits.h"
#include "output/resultfile.h"
#include "records/scontig.h"

namespace lumoro {

namespace {
constexpr std::size_t linelength = 2000;

// A node list entry may be a gap slot; only node and snode entries carry hits, so anything else
// stops the listing.
const contiginfo_t& infoof(const noderef& r, std::size_t c, std::size_t j) {
  if (const auto* n = std::get_if<node*>(&r)) return (*n)->contiginfo;
  if (const auto* s = std::get_if<snode*>(&r)) return (*s)->contiginfo;
  throw Error("mapping listing: node " + std::to_string(j) + " of contig " + std::to_string(c) +
              " is a gap slot, not a mapped node");
}

// The target's id and the weight of its node at the hit's offset.
std::pair<std::int64_t, std::int64_t> targetat(const maphit& h, std::size_t c, std::size_t j) {
  // fail is declared to return a pair so it can serve as targetat's last return, though it always
  // throws.
  auto fail = [&](const std::string& why) -> std::pair<std::int64_t, std::int64_t> {
    throw Error("mapping listing: a hit of node " + std::to_string(j) + " of contig " +
                std::to_string(c) + " " + why);
  };
  // Here offset indexes the target's node list: with 10 nodes, offsets 0 to 9 pass.
  auto within = [&](std::size_t size) {
    if (h.offset < 0 || static_cast<std::size_t>(h.offset) >= size)
      fail("has offset " + std::to_string(h.offset) + ", outside its target's " +
           std::to_string(size) + " nodes");
    return static_cast<std::size_t>(h.offset);
  };
  if (const auto* t = std::get_if<contig*>(&h.target)) {
    const nodelist_t& list = *(*t)->nodelist;
    return {(*t)->id, noderefweight(list[within(list.size())])};
  }
  if (const auto* t = std::get_if<scontig*>(&h.target)) {
    const slotlist& list = *(*t)->nodelist;
    const nodeslot* s = list[within(list.size())];
    // An empty scontig slot counts as weight 0.
    return {(*t)->id, s ? s->weight : 0};
  }
  return fail("names no target");
}

template <class Links>
void addlinks(std::string& line, const char* side, const Links& links, const flaglist& flags,
              std::size_t c) {
  line += side;
  // Each link needs a flag at the same index; any extra flags are ignored.
  if (flags.size() < links.size())
    throw Error("mapping listing: contig " + std::to_string(c) + " has fewer link flags than links");
  for (std::size_t i = 0; i < links.size(); ++i)
    line += " " + std::to_string(links[i]->id) + "," + totext(static_cast<bool>(flags[i]));
}

}  // namespace

void writemfafile(const std::string& infile, const std::vector<contig*>& contigpool) {
  if (contigpool.empty()) {
    writeresultfile(infile, ">\n");
    return;
  }
  // Ids are overwritten with pool positions before any are read, including the ids of contigs that
  // are skipped later.
  for (std::size_t i = 0; i < contigpool.size(); ++i)
    contigpool[i]->id = static_cast<std::int64_t>(i);

  std::string text;
  for (std::size_t c = 0; c < contigpool.size(); ++c) {
    const contig* ct = contigpool[c];
    std::string hitline;
    bool hit = false;
    const nodelist_t& nodes = *ct->nodelist;
    for (std::size_t j = 0; j < nodes.size(); ++j) {
      const auto& hits = hittuple(infoof(nodes[j], c, j), "mapping listing: contig " +
                                                              std::to_string(c) + ", node",
                                  j);
      for (const maphit& h : hits) {
        const auto [targetid, targetweight] = targetat(h, c, j);
        hitline += std::to_string(j) + "," + std::to_string(noderefweight(nodes[j])) + "," +
                   std::to_string(targetid) + "," + std::to_string(h.offset) + "," +
                   std::to_string(targetweight) + " ";
        hit = true;
      }
    }
    // A skipped contig still holds its position id, so the listed ids can have gaps.
    if (!hit) continue;
    text += ">id " + std::to_string(ct->id) + " length " + std::to_string(ct->sequence.size()) +
            " weight " + totext(ct->weight);
    addlinks(text, " pre", ct->pre, ct->predirection, c);
    addlinks(text, " next", ct->next, ct->nextdirection, c);
    text += '\n';
    text += hitline;
    text += '\n';
    const std::string_view s = ct->sequence;
    // An empty sequence still gets one blank line, so every record keeps its sequence line.
    if (s.empty()) text += '\n';
    // For example, 4500 letters are written as lines of 2000, 2000 and 500.
    for (std::size_t from = 0; from < s.size(); from += linelength) {
      text += s.substr(from, linelength);
      text += '\n';
    }
  }
  writeresultfile(infile, text);
}

}  // namespace lumoro
