/*
 * Runs one file-based exchange with the companion library. exchange checks the folders, writes the
 * target and query sequences, deletes old result files and calls the library through a logged
 * wrapper. It then reads and checks every result list before giving each query its slice of hits.
 * The six public functions are thin wrappers that choose the six-file or five-file form and pass
 * the operation on. Every check ends in Error, and no query is changed until all results have
 * passed.
 */
#include "mapping/mappingexchange.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "control/errors.h"
#include "control/parameters.h"
#include "control/texts.h"
#include "graph/exchangefiles.h"
#include "graph/exchangelists.h"

namespace lumoro {

namespace {

// What sets the two forms apart.
struct exchangeform {
  // files also decides which lists readhits reads: in the five-file form files[4] is the bound
  // list, not an orientation list.
  int files;  // 6: hits carry an offset and an orientation; 5: one value
  std::string_view startlabel;
  std::string_view endlabel;
};
constexpr exchangeform sixfiles{6, "start kp graph", "end kp graph"};
constexpr exchangeform fivefiles{5, "start kp graphtrans", "end kp graphtrans"};

// An `outname` with a directory part puts each file into a folder of its
// own ("systemfilec1runs" for runs/a); name the missing one rather than
// failing on some later write or leaving the library to fail.
void checkfolders(const std::vector<std::string>& files) {
  for (const auto& f : files) {
    const std::filesystem::path folder = std::filesystem::path(f).parent_path();
    // A bare file name has an empty parent and goes into the working directory, so there is
    // nothing to check.
    if (folder.empty()) continue;
    std::error_code ec;
    // ec absorbs filesystem errors, so a folder that cannot be inspected is not treated as a
    // folder, and exists then chooses the message.
    if (std::filesystem::is_directory(folder, ec)) continue;
    throw Error("cannot make exchange file " + shown(f) + ": its folder " +
                shown(folder.string()) +
                (std::filesystem::exists(folder, ec) ? " is not a folder" : " does not exist"));
  }
}

std::string_view querytext(const snode* q, std::size_t j) {
  // An snode's text is optional; a query without one stops the exchange before the library is
  // called, and the error names its index j.
  if (!q->sequence) throw Error("mapping query " + std::to_string(j) + " has no sequence");
  return *q->sequence;
}
// A node always carries its text, so the index is not needed here.
std::string_view querytext(const node* q, std::size_t) { return q->sequence; }

template <class Record>
void writesequences(const std::string& path, const std::vector<Record*>& records) {
  linefile file;
  file.open(path, true);
  for (std::size_t j = 0; j < records.size(); ++j) file.add(querytext(records[j], j));
  file.close();
}

void writetargets(const std::string& path, const std::vector<contig*>& targets) {
  linefile file;
  file.open(path, true);
  for (const contig* c : targets) file.add(c->sequence);
  file.close();
}

// A result file left by an earlier exchange must not pass for this one's.
void removestale(const std::string& path) {
  // ENOENT means there is no earlier file, which is the state wanted; any other failure would
  // leave a stale file that could be read as new, so it stops here.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    throw Error("cannot remove the earlier result file " + shown(path) + ": " +
                std::strerror(errno));
}

// The default limit is the largest size_t, which sets no cap; readbounds passes queries + 2 so it
// can tell an overlong list from a correct one.
std::vector<numbered> readresult(const std::string& path,
                                 std::size_t limit = static_cast<std::size_t>(-1)) {
  if (!isregularfile(path))
    throw Error("the companion library wrote no result file " + shown(path));
  return readnumbers(path, limit);
}

void checkcount(const std::vector<numbered>& items, std::size_t hits, const std::string& path,
                const std::string& what) {
  // Only too few entries fail; since the list was read with a cap of hits, it cannot hold more.
  if (items.size() < hits)
    throw Error(malformed(path, lastline(items),
                          "the " + what + " list holds " + std::to_string(items.size()) +
                              " entries for " + std::to_string(hits) + " hits"));
}

// The hits of files 3 to 5 (six-file form) or 3 and 4 (five-file form).
std::vector<maphit> readhits(const exchangeform& form, const std::vector<std::string>& files,
                             const std::vector<contig*>& targets) {
  // File 3 sets the hit count n; the offset and orientation lists are read up to n entries and
  // must reach n.
  const auto index = readresult(files[2]);
  const std::size_t n = index.size();
  const auto offsets = readresult(files[3], n);
  checkcount(offsets, n, files[3], form.files == 6 ? "offset" : "value");
  std::vector<numbered> orientations;
  if (form.files == 6) {
    orientations = readresult(files[4], n);
    checkcount(orientations, n, files[4], "orientation");
  }
  std::vector<maphit> pool;
  pool.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t t = index[i].value;
    // t is a 0-based index into targets: with 4 targets, both 4 and -1 are rejected.
    if (t < 0 || t >= static_cast<std::int64_t>(targets.size()))
      throw Error(malformed(files[2], index[i].line,
                            "hit " + std::to_string(i) + " names target " + std::to_string(t) +
                                ", outside the " + std::to_string(targets.size()) + " targets"));
    maphit h;
    h.target = targets[static_cast<std::size_t>(t)];
    h.offset = offsets[i].value;
    // In the five-file form, offset carries the library's value and orientation keeps the maphit
    // default.
    if (form.files == 6) {
      const std::int64_t o = orientations[i].value;
      if (o != 0 && o != 1)
        throw Error(malformed(files[4], orientations[i].line,
                              "hit " + std::to_string(i) + " has orientation " +
                                  std::to_string(o) + ", not 1 or 0"));
      h.orientation = o == 1;
    }
    pool.push_back(h);
  }
  return pool;
}

// The bounds of the queries' ranges: exactly one more than there are
// queries, none negative or past the hits. A short list would leave the
// queries beyond it with whatever they held before.
std::vector<numbered> readbounds(const std::string& path, std::size_t queries,
                                 std::size_t hits) {
  // Reading one entry past the expected queries + 1 is enough to report an overlong list without
  // reading all of it.
  const auto bounds = readresult(path, queries + 2);
  // For example, 3 queries need exactly 4 bounds.
  if (bounds.size() != queries + 1)
    throw Error(malformed(path, lastline(bounds),
                          "the range list holds " +
                              (bounds.size() > queries + 1 ? "more than " + std::to_string(queries + 1)
                                                           : std::to_string(bounds.size())) +
                              " entries for " + std::to_string(queries) + " queries (" +
                              std::to_string(queries + 1) + " expected)"));
  // Each bound must lie within 0 to hits so that the slices below stay inside pool; the bounds are
  // not required to ascend.
  for (std::size_t j = 0; j < bounds.size(); ++j)
    if (bounds[j].value < 0 || bounds[j].value > static_cast<std::int64_t>(hits))
      throw Error(malformed(path, bounds[j].line,
                            "range bound " + std::to_string(j) + " (" +
                                std::to_string(bounds[j].value) + ") lies outside the " +
                                std::to_string(hits) + " hits"));
  return bounds;
}

template <class Query>
const std::vector<Query*>& exchange(const exchangeform& form, const std::vector<contig*>& targets,
                                    const std::vector<Query*>& queries,
                                    const std::function<void(const std::vector<std::string>&)>& call) {
  const auto files = workingfiles(form.files);
  // The folder check comes before any write, so an unusable outname leaves no files behind.
  checkfolders(files);
  writetargets(files[0], targets);
  writesequences(files[1], queries);
  // Indexes 2 and up are result files; indexes 0 and 1 were just written and are kept.
  for (int n = 2; n < form.files; ++n) removestale(files[static_cast<std::size_t>(n)]);
  // The log names the target file and the result files, but not the query file.
  std::vector<std::string> logged{files[0]};
  logged.insert(logged.end(), files.begin() + 2, files.end());
  calllogged(form.startlabel, form.endlabel, logged, [&] { call(files); });

  // Both hits and bounds are fully checked here, before the loop below changes any query.
  const std::vector<maphit> pool = readhits(form, files, targets);
  const auto bounds = readbounds(files.back(), queries.size(), pool.size());
  for (std::size_t j = 0; j < queries.size(); ++j) {
    const auto from = static_cast<std::ptrdiff_t>(bounds[j].value);
    const auto to = static_cast<std::ptrdiff_t>(bounds[j + 1].value);
    // For example, bounds 0,2,2,5 give query 0 hits 0 and 1, query 1 no hits, and query 2 hits 2
    // to 4; a falling pair such as 3,1 also gives an empty tuple.
    if (to > from)
      queries[j]->contiginfo = std::vector<maphit>(pool.begin() + from, pool.begin() + to);
    else
      queries[j]->contiginfo = std::vector<maphit>{};
  }
  // The same vector that was passed in is returned; only its records' contiginfo has changed.
  return queries;
}

template <class Query>
const std::vector<Query*>& sixfileexchange(const std::vector<contig*>& contigpool,
                                           const std::vector<Query*>& nodepool,
                                           const mapoperation& operation) {
  return exchange(sixfiles, contigpool, nodepool, [&](const std::vector<std::string>& f) {
    // params() is read inside the callback, so the k_mer, p_mer and i_mer in force when the
    // library is called are used.
    const Parameters& p = params();
    // f[0] to f[5] are files 1 to 6 in order; only the six-file form also passes the complement
    // mode.
    operation(p.k_mer, p.p_mer, optionalint(p.i_mer), f[0], f[1], f[2], f[3], f[4], f[5],
              currentmode());
  });
}

template <class Query>
const std::vector<Query*>& fivefileexchange(const std::vector<contig*>& contigpool,
                                            const std::vector<Query*>& nodepool,
                                            const transoperation& operation) {
  return exchange(fivefiles, contigpool, nodepool, [&](const std::vector<std::string>& f) {
    const Parameters& p = params();
    operation(p.k_mer, p.p_mer, optionalint(p.i_mer), f[0], f[1], f[2], f[3], f[4]);
  });
}

}  // namespace

// The map and align wrappers differ only in the default operation their declarations give; both
// use the same six-file exchange.
const std::vector<snode*>& mapdozerurpc(const std::vector<contig*>& contigpool,
                                        const std::vector<snode*>& nodepool,
                                        const mapoperation& operation) {
  return sixfileexchange(contigpool, nodepool, operation);
}

const std::vector<snode*>& aligndozerurpc(const std::vector<contig*>& contigpool,
                                          const std::vector<snode*>& nodepool,
                                          const mapoperation& operation) {
  return sixfileexchange(contigpool, nodepool, operation);
}

// The strand-specific wrappers accept node or snode queries, and each instantiates
// fivefileexchange for its query type.
const std::vector<node*>& mapdozerurtranspc(const std::vector<contig*>& contigpool,
                                            const std::vector<node*>& nodepool,
                                            const transoperation& operation) {
  return fivefileexchange(contigpool, nodepool, operation);
}

const std::vector<node*>& aligndozerurtranspc(const std::vector<contig*>& contigpool,
                                              const std::vector<node*>& nodepool,
                                              const transoperation& operation) {
  return fivefileexchange(contigpool, nodepool, operation);
}

const std::vector<snode*>& mapdozerurtranspc(const std::vector<contig*>& contigpool,
                                             const std::vector<snode*>& nodepool,
                                             const transoperation& operation) {
  return fivefileexchange(contigpool, nodepool, operation);
}

const std::vector<snode*>& aligndozerurtranspc(const std::vector<contig*>& contigpool,
                                               const std::vector<snode*>& nodepool,
                                               const transoperation& operation) {
  return fivefileexchange(contigpool, nodepool, operation);
}

}  // namespace lumoro
