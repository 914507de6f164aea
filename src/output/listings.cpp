/*
 * Builds the text listings of contig and scaffold pools for both contig types through one
 * template, and sends each either to a result file or to the progress log. listing numbers the
 * pool from 1. For each contig it writes a header line, then a pre line and a next line of links
 * with True/False flags. Scaffold listings add each link's distance, and the sequence in
 * 2000-letter lines is optional. The show functions pick the listing variant and its destination.
 */
#include "output/listings.h"

#include <string_view>

#include "control/errors.h"
#include "control/output.h"
#include "control/texts.h"
#include "output/resultfile.h"

namespace lumoro {

namespace {

constexpr std::size_t basewidth = 2000;

// An scontig weight is a plain real, while a contig weight is a Value printed by its own text
// rules.
std::string weighttext(const scontig& c) { return realtext(c.weight); }
std::string weighttext(const contig& c) { return totext(c.weight); }

template <class C>
const Value& distanceentry(const Value& distances, std::size_t j, const C& owner, const char* side) {
  if (!distances.islist() || j >= distances.aslist().size())
    throw Error("contig " + std::to_string(owner.id) + " has no distance entry for its " + side +
                " link " + std::to_string(j));
  // Distances are indexed like links: entry j belongs to link j.
  return distances.aslist()[j];
}

template <class C>
void appendside(std::string& out, const char* label, const std::vector<C*>& side,
                const flaglist& flags, const Value* distances, const C& owner) {
  out += label;
  for (std::size_t j = 0; j < side.size(); ++j) {
    // Flags are checked link by link, so a short flag list throws at the first link that has no
    // flag.
    if (j >= flags.size())
      throw Error("contig " + std::to_string(owner.id) + " has no flag for its " + label +
                  " link " + std::to_string(j));
    out += ' ';
    out += std::to_string(side[j]->id);
    out += ',';
    out += flags[j] ? "True" : "False";
    // Only scaffold listings pass distances; contig listings pass null and print the id and flag
    // alone.
    if (distances) {
      out += ',';
      out += totext(distanceentry(*distances, j, owner, label));
    }
  }
  out += '\n';
}

template <class C>
std::string listing(const std::vector<C*>& contigpool, bool sequence, bool distances) {
  // An empty pool gives ">" with no line end and leaves the ids as they were.
  if (contigpool.empty()) return ">";
  // Numbering comes before any text, so that each link prints its target's new id.
  for (std::size_t i = 0; i < contigpool.size(); ++i)
    contigpool[i]->id = static_cast<std::int64_t>(i) + 1;
  std::string text;
  for (const C* c : contigpool) {
    text += ">id ";
    text += std::to_string(c->id);
    text += " length ";
    text += std::to_string(c->sequence.size());
    text += " weight ";
    text += weighttext(*c);
    text += '\n';
    appendside(text, "pre", c->pre, c->predirection, distances ? &c->predistance : nullptr, *c);
    appendside(text, "next", c->next, c->nextdirection, distances ? &c->nextdistance : nullptr, *c);
    if (sequence) {
      std::string_view bases = c->sequence.view();
      // A sequence of at most 2000 letters is one line, so an empty sequence gives an empty line.
      if (bases.size() <= basewidth) {
        text += bases;
        text += '\n';
      } else {
        for (std::size_t at = 0; at < bases.size(); at += basewidth) {
          text += bases.substr(at, basewidth);
          text += '\n';
        }
      }
    }
  }
  return text;
}

// An empty file name sends the text to the progress log instead of a file.
void showtext(const std::string& text, const std::string& infile) {
  if (!infile.empty())
    writeresultfile(infile, text);
  else
    printitem(text);
}

}  // namespace

void printitem(const std::string& text) { out().writeitem(text); }

std::string listcontig(const std::vector<scontig*>& contigpool, bool sequence) {
  return listing(contigpool, sequence, false);
}
std::string listcontig(const std::vector<contig*>& contigpool, bool sequence) {
  return listing(contigpool, sequence, false);
}
std::string listscaffold(const std::vector<scontig*>& contigpool, bool sequence) {
  return listing(contigpool, sequence, true);
}
std::string listscaffold(const std::vector<contig*>& contigpool, bool sequence) {
  return listing(contigpool, sequence, true);
}

// The structure views list links without sequences, while showcontig includes the sequences.
void showcontigstructure(const std::vector<scontig*>& contigpool, const std::string& infile) {
  showtext(listcontig(contigpool), infile);
}
void showcontigstructure(const std::vector<contig*>& contigpool, const std::string& infile) {
  showtext(listcontig(contigpool), infile);
}
void showscaffoldstructure(const std::vector<scontig*>& contigpool, const std::string& infile) {
  showtext(listscaffold(contigpool), infile);
}
void showscaffoldstructure(const std::vector<contig*>& contigpool, const std::string& infile) {
  showtext(listscaffold(contigpool), infile);
}
void showcontig(const std::vector<scontig*>& contigpool, const std::string& infile) {
  showtext(listcontig(contigpool, true), infile);
}
void showcontig(const std::vector<contig*>& contigpool, const std::string& infile) {
  showtext(listcontig(contigpool, true), infile);
}

}  // namespace lumoro
