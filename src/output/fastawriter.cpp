/*
 * Writes the contig result files. writecfa numbers the pool from 1 and builds each record: a
 * header with id, length, coverage and the pre and next links with their direction flags, then the
 * bases in 60-letter CR LF lines. The ResultFile is committed only after the last record, so a
 * thrown Error leaves no file of that name made or replaced. writefastafile writes plain texts the
 * same way, with 2000-letter LF lines.
 */
#include "output/fastawriter.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "control/errors.h"
#include "control/texts.h"
#include "output/resultfile.h"

namespace lumoro {

namespace {

constexpr std::size_t cfawidth = 60;
constexpr std::size_t fastawidth = 2000;

double weightvalue(const scontig& c) { return c.weight; }
// A contig's weight is a Value: only a number is accepted, and it is read as a real.
double weightvalue(const contig& c) {
  if (!c.weight.isnumber()) throw Error("contig weight is not a number");
  return c.weight.asreal();
}

// The text cut into lines of `width`, joined by `eol`, with no line end
// after the last one; a text of at most `width` letters is one line.
void appendlines(std::string& out, std::string_view text, std::size_t width, std::string_view eol) {
  // A short text skips the loop, and an empty text adds nothing.
  if (text.size() <= width) {
    out += text;
    return;
  }
  for (std::size_t at = 0; at < text.size(); at += width) {
    // eol goes only between lines; the callers add the final line end themselves.
    if (at) out += eol;
    out += text.substr(at, width);
  }
}

template <class C>
void appendlinks(std::string& out, const std::vector<C*>& side, const flaglist& flags,
                 const std::string& infile, const C& owner) {
  // More flags than links is accepted. Fewer flags throws, because flags[j] is read for every link
  // j.
  if (flags.size() < side.size())
    throw Error("cannot write " + infile + ": contig " + std::to_string(owner.id) +
                " has fewer link flags than links");
  for (std::size_t j = 0; j < side.size(); ++j) {
    out += ' ';
    out += std::to_string(side[j]->id);
    out += showdirection(flags[j]);
  }
}

template <class C>
void writecfa(const std::string& infile, const std::vector<C*>& contigpool) {
  ResultFile file(infile);
  if (contigpool.empty()) {
    file.write("\r\n");
    file.commit();
    return;
  }
  for (std::size_t i = 0; i < contigpool.size(); ++i)
    contigpool[i]->id = static_cast<std::int64_t>(i) + 1;
  std::string record;
  for (const C* c : contigpool) {
    record.clear();
    std::string coverage;
    try {
      coverage = coveragetext(weightvalue(*c));
    } catch (const Error& e) {
      throw Error("cannot write " + infile + ": contig " + std::to_string(c->id) + ": " + e.what());
    }
    record += ">id ";
    record += std::to_string(c->id);
    record += " length ";
    record += std::to_string(c->sequence.size());
    record += " coverage ";
    record += coverage;
    record += " p";
    appendlinks(record, c->pre, c->predirection, infile, *c);
    record += " n";
    appendlinks(record, c->next, c->nextdirection, infile, *c);
    record += "\r\n";
    appendlines(record, c->sequence.view(), cfawidth, "\r\n");
    record += "\r\n";
    file.write(record);
  }
  file.commit();
}

}  // namespace

std::string coveragetext(double weight) {
  if (!std::isfinite(weight)) throw Error("weight " + realtext(weight) + " is not a finite number");
  // Rounds up: 2.1 gives 3, 5.0 stays 5 and -1.5 gives -1.
  double c = std::ceil(weight);
  if (c == 0.0) return "0";  // also a ceiling of -0.4, which is -0.0
  // %.0f prints a whole double exactly, however large.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", c);
  return buf;
}

void writecfafile(const std::string& infile, const std::vector<scontig*>& contigpool) {
  writecfa(infile, contigpool);
}

void writecfafile(const std::string& infile, const std::vector<contig*>& contigpool) {
  writecfa(infile, contigpool);
}

void writefastafile(const std::vector<std::string>& readlist, const std::string& infile) {
  ResultFile file(infile);
  std::string record;
  for (std::size_t i = 0; i < readlist.size(); ++i) {
    // Headers count from 0, unlike the ids of writecfa.
    record = "> id:" + std::to_string(i) + "\n";
    appendlines(record, readlist[i], fastawidth, "\n");
    record += '\n';
    file.write(record);
  }
  file.commit();
}

}  // namespace lumoro
