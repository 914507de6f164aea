#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "control/errors.h"
#include "graph/exchangefiles.h"
#include "graph/exchangelists.h"
#include "graphtesting.h"

namespace lumoro {
namespace {

using testing::GraphTest;
using testing::readfile;
using testing::writefile;

class ExchangeLists : public GraphTest {};

std::vector<std::string> pieces(const std::string& file, char sep) {
  piecereader r(file, sep);
  std::vector<std::string> got;
  std::string_view p;
  while (r.next(p)) got.emplace_back(p);
  return got;
}

// Every item is written with its separator: a rest without one is what is
// left of a cut file, an error naming the file, the line and the item.
TEST_F(ExchangeLists, ListsKeepItemsAsTheyStandAndRefuseACutRest) {
  struct Case {
    std::string text;
    char separator;
    std::vector<std::string> items;
    std::string error;  // empty when the file is read
  } cases[] = {
      {"", '\n', {}, ""},
      {"\n", '\n', {""}, ""},
      {"ACGT\nTTG\n", '\n', {"ACGT", "TTG"}, ""},
      {" A\r\n\tC \n", '\n', {" A\r", "\tC "}, ""},  // nothing is stripped
      {"1,2,\n3 ,\n 40,\n \t", ',', {"1", "2", "\n3 ", "\n 40"}, ""},  // blanks are no item
      {"ACGT\nTTG", '\n', {"ACGT"},
       ", line 2: the file ends inside item 2 (\"TTG\"), before its line end: the file was cut "
       "short"},
      {"ACGT\n\r", '\n', {"ACGT"},
       ", line 2: the file ends inside item 2 (\"\\r\"), before its line end: the file was cut "
       "short"},
      {"1,2,\n3 ,\n\n 4\x9b", ',', {"1", "2", "\n3 "},
       ", line 4: the file ends inside item 4 (\"4\\x9b\"), before its \",\": the file was cut "
       "short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    writefile(path("f"), c.text);
    piecereader r(path("f"), c.separator);
    std::vector<std::string> got;
    std::string_view p;
    try {
      while (r.next(p)) got.emplace_back(p);
      EXPECT_EQ(c.error, "");
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "malformed exchange file " + path("f") + c.error);
    }
    EXPECT_EQ(got, c.items);
  }
}

TEST_F(ExchangeLists, PiecesLongerThanTheReadChunkComeOutWhole) {
  std::string longline(3'000'000, 'A');
  writefile(path("f"), "AC\n" + longline + "\nG\n");
  auto got = pieces(path("f"), '\n');
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1], longline);
  EXPECT_EQ(got[2], "G");
}

TEST_F(ExchangeLists, NumberItems) {
  struct Case {
    const char* piece;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"12", 12},   {" 7\n", 7},      {"\n\t-3 ", -3},  {"+4", 4},
      {"", {}},     {"  ", {}},       {"1 2", {}},      {"0x10", {}},
      {"1.0", {}},  {"-", {}},        {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", {}},    {"-9223372036854775808", INT64_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(parselistint(c.piece), c.value) << '"' << c.piece << '"';
}

TEST_F(ExchangeLists, NumberListSplitsAtCommas) {
  writefile(path("n"), "1,2,\n3 ,\n 40,\n");
  numberlistreader r(path("n"));
  std::vector<std::int64_t> got;
  std::int64_t v;
  while (r.next(v)) got.push_back(v);
  EXPECT_EQ(got, (std::vector<std::int64_t>{1, 2, 3, 40}));
}

TEST_F(ExchangeLists, MalformedNumberNamesFileLineAndItem) {
  writefile(path("n"), "1,2,\n3,\nx4,5,");
  numberlistreader r(path("n"));
  std::int64_t v;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.next(v));
  try {
    r.next(v);
    FAIL() << "no error";
  } catch (const Error& e) {
    std::string what = e.what();
    EXPECT_NE(what.find(path("n")), std::string::npos) << what;
    EXPECT_NE(what.find("line 3"), std::string::npos) << what;
    EXPECT_NE(what.find("item 4"), std::string::npos) << what;
  }
}

TEST_F(ExchangeLists, MissingFileNamesIt) {
  try {
    piecereader r(path("absent"), ',');
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path("absent")), std::string::npos);
  }
}

class ExchangeNames : public GraphTest {};

TEST_F(ExchangeNames, RunSignature) {
  params().infile1 = "data/r1.fa";
  params().infile2 = "data/r2.fa";
  EXPECT_EQ(runsignature(), "-40-1-0.3-0.0133333333333-r1.fa-r2.fa-1000000000000000-0");

  params().splitparameter = 1;  // -sp 1 stays an integer
  EXPECT_EQ(runsignature(), "-40-1-1-0.0133333333333-r1.fa-r2.fa-1000000000000000-0");
  params().splitparameter = 1.0;  // -sp 1.0 is a real
  EXPECT_EQ(runsignature(), "-40-1-1.0-0.0133333333333-r1.fa-r2.fa-1000000000000000-0");

  params().infile1 = ValueList{"a/x.fa", "b/y.fa"};
  params().infile2 = Value();
  params().idealerrorfraction = 0;
  params().k_mer = 31;
  EXPECT_EQ(runsignature(), "-31-1-1.0-0-x.fa+y.fa-None-1000000000000000-0");
}

// Names within the limit stay as they are; longer ones keep their start and
// end in a hash of the whole last part, the same every time and different
// between signatures, with room left for a temporary name.
TEST_F(ExchangeNames, NamesPastTheFileSystemLimitEndInAHash) {
  const std::string sig = "-40-1-0.3-0.0133333333333-r1.fa-r2.fa-1000000000000000-0";
  EXPECT_EQ(exchangenames("data/", sig, 2),
            (std::vector<std::string>{"data/systemfilec1" + sig, "data/systemfilec2" + sig}));
  // Exactly at the limit: kept.
  const std::string edge = "-" + std::string(longestexchangename - 13, 'x');
  EXPECT_EQ(exchangenames("", edge, 1).front(), "systemfilec1" + edge);

  const std::string lane = "SAMPLE_ISOLATE_2023_S12_L00";
  std::string tags;
  for (int i = 1; i <= 3; ++i) tags += (i > 1 ? "+" : "") + lane + std::to_string(i) + "_R1_001.fastq";
  const std::string longsig = "-40-1-0.3-0.0133333333333-" + tags + "-" +
                              std::string(tags).replace(tags.find("R1"), 2, "R2") +
                              "-1000000000000000-0";
  const auto names = exchangenames("my data/", longsig, 6);
  const auto again = exchangenames("my data/", longsig, 6);
  EXPECT_EQ(names, again);
  std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const std::string& n = names[static_cast<std::size_t>(i)];
    const std::string last = n.substr(std::string("my data/").size());
    EXPECT_EQ(last.size(), longestexchangename) << n;
    EXPECT_EQ(n.rfind("my data/systemfilec" + std::to_string(i + 1) + "-40-1-0.3-", 0), 0u) << n;
    EXPECT_EQ(last[last.size() - 17], '-');
    EXPECT_EQ(last.find_first_not_of("0123456789abcdef", last.size() - 16), std::string::npos);
  }
  // Signatures that differ only past the kept part give other names.
  std::string other = longsig;
  other[other.size() - 3] = '1';
  EXPECT_NE(exchangenames("my data/", other, 1).front(), names.front());
  // The kept part ends on a whole UTF-8 character.
  const std::string wide = "-" + std::string(300, 'x');
  for (std::size_t at = 220; at < 240; ++at) {
    std::string utf = wide;
    utf.replace(at, 2, "\xc3\xa9");
    const std::string n = exchangenames("", utf, 1).front();
    const std::string kept = n.substr(0, n.size() - 17);
    EXPECT_NE(static_cast<unsigned char>(kept.back()), 0xc3) << at;
  }
}

// The lock of a reads file: a file made by create() is locked from its
// first moment, a lock held elsewhere is busy, and a lock taken on a file
// that was replaced meanwhile is no lock on the set.
TEST_F(ExchangeNames, LockOfTheReadsFile) {
  using outcome = exchangelock::outcome;
  exchangelock a, b;
  ASSERT_TRUE(a.create(path("f1")));
  EXPECT_TRUE(isregularfile(path("f1")));
  EXPECT_FALSE(b.create(path("f1")));
  EXPECT_EQ(b.take(path("f1"), true, false), outcome::busy);
  EXPECT_EQ(b.take(path("f1"), false, false), outcome::busy);
  a.release();
  EXPECT_EQ(b.take(path("f1"), false, false), outcome::held);
  EXPECT_EQ(a.take(path("f1"), false, false), outcome::held);  // readers share it
  EXPECT_EQ(exchangelock().take(path("f1"), true, false), outcome::busy);
  a.release();
  b.release();
  EXPECT_EQ(a.take(path("absent"), true, false), outcome::moved);
  std::filesystem::create_directory(path("dir"));
  EXPECT_THROW(a.take(path("dir"), true, false), Error);
  EXPECT_THROW(a.create(path("dir")), Error);
  // Nothing of this process's own making is left beside the files.
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
}

// In a shared folder anyone can put a link under a name a run writes, or a
// hard link to their own file under a name a run replaces: nothing is ever
// written through either. A link under a name the run must open stops it,
// naming the link; a name the run replaces loses the link, never its target.
TEST_F(ExchangeNames, NothingIsWrittenThroughALinkUnderAnExchangeName) {
  namespace fs = std::filesystem;
  const std::string precious = "someone else's file\n";
  writefile(path("victim"), precious);
  auto planted = [&](const std::string& name) {
    fs::remove(path(name));
    fs::create_symlink(path("victim"), path(name));
  };
  auto stops = [&](const std::function<void()>& step, const std::string& name) {
    try {
      step();
      ADD_FAILURE() << "no error for " << name;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "exchange file " + path(name) +
                                           " is a symbolic link; a run never writes through one. "
                                           "Remove it: rm -f " + path(name))
          << name;
    }
    EXPECT_TRUE(fs::is_symlink(path(name))) << name;
    EXPECT_EQ(readfile(path("victim")), precious) << name;
  };
  using outcome = exchangelock::outcome;
  exchangelock lock;
  planted("f1");
  stops([&] { lock.take(path("f1"), true, false); }, "f1");
  stops([&] { lock.take(path("f1"), false, false); }, "f1");
  stops([&] { lock.create(path("f1")); }, "f1");
  stops([&] { refuselink(path("f1")); }, "f1");
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    planted("k");
    stops([&] { linefile().open(path("k"), overwrite); }, "k");
  }
  // A link to nowhere is as much a link.
  fs::remove(path("f1"));
  fs::create_symlink(path("nowhere"), path("f1"));
  stops([&] { lock.create(path("f1")); }, "f1");
  EXPECT_FALSE(fs::exists(path("nowhere")));

  // Names a run replaces: the marker, a file written anew, the temporary
  // names of this process (links put there to catch the next file made).
  planted("f6");
  planted(temporaryname(path("f6")).substr(dir().size()));
  createempty(path("f6"));
  EXPECT_FALSE(fs::is_symlink(path("f6")));
  EXPECT_EQ(readfile(path("f6")), "");
  fs::remove(path("k"));
  writefile(path("k"), "old\n");
  fs::create_hard_link(path("k"), path("k-shared"));
  planted(temporaryname(path("k")).substr(dir().size()));
  linefile k;
  ASSERT_TRUE(k.open(path("k"), true));
  k.writeall(std::vector<std::string>{"AC"});
  EXPECT_EQ(readfile(path("k")), "AC\n");
  EXPECT_EQ(readfile(path("k-shared")), "old\n");
  // The reads file of a redo is a new file in place of the one found.
  fs::remove(path("f1"));
  writefile(path("f1"), "earlier reads\n");
  fs::create_hard_link(path("f1"), path("f1-shared"));
  planted(temporaryname(path("f1")).substr(dir().size()));
  ASSERT_EQ(lock.take(path("f1"), true, false), outcome::held);
  lock.renew(path("f1"));
  linefile reads;
  reads.adopt(path("f1"), lock.fd());
  reads.writeall(std::vector<std::string>{"GT"});
  EXPECT_EQ(readfile(path("f1")), "GT\n");
  EXPECT_EQ(readfile(path("f1-shared")), "earlier reads\n");
  // Still locked: the new file and the one it replaced.
  EXPECT_EQ(exchangelock().take(path("f1"), true, false), outcome::busy);
  EXPECT_EQ(exchangelock().take(path("f1-shared"), true, false), outcome::busy);
  lock.release();
  EXPECT_EQ(exchangelock().take(path("f1"), true, false), outcome::held);
  EXPECT_EQ(readfile(path("victim")), precious);
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A name of this process's own that it cannot take (a folder under it, or
// another user's file in a folder with the sticky bit) would be met again
// by every retry: each step that makes a file under it stops, naming it,
// and leaves the name as it found it.
TEST_F(ExchangeNames, BlockedTemporaryNameStopsTheStepNamingIt) {
  namespace fs = std::filesystem;
  struct Step {
    const char* name;
    std::function<void(const std::string&)> make;
  } steps[] = {
      {"reads file, first made", [](const std::string& p) { exchangelock().create(p); }},
      {"reads file, redone",
       [](const std::string& p) {
         writefile(p, "earlier reads\n");
         exchangelock lock;
         ASSERT_EQ(lock.take(p, true, false), exchangelock::outcome::held);
         lock.renew(p);
       }},
      {"marker", [](const std::string& p) { createempty(p); }},
      {"list file written anew", [](const std::string& p) { linefile().open(p, true); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const std::string file = path("f");
    fs::remove(file);
    const std::string temp = temporaryname(file);
    fs::create_directory(temp);
    try {
      step.make(file);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "cannot create " + temp + ", the temporary file of " +
                                           file + ": a folder stands under that name");
    }
    EXPECT_TRUE(fs::is_directory(temp));
    fs::remove(temp);
  }
}

TEST_F(ExchangeNames, ShellWordQuotesOnlyWhenNeeded) {
  EXPECT_EQ(shellword("data/systemfilec1-40-1-0.3-x.fa+y.fa=1,2_a"),
            "data/systemfilec1-40-1-0.3-x.fa+y.fa=1,2_a");
  EXPECT_EQ(shellword("my data/f"), "'my data/f'");
  EXPECT_EQ(shellword("a;rm -rf ~"), "'a;rm -rf ~'");
  EXPECT_EQ(shellword("it's"), "'it'\\''s'");
  EXPECT_EQ(shellword("$(x)"), "'$(x)'");
}

TEST_F(ExchangeNames, ReadsFileIsCreatedExclusively) {
  linefile a;
  ASSERT_TRUE(a.open(path("f1"), false));
  a.writeall(std::vector<std::string>{"AC", "GT"});
  EXPECT_EQ(readfile(path("f1")), "AC\nGT\n");

  linefile b;
  EXPECT_FALSE(b.open(path("f1"), false));  // someone else's: left alone
  EXPECT_EQ(readfile(path("f1")), "AC\nGT\n");

  linefile c;
  ASSERT_TRUE(c.open(path("f1"), true));
  c.writeall(std::vector<std::string>{});
  EXPECT_EQ(readfile(path("f1")), "");
  c.discard();
  EXPECT_FALSE(isregularfile(path("f1")));
}

TEST_F(ExchangeNames, WaitShowsTheHintOnceAndEndsWhenTheMarkerAppears) {
  writefile(path("f1"), "");
  int sleeps = 0;
  exchangeclock clock{[&](int s, const std::string&) {
                        EXPECT_EQ(s, 60);
                        if (++sleeps == 3) writefile(path("f6"), "");
                      },
                      [] { return 0.0; }};
  waitforrun(path("f1"), path("f6"), clock);
  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(console(), "Waiting the preprocessing contig, if you don't want to wait, type:\nrm -f " +
                           path("f1") + "\n");
  EXPECT_EQ(log(), "");
}

TEST_F(ExchangeNames, HintIsShownOncePerStepThatWaitsAgain) {
  // A step that loses the race to create the reads file waits a second time.
  bool hinted = false;
  for (int round = 0; round < 2; ++round) {
    writefile(path("f1"), "");
    exchangeclock clock{[&](int, const std::string&) { std::filesystem::remove(path("f1")); }, [] { return 0.0; }};
    waitforrun(path("f1"), path("f6"), clock, &hinted);
    EXPECT_TRUE(hinted);
  }
  EXPECT_EQ(console(), "Waiting the preprocessing contig, if you don't want to wait, type:\nrm -f " +
                           path("f1") + "\n");
}

TEST_F(ExchangeNames, NoWaitWithoutTheReadsFile) {
  exchangeclock clock{[&](int, const std::string&) { FAIL() << "slept"; }, [] { return 0.0; }};
  waitforrun(path("f1"), path("f6"), clock);
  EXPECT_EQ(console(), "");
}

}  // namespace
}  // namespace lumoro
