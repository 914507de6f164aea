// The mapping and alignment operations through their files: every hit
// against a brute-force mapper on random targets and queries (small
// alphabets so that hits are frequent, planted mutated copies on both
// strands), the file formats on a hand-made case, and what a failing call
// leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "bruteforce.h"
#include "dozerur/dozerur.h"
#include "properties_check.h"

namespace {

namespace fs = std::filesystem;
using dozerur::complementmode;
using dozerurtest::maphit;
using propertycheck::numberlist;
using propertycheck::slurp;
using propertycheck::spit;

// The other strand as the operations take it: letters reversed, A, C, G, T of
// either case complemented (base space) or kept (colour space), every other
// letter kept as it is.
std::string partnerof(const std::string& s, complementmode mode) {
  std::string r(s.rbegin(), s.rend());
  for (char& c : r) {
    const int code = dozerurtest::lettercode(c);
    if (code < 4) c = (mode == complementmode::base ? "TGCA" : "ACGT")[code];
  }
  return r;
}

// A directory of its own per test, removed with the object.
struct workdir {
  fs::path dir;
  workdir() {
    dir = fs::temp_directory_path() /
          ("dozerur-map-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~workdir() { fs::remove_all(dir); }
  std::string at(const std::string& name) const { return (dir / name).string(); }
  std::set<std::string> listing() const { return propertycheck::listing(dir); }
};

std::string lines(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

enum class operation { map, align, maptrans, aligntrans };

struct call {
  operation op;
  std::int64_t k, p;
  dozerur::optint i;
  complementmode mode = complementmode::base;
};

bool stranded(operation op) { return op == operation::maptrans || op == operation::aligntrans; }
bool edits(operation op) { return op == operation::align || op == operation::aligntrans; }

// Files f1 to f6 (f1 to f5 when strand-specific) in dir.
std::vector<std::string> filesof(const workdir& w, operation op) {
  std::vector<std::string> f;
  for (int n = 1; n <= (stranded(op) ? 5 : 6); ++n) f.push_back(w.at("f" + std::to_string(n)));
  return f;
}

void run(const call& c, const std::vector<std::string>& f) {
  switch (c.op) {
    case operation::map:
      dozerur::mapdozerurc(c.k, c.p, c.i, f[0], f[1], f[2], f[3], f[4], f[5], c.mode);
      break;
    case operation::align:
      dozerur::aligndozerurc(c.k, c.p, c.i, f[0], f[1], f[2], f[3], f[4], f[5], c.mode);
      break;
    case operation::maptrans:
      dozerur::mapdozerurtransc(c.k, c.p, c.i, f[0], f[1], f[2], f[3], f[4]);
      break;
    case operation::aligntrans:
      dozerur::aligndozerurtransc(c.k, c.p, c.i, f[0], f[1], f[2], f[3], f[4]);
      break;
  }
}

// Runs the operation on the lists and reads the hits back, query by query,
// checking the layout of the result files on the way.
std::vector<std::vector<maphit>> mapfiles(const workdir& w, const call& c, const std::vector<std::string>& targets,
                                          const std::vector<std::string>& queries) {
  const std::vector<std::string> f = filesof(w, c.op);
  spit(f[0], lines(targets));
  spit(f[1], lines(queries));
  run(c, f);
  const auto index = numberlist(slurp(f[2]), "target indexes");
  const auto offset = numberlist(slurp(f[3]), "offsets");
  const auto orientation = stranded(c.op) ? std::vector<std::int64_t>(index.size(), 1)
                                           : numberlist(slurp(f[4]), "orientations");
  const auto firsts = numberlist(slurp(f.back()), "first hits");
  std::vector<std::vector<maphit>> hits(queries.size());
  EXPECT_EQ(offset.size(), index.size());
  EXPECT_EQ(orientation.size(), index.size());
  EXPECT_EQ(firsts.size(), queries.size() + 1);
  if (offset.size() != index.size() || orientation.size() != index.size() || firsts.size() != queries.size() + 1)
    return hits;
  EXPECT_EQ(firsts.front(), 0);
  EXPECT_EQ(firsts.back(), static_cast<std::int64_t>(index.size()));
  for (std::size_t q = 0; q < queries.size(); ++q) {
    EXPECT_LE(firsts[q], firsts[q + 1]);
    for (std::int64_t h = firsts[q]; h < firsts[q + 1] && h < static_cast<std::int64_t>(index.size()); ++h)
      hits[q].push_back({index[h], offset[h], orientation[h]});
  }
  return hits;
}

std::string randomtext(std::mt19937& rng, std::size_t n, const std::string& alphabet) {
  std::string s(n, 'A');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

// A copy of a stretch of the targets with up to `changes` substitutions (or,
// with indels, insertions and deletions too), on either strand; sometimes a
// random text, sometimes of another length than k.
std::string plant(std::mt19937& rng, const std::vector<std::string>& targets, std::size_t k, int changes,
                  bool indels, complementmode mode, const std::string& alphabet) {
  std::size_t len = k;
  if (rng() % 8 == 0) len = rng() % (k + 4);
  const std::string& t = targets[rng() % targets.size()];
  if (rng() % 6 == 0 || t.size() < len) return randomtext(rng, len, alphabet);
  std::string s = t.substr(rng() % (t.size() - len + 1), len);
  const int n = static_cast<int>(rng() % (changes + 1));
  for (int c = 0; c < n && !s.empty(); ++c) {
    const std::size_t at = rng() % s.size();
    const unsigned kind = indels ? rng() % 3 : 0;
    if (kind == 0) s[at] = alphabet[rng() % alphabet.size()];
    if (kind == 1) s.erase(at, 1);
    if (kind == 2) s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), alphabet[rng() % alphabet.size()]);
  }
  return rng() % 2 ? partnerof(s, mode) : s;
}

// Every operation, on random targets and queries, gives exactly the hits of
// the brute-force mapper: all of them (none missed by the seeds, both
// orientations), none beyond the budget, offsets inside the targets, in the
// documented order; and the same bytes on a second run.
TEST(MappingOperations, HitsAreExactlyThoseOfTheBruteForceMapper) {
  workdir w;
  std::mt19937 rng(18);
  const std::vector<std::string> alphabets = {"AC", "ACGT", "ACGT", "ACGTN", "ACgtT", "AAAACN"};
  std::int64_t compared = 0, orient[2] = {0, 0};
  for (int round = 0; round < 160; ++round) {
    const operation op = static_cast<operation>(round % 4);
    const std::string& alphabet = alphabets[rng() % alphabets.size()];
    call c{op, 4 + static_cast<std::int64_t>(rng() % 10), static_cast<std::int64_t>(rng() % 4), std::nullopt};
    const unsigned ichoice = rng() % 4;
    if (ichoice == 1) c.i = 1 + static_cast<std::int64_t>(rng() % 3);
    if (ichoice == 2) c.i = 100;
    if (!stranded(op) && rng() % 4 == 0) c.mode = complementmode::colour;
    std::vector<std::string> targets;
    const std::size_t ntargets = 1 + rng() % 4;
    for (std::size_t t = 0; t < ntargets; ++t)
      targets.push_back(randomtext(rng, rng() % 5 == 0 ? rng() % 4 : 10 + rng() % 40, alphabet));
    std::vector<std::string> queries;
    const std::size_t nqueries = rng() % 24;
    for (std::size_t q = 0; q < nqueries; ++q)
      queries.push_back(plant(rng, targets, static_cast<std::size_t>(c.k), static_cast<int>(c.p) + 1, edits(op),
                              c.mode, alphabet));
    const auto got = mapfiles(w, c, targets, queries);
    std::string first[4];
    for (int n = 2; n < (stranded(op) ? 5 : 6); ++n) first[n - 2] = slurp(filesof(w, op)[n]);
    for (std::size_t q = 0; q < queries.size(); ++q) {
      const std::string partner = stranded(op) ? "" : partnerof(queries[q], c.mode);
      const auto want = dozerurtest::placeall(targets, queries[q], partner, c.p, edits(op));
      ASSERT_EQ(got[q], want) << "round " << round << " query " << q << " '" << queries[q] << "' k " << c.k
                              << " p " << c.p << " i " << (c.i ? *c.i : -1);
      for (const maphit& h : got[q]) {
        ++orient[h.orientation];
        ASSERT_LT(h.offset, static_cast<std::int64_t>(targets[h.target].size()));
      }
      ++compared;
    }
    // Same inputs, same bytes.
    mapfiles(w, c, targets, queries);
    for (int n = 2; n < (stranded(op) ? 5 : 6); ++n)
      EXPECT_EQ(slurp(filesof(w, op)[n]), first[n - 2]) << "round " << round << " file " << n + 1;
  }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(orient[0], 100);
  EXPECT_GT(orient[1], 100);
}

// Long random targets with planted copies: the seed index is what finds them
// here (a few thousand target letters, buckets of many positions).
TEST(MappingOperations, PlantedCopiesInLongTargetsAreAllFound) {
  workdir w;
  std::mt19937 rng(1818);
  for (int round = 0; round < 6; ++round) {
    const operation op = static_cast<operation>(round % 4);
    call c{op, 20 + static_cast<std::int64_t>(rng() % 20), 1 + static_cast<std::int64_t>(rng() % 3), std::nullopt};
    std::vector<std::string> targets;
    for (int t = 0; t < 3; ++t) targets.push_back(randomtext(rng, 1000, "ACGT"));
    // A repeat shared by two targets.
    const std::string repeat = randomtext(rng, 60, "ACGT");
    targets[0].replace(100, 60, repeat);
    targets[2].replace(800, 60, repeat);
    std::vector<std::string> queries;
    for (int q = 0; q < (edits(op) ? 40 : 150); ++q)
      queries.push_back(plant(rng, targets, static_cast<std::size_t>(c.k), static_cast<int>(c.p) + 1, edits(op),
                              c.mode, "ACGT"));
    queries.push_back(repeat.substr(10, static_cast<std::size_t>(c.k)));
    const auto got = mapfiles(w, c, targets, queries);
    for (std::size_t q = 0; q < queries.size(); ++q) {
      const std::string partner = stranded(op) ? "" : partnerof(queries[q], c.mode);
      ASSERT_EQ(got[q], dozerurtest::placeall(targets, queries[q], partner, c.p, edits(op)))
          << "round " << round << " query " << q;
    }
    EXPECT_GE(got.back().size(), 2u);
  }
}

// The files of a hand-made case, byte for byte: the query itself before its
// partner at one offset, a palindrome hit on both strands, a query without
// hits, and the strand-specific forms with one file fewer.
TEST(MappingOperations, FilesHoldNumbersEachFollowedByAComma) {
  workdir w;
  const std::vector<std::string> targets = {"ACGTACGT", "TTGCA"};
  const std::vector<std::string> queries = {"CGTA", "GGGG", "TGCA"};
  const std::vector<std::string> f = filesof(w, operation::map);
  spit(f[0], lines(targets));
  spit(f[1], lines(queries));
  dozerur::mapdozerurc(4, 0, std::nullopt, f[0], f[1], f[2], f[3], f[4], f[5]);
  EXPECT_EQ(slurp(f[2]), "0,0,1,1,");
  EXPECT_EQ(slurp(f[3]), "1,3,1,1,");
  EXPECT_EQ(slurp(f[4]), "1,0,1,0,");
  EXPECT_EQ(slurp(f[5]), "0,2,2,4,");
  dozerur::mapdozerurtransc(4, 0, std::nullopt, f[0], f[1], f[2], f[3], f[4]);
  EXPECT_EQ(slurp(f[2]), "0,1,");
  EXPECT_EQ(slurp(f[3]), "1,1,");
  EXPECT_EQ(slurp(f[4]), "0,1,1,2,");
  // One deleted letter: CGTACG aligns with one edit at offset 1 of the first
  // target (the query lacks the T), and nowhere else.
  spit(f[1], "CGACG\n");
  dozerur::aligndozerurtransc(5, 1, std::nullopt, f[0], f[1], f[2], f[3], f[4]);
  EXPECT_EQ(slurp(f[2]), "0,");
  EXPECT_EQ(slurp(f[3]), "1,");
  EXPECT_EQ(slurp(f[4]), "0,1,");
  // No targets and no queries: empty hit files and a single 0.
  spit(f[0], "");
  spit(f[1], "");
  dozerur::aligndozerurc(4, 1, std::nullopt, f[0], f[1], f[2], f[3], f[4], f[5]);
  EXPECT_EQ(slurp(f[2]), "");
  EXPECT_EQ(slurp(f[5]), "0,");
  // Every line is a query, an empty one too (it has no hits); a last line
  // without its line end counts.
  spit(f[0], "AAAA\n\nCCCC");
  spit(f[1], "\nCCCC");
  dozerur::mapdozerurc(4, 0, std::nullopt, f[0], f[1], f[2], f[3], f[4], f[5]);
  EXPECT_EQ(slurp(f[2]), "2,");
  EXPECT_EQ(slurp(f[5]), "0,0,1,");
  // Renamed into place: nothing but the six files is left.
  EXPECT_EQ(w.listing(), (std::set<std::string>{"f1", "f2", "f3", "f4", "f5", "f6"}));
}

// A call that cannot finish throws and leaves the earlier results as they
// were, with no temporary file behind: unreadable inputs (before and after
// the outputs are begun), numbers out of range, outputs that clash.
TEST(MappingOperations, AFailedCallLeavesNoNewOutput) {
  workdir w;
  const std::vector<std::string> f = filesof(w, operation::map);
  spit(f[0], "ACGTACGT\n");
  spit(f[1], "ACGT\n");
  dozerur::mapdozerurc(4, 0, std::nullopt, f[0], f[1], f[2], f[3], f[4], f[5]);
  const std::string before[4] = {slurp(f[2]), slurp(f[3]), slurp(f[4]), slurp(f[5])};
  ASSERT_EQ(before[3], "0,4,");
  const auto names = w.listing();
  struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"targets missing", [&] { dozerur::mapdozerurc(4, 0, std::nullopt, w.at("none"), f[1], f[2], f[3], f[4], f[5]); }},
      {"queries missing", [&] { dozerur::aligndozerurc(4, 0, std::nullopt, f[0], w.at("none"), f[2], f[3], f[4], f[5]); }},
      {"queries a directory", [&] { dozerur::mapdozerurc(4, 0, std::nullopt, f[0], w.dir.string(), f[2], f[3], f[4], f[5]); }},
      {"k_mer 0", [&] { dozerur::mapdozerurc(0, 0, std::nullopt, f[0], f[1], f[2], f[3], f[4], f[5]); }},
      {"k_mer too large", [&] { dozerur::mapdozerurtransc(257, 0, std::nullopt, f[0], f[1], f[2], f[3], f[4]); }},
      {"p_mer negative", [&] { dozerur::aligndozerurtransc(4, -1, std::nullopt, f[0], f[1], f[2], f[3], f[4]); }},
      {"i_mer 0", [&] { dozerur::mapdozerurc(4, 0, 0, f[0], f[1], f[2], f[3], f[4], f[5]); }},
      {"offsets over the targets", [&] { dozerur::mapdozerurc(4, 0, std::nullopt, f[0], f[1], f[2], f[0], f[4], f[5]); }},
      {"two outputs alike", [&] { dozerur::mapdozerurtransc(4, 0, std::nullopt, f[0], f[1], f[2], f[3], f[2]); }},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.run(), dozerur::failure) << c.what;
    EXPECT_EQ(w.listing(), names) << c.what;
    for (int n = 0; n < 4; ++n) EXPECT_EQ(slurp(f[n + 2]), before[n]) << c.what << " file " << n + 3;
    EXPECT_EQ(slurp(f[0]), "ACGTACGT\n") << c.what;
  }
  try {
    dozerur::mapdozerurc(4, 0, std::nullopt, w.at("none"), f[1], f[2], f[3], f[4], f[5]);
  } catch (const dozerur::failure& e) {
    EXPECT_NE(std::string(e.what()).find(w.at("none")), std::string::npos) << e.what();
  }
}

}  // namespace
