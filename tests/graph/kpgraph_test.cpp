#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "control/errors.h"
#include "dozerur/dozerur.h"
#include "graph/kpbuilders.h"
#include "graph/kpgraphexchange.h"
#include "records/read.h"
#include "graphtesting.h"

namespace lumoro {
namespace {

using testing::readfile;
using testing::writefile;

// K-mer records of a strand-specific table, one read of k_mer letters each.
class KmerPoolTest : public testing::GraphTest {
 protected:
  std::vector<kmer*> pool(const std::vector<std::string>& texts) {
    std::vector<kmer*> result;
    for (const auto& t : texts) result.push_back(kmers.make(reads.make(t), 0));
    return result;
  }
  // Each node as its members' texts, a "-" marking a member with direction false.
  static std::vector<std::vector<std::string>> shape(const std::vector<node*>& nodes) {
    std::vector<std::vector<std::string>> got;
    for (const node* n : nodes) {
      got.emplace_back();
      for (const kmer* k : *n->kmerlist) got.back().push_back((k->direction ? "" : "-") + k->sequence());
    }
    return got;
  }
  arena<read> reads;
  arena<kmer> kmers;
  arena<node> nodes;
};

// ---- through the companion library ----

class KpGraphExchange : public KmerPoolTest {
 protected:
  void SetUp() override {
    KmerPoolTest::SetUp();
    params().k_mer = 4;
    // The exchange files lie in the working directory.
    workinscratch();
  }
  kpgraphexchange fake(std::string order, std::string flags, std::string bounds) {
    kpgraphexchange with;
    with.library = [=, this](std::int64_t k, std::int64_t p, dozerur::optint i, const std::string& f1,
                             const std::string& f2, const std::string& f3, const std::string& f4,
                             dozerur::complementmode) {
      ++calls;
      EXPECT_EQ(k, 4);
      EXPECT_EQ(p, 1);
      EXPECT_EQ(i, std::nullopt);
      EXPECT_EQ((std::vector<std::string>{f1, f2, f3, f4}),
                (std::vector<std::string>{"systemfilec1out", "systemfilec2out", "systemfilec3out",
                                          "systemfilec4out"}));
      kmerfile = readfile(f1);
      writefile(f2, order);
      writefile(f3, flags);
      writefile(f4, bounds);
    };
    with.translibrary = [=, this](std::int64_t, std::int64_t, dozerur::optint, const std::string& f1,
                                  const std::string& f2, const std::string& f3) {
      ++calls;
      EXPECT_EQ(f1, "systemfilec1out");
      kmerfile = readfile(f1);
      writefile(f2, order);
      writefile(f3, bounds);
    };
    return with;
  }
  int calls = 0;
  std::string kmerfile;
};

TEST_F(KpGraphExchange, NodesFollowOrderFlagsAndBounds) {
  auto kp = pool({"AAAC", "CCCA", "GGGT"});
  kp[1]->direction = 0;  // written as its reverse complement
  auto got = builddozerurpc(kp, nodes, fake("2,0,\n1,", "1, 0,2,", "0,2,3,"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(kmerfile, "AAAC\nTGGG\nGGGT\n");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(*got[0]->kmerlist, (kmerlist_t{kp[2], kp[0]}));
  EXPECT_EQ(*got[1]->kmerlist, (kmerlist_t{kp[1]}));
  // Flags are stored as read: 2 stays 2.
  EXPECT_EQ(kp[2]->direction, 1);
  EXPECT_EQ(kp[0]->direction, 0);
  EXPECT_EQ(kp[1]->direction, 2);
  EXPECT_EQ(got[0]->weight, 0);
  EXPECT_EQ(kp[0]->node, nullptr);
  std::string l = log();
  EXPECT_EQ(l.rfind("start kp graph ", 0), 0u) << l;
  EXPECT_NE(l.find("\nend kp graph "), std::string::npos) << l;
}

TEST_F(KpGraphExchange, BoundsOutsideThePool) {
  auto kp = pool({"AAAC", "CCCA", "GGGT"});
  struct Case {
    const char* bounds;
    std::vector<std::size_t> sizes;
  } cases[] = {
      {"0,", {}},
      {"", {}},
      {"0,3,\n", {3}},   // blanks after the last comma are no bound
      {"0,1,1,9,", {1, 0, 2}},
      {"2,1,", {0}},
  };
  for (const auto& c : cases) {
    auto got = builddozerurpc(kp, nodes, fake("0,1,2,", "1,1,1,", c.bounds));
    std::vector<std::size_t> sizes;
    for (node* n : got) sizes.push_back(n->kmerlist->size());
    EXPECT_EQ(sizes, c.sizes) << c.bounds;
  }
}

TEST_F(KpGraphExchange, OrderAndFlagsPastTheTableAreNotRead) {
  // Only the first n entries are used, so what follows them is not taken
  // as a number at all.
  auto kp = pool({"AAAC", "CCCA"});
  auto got = builddozerurpc(kp, nodes, fake("1,0,7,x,", "0,1,y,", "0,2,"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(*got[0]->kmerlist, (kmerlist_t{kp[1], kp[0]}));
  EXPECT_EQ(kp[1]->direction, 0);
  EXPECT_EQ(kp[0]->direction, 1);
}

TEST_F(KpGraphExchange, EmptyTableStillCallsTheLibrary) {
  auto got = builddozerurpc({}, nodes, fake("5,", "1,", "0,"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(kmerfile, "");
  EXPECT_TRUE(got.empty());
}

TEST_F(KpGraphExchange, BadListsNameTheFile) {
  auto kp = pool({"AAAC", "CCCA"});
  struct Case {
    const char *order, *flags, *bounds, *file;
  } cases[] = {
      {"0,", "1,1,", "0,2,", "systemfilec2out, line 1"},       // order list too short
      {"0,1,", "1,", "0,2,", "systemfilec3out, line 1"},       // flag list too short
      {"0,\n2,", "1,1,", "0,2,", "systemfilec2out, line 2"},   // not a table number
      {"0,-1,", "1,1,", "0,2,", "systemfilec2out, line 1"},
      {"0,1,", "1,y,", "0,2,", "systemfilec3out, line 1"},
      {"0,1,", "1,1,", "0,\n-2,", "systemfilec4out, line 2"},
  };
  for (const auto& c : cases) {
    try {
      builddozerurpc(kp, nodes, fake(c.order, c.flags, c.bounds));
      ADD_FAILURE() << "no error for " << c.file;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
}

TEST_F(KpGraphExchange, OutnameWithADirectoryPartPutsTheLiteralTextInFront) {
  params().outname = "sub/out";
  std::filesystem::create_directory("systemfilec1sub");
  kpgraphexchange with;
  with.translibrary = [&](std::int64_t, std::int64_t, dozerur::optint, const std::string& f1,
                          const std::string& f2, const std::string& f3) {
    ++calls;
    EXPECT_EQ((std::vector<std::string>{f1, f2, f3}),
              (std::vector<std::string>{"systemfilec1sub/out", "systemfilec2sub/out",
                                        "systemfilec3sub/out"}));
  };
  // File 2 lies in a directory that is missing: reading it fails, naming it.
  try {
    builddozerurtranspc(pool({"AAAC"}), nodes, with);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("systemfilec2sub/out"), std::string::npos) << e.what();
  }
  EXPECT_EQ(readfile("systemfilec1sub/out"), "AAAC\n");
  // With the first directory missing too, file 1 cannot be made: no call.
  calls = 0;
  params().outname = "gone/out";
  try {
    builddozerurtranspc(pool({"AAAC"}), nodes, with);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("systemfilec1gone/out"), std::string::npos) << e.what();
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(KpGraphExchange, LibraryFailureStopsBeforeTheEndLine) {
  kpgraphexchange with;
  with.library = [](auto&&...) { throw dozerur::failure("bad k-mer file"); };
  EXPECT_THROW(builddozerurpc(pool({"AAAC"}), nodes, with), Error);
  EXPECT_EQ(log().find("end kp graph"), std::string::npos);
}

TEST_F(KpGraphExchange, StrandSpecificPoolsEveryOrderEntry) {
  auto kp = pool({"AAAC", "CCCA"});
  kp[1]->direction = 0;
  auto got = builddozerurtranspc(kp, nodes, fake("1,0,1,", "", "0,1,3,"));
  EXPECT_EQ(kmerfile, "AAAC\nCCCA\n");  // forward texts whatever the direction
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(*got[0]->kmerlist, (kmerlist_t{kp[1]}));
  EXPECT_EQ(*got[1]->kmerlist, (kmerlist_t{kp[0], kp[1]}));
  EXPECT_EQ(kp[1]->direction, 0);
  EXPECT_EQ(kp[0]->direction, 1);
  EXPECT_THROW(builddozerurtranspc(kp, nodes, fake("1,2,", "", "0,2,")), Error);
}

TEST_F(KpGraphExchange, RealLibraryGroupsNeighbours) {
  params().k_mer = 8;
  auto kp = pool({"AAAACCCC", "AAAACCCG", "GTGTGTGT", "GGGGTTTT"});
  auto got = builddozerurpc(kp, nodes);
  // Every k-mer lies in exactly one node.
  std::multiset<kmer*> seen;
  for (node* n : got) seen.insert(n->kmerlist->begin(), n->kmerlist->end());
  EXPECT_EQ(seen, std::multiset<kmer*>(kp.begin(), kp.end()));
  // The k-mers within one position of each other (either strand) share one.
  auto nodeof = [&](kmer* k) {
    for (node* n : got)
      if (std::count(n->kmerlist->begin(), n->kmerlist->end(), k)) return n;
    return static_cast<node*>(nullptr);
  };
  EXPECT_EQ(nodeof(kp[0]), nodeof(kp[1]));
  EXPECT_EQ(nodeof(kp[0]), nodeof(kp[3]));
  EXPECT_NE(nodeof(kp[0]), nodeof(kp[2]));
}

// ---- inside the program ----

using Builder = std::vector<node*> (*)(const std::vector<kmer*>&, arena<node>&);
const std::pair<const char*, Builder> builders[] = {
    {"builddozerur", builddozerur}, {"obuilddozerur", obuilddozerur}, {"builddozerur2", builddozerur2}};

class KpBuilders : public KmerPoolTest {
 protected:
  void SetUp() override {
    KmerPoolTest::SetUp();
    params().k_mer = 6;
    params().p_mer = 1;
    params().i_mer = 3;
  }
};

TEST_F(KpBuilders, MemberOrderFollowsBucketsAndScans) {
  using Shape = std::vector<std::vector<std::string>>;
  struct Case {
    const char* name;
    std::vector<std::string> kmerpool;
    Shape nodes;
  } cases[] = {
      // Y and Z share X's block-0 key: the bucket is scanned from its end.
      {"one bucket", {"AAACCC", "AAACCG", "AAACGC"}, {{"AAACCC", "AAACGC", "AAACCG"}}},
      // Y shares block 0, Z block 1: block 0 first.
      {"two buckets", {"AAACCC", "AAACCG", "AATCCC"}, {{"AAACCC", "AAACCG", "AATCCC"}}},
      // A-B and B-C within one letter, A-C two apart: C is found from B.
      {"chain", {"AAACCC", "AAACCG", "AAACTG"}, {{"AAACCC", "AAACCG", "AAACTG"}}},
      {"lonely", {"AAACCC", "GTGTGT"}, {{"AAACCC"}, {"GTGTGT"}}},
      // A k-mer and its reverse complement as two records: one node, the
      // second met in the reverse scan of the first.
      {"reverse complement", {"AAACCC", "GGGTTT"}, {{"AAACCC", "-GGGTTT"}}},
      // W joins X reversed; V, one letter from W and two from X's reverse
      // complement, is met in W's forward scan and inherits false; U, whose
      // reverse complement is one letter from W, is met in W's reverse scan
      // and gets true.
      {"false propagates",
       {"AAACCC", "GGGTTA", "GGCTTA", "TAACCG"},
       {{"AAACCC", "-GGGTTA", "-GGCTTA", "TAACCG"}}},
      // ACGCGT is its own reverse complement: placed once.
      {"palindrome", {"ACGCGT", "ACGCGA"}, {{"ACGCGT", "ACGCGA"}}},
  };
  for (const auto& [bname, build] : builders) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(bname) + ": " + c.name);
      auto kp = pool(c.kmerpool);
      auto got = build(kp, nodes);
      EXPECT_EQ(shape(got), c.nodes);
      for (kmer* k : kp) EXPECT_FALSE(k->fresh);
    }
  }
}

TEST_F(KpBuilders, ReverseComplementWithinPmerJoinsInTheSameOrientation) {
  // ACGCGA and its reverse complement TCGCGT differ in two letters: the
  // second record is met in the first one's forward scan.
  params().p_mer = 2;
  params().i_mer = 2;
  for (const auto& [bname, build] : builders) {
    SCOPED_TRACE(bname);
    auto got = build(pool({"ACGCGA", "TCGCGT"}), nodes);
    EXPECT_EQ(shape(got), (std::vector<std::vector<std::string>>{{"ACGCGA", "TCGCGT"}}));
  }
}

TEST_F(KpBuilders, ExactKmersWithPmerZero) {
  params().p_mer = 0;
  params().i_mer = 6;
  for (const auto& [bname, build] : builders) {
    SCOPED_TRACE(bname);
    auto got = build(pool({"AAACCC", "AAACCG", "GGGTTT"}), nodes);
    EXPECT_EQ(shape(got), (std::vector<std::vector<std::string>>{{"AAACCC", "-GGGTTT"}, {"AAACCG"}}));
  }
}

// On a larger random set the three builders agree, and their nodes are the
// groups that steps within p_mer (either strand) connect.
TEST_F(KpBuilders, BuildersAgreeWithTheConnectedGroups) {
  params().k_mer = 12;
  params().p_mer = 2;
  params().i_mer = 4;
  std::mt19937 rng(7);
  const char* letters = "ACGT";
  std::vector<std::string> texts;
  std::set<std::string> have;
  auto rc = [](std::string s) {
    std::reverse(s.begin(), s.end());
    for (char& c : s) c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
    return s;
  };
  while (texts.size() < 400) {
    std::string t(12, 'A');
    if (!texts.empty() && rng() % 3 != 0) {
      t = texts[rng() % texts.size()];
      if (rng() % 4 == 0) t = rc(t);
      for (int m = rng() % 3; m >= 0; --m) t[rng() % 12] = letters[rng() % 4];
    } else {
      for (char& c : t) c = letters[rng() % 4];
    }
    if (have.insert(t).second) texts.push_back(t);
  }
  std::vector<std::vector<std::vector<std::string>>> shapes;
  for (const auto& [bname, build] : builders) shapes.push_back(shape(build(pool(texts), nodes)));
  EXPECT_EQ(shapes[0], shapes[1]);
  EXPECT_EQ(shapes[0], shapes[2]);

  // Brute force: union of every pair within 2, in either orientation.
  std::vector<int> group(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) group[i] = static_cast<int>(i);
  std::function<int(int)> find = [&](int i) { return group[i] == i ? i : group[i] = find(group[i]); };
  auto within = [](const std::string& a, const std::string& b) {
    int d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d += a[i] != b[i];
    return d <= 2;
  };
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (within(texts[i], texts[j]) || within(texts[i], rc(texts[j])))
        group[find(static_cast<int>(i))] = find(static_cast<int>(j));
  std::map<int, std::set<std::string>> expected;
  for (std::size_t i = 0; i < texts.size(); ++i) expected[find(static_cast<int>(i))].insert(texts[i]);
  std::set<std::set<std::string>> want, got;
  for (auto& [g, members] : expected) want.insert(members);
  for (const auto& n : shapes[0]) {
    std::set<std::string> members;
    for (auto t : n) members.insert(t[0] == '-' ? t.substr(1) : t);
    got.insert(members);
  }
  EXPECT_EQ(got, want);
  EXPECT_GT(want.size(), 10u);
  EXPECT_LT(want.size(), 390u);

  // Members of a node line up letter by letter in their orientation: each
  // is within 2 of the member that found it, so within 2 * size of the first.
  for (const auto& n : shapes[0]) {
    auto oriented = [&](const std::string& t) { return t[0] == '-' ? rc(t.substr(1)) : t; };
    bool linked = n.size() == 1;
    for (std::size_t i = 1; i < n.size(); ++i) {
      linked = false;
      for (std::size_t j = 0; j < i && !linked; ++j) linked = within(oriented(n[i]), oriented(n[j]));
      if (!linked) break;
    }
    EXPECT_TRUE(linked);
  }
}

TEST_F(KpBuilders, ProgressLinesAndEmptyPool) {
  params().dlist = {};
  auto got = builddozerur({}, nodes);
  EXPECT_TRUE(got.empty());
  for (const auto& l : params().dlist) EXPECT_EQ(l, std::vector<std::int64_t>(6, 0));
  std::string l = log();
  EXPECT_EQ(l.rfind("start kmer dg: ", 0), 0u) << l;
  EXPECT_NE(l.find("\nstart link kp graph and build node: "), std::string::npos) << l;

  for (Builder other : {obuilddozerur, builddozerur2}) {
    std::fclose(log_);
    log_ = std::tmpfile();
    out().detachlog();
    out().attachlog(log_, "progress log");
    EXPECT_TRUE(other({}, nodes).empty());
    EXPECT_EQ(log().rfind("k_mer : 6\np_mer : 1\ni_mer : 3\nstart kmer dg: ", 0), 0u) << log();
  }
}

TEST_F(KpBuilders, SeedBlockLengthMustFit) {
  params().i_mer = Value();
  EXPECT_THROW(builddozerur(pool({"AAACCC"}), nodes), Error);
  EXPECT_EQ(log(), "");  // before its first line
  EXPECT_THROW(obuilddozerur(pool({"AAACCC"}), nodes), Error);
  EXPECT_NE(log().find("i_mer : None\n"), std::string::npos);
  EXPECT_THROW(builddozerur2(pool({"AAACCC"}), nodes), Error);
  // Two blocks of 4 letters do not fit in 6: an error at the first k-mer only.
  params().i_mer = 4;
  EXPECT_TRUE(builddozerur({}, nodes).empty());
  EXPECT_THROW(builddozerur(pool({"AAACCC"}), nodes), Error);
}

}  // namespace
}  // namespace lumoro
