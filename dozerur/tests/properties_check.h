#pragma once
// What the assembler relies on in the files of preprocessingcontigc, checked
// on any read set: the files are parsed with the exchange formats and every
// property is tested against the reads themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "dozerur/dozerur.h"

namespace propertycheck {

namespace fs = std::filesystem;
using dozerur::complementmode;

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void spit(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << s;
}

// The names in a directory.
inline std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Reverse complement in base space, plain reversal in colour space.
inline std::string reverseof(const std::string& s, complementmode mode) {
  std::string r(s.rbegin(), s.rend());
  if (mode == complementmode::base)
    for (char& c : r) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : c == 'T' ? 'A' : c;
  return r;
}

inline std::string canonical(const std::string& s, complementmode mode) {
  std::string r = reverseof(s, mode);
  return r < s ? r : s;
}

// Line list: every item ended by "\n".
inline std::vector<std::string> linelist(const std::string& text, const std::string& what) {
  std::vector<std::string> v;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) {
      ADD_FAILURE() << what << ": last line without its line feed";
      break;
    }
    v.push_back(text.substr(pos, eol - pos));
    pos = eol + 1;
  }
  return v;
}

// Number list: decimal integers each followed by ","; blanks and line ends
// around the digits are allowed.
inline std::vector<std::int64_t> numberlist(const std::string& text, const std::string& what) {
  std::vector<std::int64_t> v;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t comma = text.find(',', pos);
    if (comma == std::string::npos) {
      if (text.find_first_not_of(" \t\r\n", pos) != std::string::npos)
        ADD_FAILURE() << what << ": text after the last comma";
      break;
    }
    std::string piece = text.substr(pos, comma - pos);
    std::size_t a = piece.find_first_not_of(" \t\r\n"), b = piece.find_last_not_of(" \t\r\n");
    std::string digits = a == std::string::npos ? "" : piece.substr(a, b - a + 1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
      ADD_FAILURE() << what << ": malformed number '" << piece << "'";
      v.push_back(-1);
    } else {
      v.push_back(std::stoll(digits));
    }
    pos = comma + 1;
  }
  return v;
}

struct linkline {
  std::vector<std::int64_t> pre, next;
  std::vector<bool> predir, nextdir;
};

struct exchange {
  std::vector<std::string> contigs;
  std::vector<std::int64_t> weights;
  std::vector<std::int64_t> ends;
  std::vector<linkline> links;
  std::string bytes[6];  // raw files 2..5
};

inline std::vector<bool> flaglist(const std::string& field, const std::string& what) {
  std::vector<bool> v;
  std::size_t pos = 0;
  while (pos < field.size()) {
    std::size_t comma = field.find(',', pos);
    if (comma == std::string::npos) {
      ADD_FAILURE() << what << ": flag without its comma";
      break;
    }
    std::string item = field.substr(pos, comma - pos);
    if (item != "1" && item != "0") ADD_FAILURE() << what << ": flag '" << item << "'";
    v.push_back(item == "1");
    pos = comma + 1;
  }
  return v;
}

inline exchange parse(const std::string files[6]) {
  exchange x;
  for (int i = 2; i <= 5; ++i) {
    EXPECT_TRUE(fs::is_regular_file(files[i])) << "file " << i << " missing";
    x.bytes[i] = slurp(files[i]);
  }
  x.contigs = linelist(x.bytes[2], "file 2");
  x.weights = numberlist(x.bytes[3], "file 3");
  x.ends = numberlist(x.bytes[4], "file 4");
  auto lines = linelist(x.bytes[5], "file 5");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (;;) {
      std::size_t tab = lines[i].find('\t', pos);
      fields.push_back(lines[i].substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
      if (tab == std::string::npos) break;
      pos = tab + 1;
    }
    std::string what = "file 5 line " + std::to_string(i);
    EXPECT_EQ(fields.size(), 4u) << what << ": '" << lines[i] << "'";
    fields.resize(4);
    linkline l;
    l.pre = numberlist(fields[0], what + " field 0");
    l.predir = flaglist(fields[1], what + " field 1");
    l.next = numberlist(fields[2], what + " field 2");
    l.nextdir = flaglist(fields[3], what + " field 3");
    EXPECT_EQ(l.pre.size(), l.predir.size()) << what;
    EXPECT_EQ(l.next.size(), l.nextdir.size()) << what;
    l.predir.resize(l.pre.size());
    l.nextdir.resize(l.next.size());
    x.links.push_back(l);
  }
  return x;
}

// Counts failures per property and reports only the first few of each.
class reporter {
 public:
  explicit reporter(std::string context) : context_(std::move(context)) {}
  ~reporter() {
    for (auto& [what, n] : counts_)
      if (n > 3) ADD_FAILURE() << context_ << ": " << what << ": " << n << " failures in all";
  }
  std::ostream& fail(const std::string& what) {
    ++counts_[what];
    if (counts_[what] <= 3) {
      pending_.emplace_back();
      return pending_.back() << context_ << ": " << what << ": ";
    }
    sink_.str("");
    return sink_;
  }
  void flush() {
    for (auto& s : pending_) ADD_FAILURE() << s.str();
    pending_.clear();
  }
  bool clean() const { return counts_.empty(); }

 private:
  std::string context_;
  std::map<std::string, int> counts_;
  std::vector<std::ostringstream> pending_;
  std::ostringstream sink_;
};

struct facts {
  std::size_t contigslots = 0;
  std::size_t freeslots = 0;          // slots of no contig
  std::size_t readkmers = 0;          // k-mer positions of all reads
  std::size_t readsinside = 0;        // reads found whole in a contig
  std::size_t links = 0;
  std::size_t falselinks = 0;
};

// Checks every property of the files against the reads; returns a few
// figures so that a test can also make sure it exercised something.
inline facts checkall(const std::vector<std::string>& reads, std::int64_t kmer, complementmode mode,
                      const exchange& x, const std::string& context) {
  const std::size_t k = static_cast<std::size_t>(kmer);
  facts f;
  reporter r(context);

  // 5. Contig letters.
  for (std::size_t i = 0; i < x.contigs.size(); ++i) {
    const std::string& c = x.contigs[i];
    if (c.size() < k) r.fail("contig shorter than k_mer") << "contig " << i << " '" << c << "'";
    if (c.find_first_not_of("ACGT") != std::string::npos)
      r.fail("contig letter outside A, C, G, T") << "contig " << i << " '" << c << "'";
  }

  // 2. Slots, one per k-mer position, contig after contig.
  std::vector<std::size_t> base(x.contigs.size());
  std::unordered_map<std::string, std::int64_t> contigslot;  // canonical k-mer -> slot
  for (std::size_t i = 0; i < x.contigs.size(); ++i) {
    base[i] = f.contigslots;
    const std::string& c = x.contigs[i];
    if (c.size() < k) continue;
    for (std::size_t j = 0; j + k <= c.size(); ++j) {
      std::string key = canonical(c.substr(j, k), mode);
      auto [it, fresh] = contigslot.emplace(key, static_cast<std::int64_t>(f.contigslots + j));
      if (!fresh)
        r.fail("k-mer at two contig positions (one node, one slot)")
            << c.substr(j, k) << " at slots " << it->second << " and " << f.contigslots + j;
    }
    f.contigslots += c.size() + 1 - k;
  }
  if (x.weights.size() < f.contigslots)
    r.fail("file 3 shorter than the contigs' k-mer positions")
        << x.weights.size() << " weights for " << f.contigslots << " positions";
  const std::size_t slots = x.weights.size();
  f.freeslots = slots > f.contigslots ? slots - f.contigslots : 0;

  // 4. Weights: positive, no more than the read k-mers, at least the exact
  // occurrences of the contig k-mer at each position.
  std::unordered_map<std::string, std::int64_t> occurrences;
  for (auto& read : reads)
    for (std::size_t j = 0; j + k <= read.size(); ++j) {
      ++f.readkmers;
      auto it = contigslot.find(canonical(read.substr(j, k), mode));
      if (it != contigslot.end()) ++occurrences[it->first];
    }
  std::int64_t sum = 0;
  for (std::size_t s = 0; s < slots; ++s) {
    if (x.weights[s] <= 0) r.fail("weight not positive") << "slot " << s << " weight " << x.weights[s];
    sum += x.weights[s];
  }
  // A read shorter than k_mer has no k-mer; a slot that only such reads name
  // still carries a positive weight, so it is allowed one count of slack.
  std::vector<char> namedbykmer(slots, 0);
  for (std::size_t i = 0; i < reads.size() && 2 * i + 1 < x.ends.size(); ++i)
    for (int e = 0; e < 2; ++e)
      if (reads[i].size() >= k && x.ends[2 * i + e] >= 0 && static_cast<std::size_t>(x.ends[2 * i + e]) < slots)
        namedbykmer[x.ends[2 * i + e]] = 1;
  std::int64_t slack = 0;
  for (std::size_t s = f.contigslots; s < slots; ++s) slack += !namedbykmer[s];
  if (sum > static_cast<std::int64_t>(f.readkmers) + slack)
    r.fail("weights count more than the read k-mers") << sum << " > " << f.readkmers;
  for (auto& [key, slot] : contigslot) {
    auto it = occurrences.find(key);
    std::int64_t exact = it == occurrences.end() ? 0 : it->second;
    if (static_cast<std::size_t>(slot) < slots && x.weights[slot] < exact)
      r.fail("weight below the exact occurrences of its k-mer")
          << key << " slot " << slot << " weight " << x.weights[slot] << " occurrences " << exact;
  }

  // 3. Read ends: two per read, each a valid slot; one k-mer (in either
  // orientation) always the same slot; a k-mer of a contig position that
  // position's slot.
  if (x.ends.size() != 2 * reads.size())
    r.fail("file 4 item count") << x.ends.size() << " items for " << reads.size() << " reads";
  std::unordered_map<std::string, std::int64_t> endslot;
  std::vector<char> referenced(slots, 0);
  for (std::size_t i = 0; i < reads.size() && 2 * i + 1 < x.ends.size(); ++i) {
    const std::string& read = reads[i];
    for (int e = 0; e < 2; ++e) {
      std::int64_t slot = x.ends[2 * i + e];
      if (slot < 0 || static_cast<std::size_t>(slot) >= slots) {
        r.fail("read end outside the slots") << "read " << i << " end " << e << " slot " << slot;
        continue;
      }
      referenced[slot] = 1;
      if (read.size() < k) continue;
      std::string kmer = e == 0 ? read.substr(0, k) : read.substr(read.size() - k);
      std::string key = canonical(kmer, mode);
      auto [it, fresh] = endslot.emplace(key, slot);
      if (!fresh && it->second != slot)
        r.fail("one k-mer, two read-end slots") << kmer << " slots " << it->second << " and " << slot;
      auto c = contigslot.find(key);
      if (c != contigslot.end() && c->second != slot)
        r.fail("read end off the contig slot of its k-mer")
            << "read " << i << " end " << e << " " << kmer << " slot " << slot << ", contig slot " << c->second;
    }
  }
  for (std::size_t s = f.contigslots; s < slots; ++s)
    if (!referenced[s]) r.fail("slot of no contig that no read end names") << "slot " << s;

  // 2. A read lying inside a contig: its end slots are read length - k_mer
  // apart, ascending on the forward strand, descending on the reverse.
  for (std::size_t i = 0; i < reads.size() && 2 * i + 1 < x.ends.size(); ++i) {
    const std::string& read = reads[i];
    if (read.size() < k) continue;
    const std::int64_t span = static_cast<std::int64_t>(read.size() - k);
    const std::string back = reverseof(read, mode);
    for (std::size_t c = 0; c < x.contigs.size(); ++c) {
      std::size_t at = x.contigs[c].find(read);
      bool forward = at != std::string::npos;
      if (!forward) at = x.contigs[c].find(back);
      if (at == std::string::npos) continue;
      ++f.readsinside;
      std::int64_t first = static_cast<std::int64_t>(base[c] + at), last = first + span;
      if (!forward) std::swap(first, last);
      if (x.ends[2 * i] != first || x.ends[2 * i + 1] != last)
        r.fail("read inside a contig with the wrong end slots")
            << "read " << i << (forward ? " forward" : " reverse") << " in contig " << c << " at " << at
            << ": slots " << x.ends[2 * i] << ", " << x.ends[2 * i + 1] << " expected " << first << ", "
            << last;
      break;
    }
  }

  // 1. Links.
  if (x.links.size() != x.contigs.size())
    r.fail("file 5 line count") << x.links.size() << " lines for " << x.contigs.size() << " contigs";
  const std::int64_t n = static_cast<std::int64_t>(x.contigs.size());
  // (side, contig, neighbour, flag); side 0 = pre, 1 = next.
  std::set<std::tuple<int, std::int64_t, std::int64_t, bool>> all;
  for (std::int64_t a = 0; a < static_cast<std::int64_t>(x.links.size()); ++a) {
    for (int side = 0; side < 2; ++side) {
      auto& nb = side ? x.links[a].next : x.links[a].pre;
      auto& fl = side ? x.links[a].nextdir : x.links[a].predir;
      for (std::size_t j = 0; j < nb.size(); ++j) {
        std::int64_t b = nb[j];
        bool flag = fl[j];
        ++f.links;
        if (!flag) ++f.falselinks;
        if (b < 0 || b >= n || a >= n) {
          r.fail("link outside the contigs") << "contig " << a << " neighbour " << b;
          continue;
        }
        if (!all.emplace(side, a, b, flag).second)
          r.fail("(neighbour, flag) twice on one side") << "contig " << a << " side " << side << " " << b;
        if (a == b && !flag) r.fail("self link with flag false") << "contig " << a << " side " << side;
        const std::string& sa = x.contigs[a];
        std::string sb = flag ? x.contigs[b] : reverseof(x.contigs[b], mode);
        if (sa.size() + 1 < k || sb.size() + 1 < k) continue;
        bool ok = side ? sa.substr(sa.size() - (k - 1)) == sb.substr(0, k - 1)
                       : sa.substr(0, k - 1) == sb.substr(sb.size() - (k - 1));
        if (!ok)
          r.fail("linked ends do not overlap by k_mer - 1")
              << "contig " << a << (side ? " next " : " pre ") << b << (flag ? " true" : " false");
      }
    }
  }
  for (auto& [side, a, b, flag] : all) {
    // next (b,true) <-> b pre (a,true); next (b,false) <-> b next (a,false);
    // pre (b,false) <-> b pre (a,false).
    int otherside = flag ? 1 - side : side;
    if (!all.count({otherside, b, a, flag}))
      r.fail("link without its reciprocal")
          << "contig " << a << (side ? " next " : " pre ") << b << (flag ? " true" : " false");
  }
  r.flush();
  return f;
}

// A read set made from a random genome: pairs from fragments of either strand,
// substitution errors at a fixed rate; mates adjacent. Colour space reverses
// without complementing.
struct simulation {
  std::string genome;
  std::vector<std::string> reads;
};

// With `repeats`, the genome also holds a 150-letter repeat and a 150-letter
// inverted repeat (it must then be at least 4000 letters long).
inline simulation simulate(std::uint32_t seed, std::size_t genomelength, std::size_t readlength,
                           std::size_t pairs, double errorrate, complementmode mode,
                           bool repeats = false, std::size_t insert = 300) {
  std::mt19937_64 rng(seed);
  const char* letters = "ACGT";
  simulation s;
  s.genome.resize(genomelength);
  for (char& c : s.genome) c = letters[rng() % 4];
  if (repeats) {
    s.genome.replace(2000, 150, s.genome.substr(100, 150));
    s.genome.replace(3000, 150, reverseof(s.genome.substr(500, 150), mode));
  }
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto mutate = [&](std::string read) {
    for (char& c : read)
      if (unit(rng) < errorrate) c = letters[(std::string("ACGT").find(c) + 1 + rng() % 3) % 4];
    return read;
  };
  for (std::size_t p = 0; p < pairs; ++p) {
    std::size_t size = insert - 30 + rng() % 61;
    if (size > genomelength) size = genomelength;
    if (size < readlength) size = readlength;
    std::size_t start = rng() % (genomelength - size + 1);
    std::string left = s.genome.substr(start, readlength);
    std::string right = reverseof(s.genome.substr(start + size - readlength, readlength), mode);
    if (rng() % 2) std::swap(left, right);
    s.reads.push_back(mutate(left));
    s.reads.push_back(mutate(right));
  }
  return s;
}

// A scratch directory with the five exchange file names.
class exchangedir {
 public:
  explicit exchangedir(const std::string& tag) {
    dir = fs::temp_directory_path() / ("dozerur-properties-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 1; i <= 5; ++i)
      files[i] = (dir / ("systemfilec" + std::to_string(i) + "-sig")).string();
  }
  ~exchangedir() { fs::remove_all(dir); }

  void writereads(const std::vector<std::string>& reads) const {
    std::string s;
    for (auto& r : reads) s += r + "\n";
    spit(files[1], s);
  }

  struct params {
    std::int64_t k = 40, p = 1;
    dozerur::optint i;
    double sp = 0.3, ie = 0.013333333333333345;
    complementmode mode = complementmode::base;
  };

  exchange run(const params& pr) const {
    dozerur::preprocessingcontigc(pr.k, pr.p, pr.i, pr.sp, pr.ie, files[1], files[2], files[3], files[4],
                                  files[5], pr.mode);
    return parse(files);
  }

  fs::path dir;
  std::string files[6];
};

}  // namespace propertycheck
