// The both-ends text and list behind contig sequences and node lists.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "control/output.h"
#include "control/texts.h"
#include "records/arena.h"
#include "records/bilist.h"
#include "records/seqtext.h"

namespace lumoro {
namespace {

// Random prepends, appends and growth from t's own letters are mirrored on a std::string; after
// every step both the view and c_str() must equal it.
TEST(SeqtextTest, MatchesAPlainStringUnderMixedGrowth) {
  std::mt19937 rng(3);
  seqtext t;
  std::string model;
  for (int i = 0; i < 3000; ++i) {
    // A piece is 0 to 6 copies of one letter, so empty pieces are exercised too.
    std::string piece(rng() % 7, "ACGT"[rng() % 4]);
    switch (rng() % 5) {
      case 0: t.prepend(piece); model = piece + model; break;
      case 1: t.append(piece); model += piece; break;
      case 2: t += piece; model += piece; break;
      // Growth from a piece of itself.
      case 3: {
        std::string_view v = t;
        std::string_view part = v.substr(0, std::min<std::size_t>(v.size(), 5));
        // The model takes a copy made before the call, because part points into t's own letters,
        // which the prepend itself changes.
        std::string copy(part);
        t.prepend(part);
        model = copy + model;
        break;
      }
      default: {
        std::string_view v = t;
        // From the middle, substr keeps at most 6 letters; on an empty t this is an empty piece at
        // offset 0.
        std::string_view part = v.substr(v.size() / 2, 6);
        std::string copy(part);
        t.append(part);
        model += copy;
      }
    }
    ASSERT_EQ(t.view(), model);
    // Checking c_str() too requires a terminator right after the last letter after every kind of
    // growth.
    ASSERT_EQ(std::string_view(t.c_str()), model);
  }
  // Front room stays proportional to the length, not to the number of steps.
  EXPECT_LE(t.frontroom(), 2 * t.size() + 64);
}

TEST(SeqtextTest, UsableWhereTextsAre) {
  seqtext t("ACGTA");
  std::string s = "ACGTA";
  EXPECT_TRUE(t == s);
  EXPECT_TRUE(s == t);
  EXPECT_TRUE(t == "ACGTA");
  EXPECT_EQ(t + "GG", "ACGTAGG");
  EXPECT_EQ("GG" + t, "GGACGTA");
  // Like a Python slice, -3 counts from the end and 100 is clamped to length 5, giving GTA.
  EXPECT_EQ(pyslice(t, -3, 100), "GTA");
  EXPECT_EQ(totext(t), "ACGTA");
  EXPECT_EQ(std::string(t), s);
  EXPECT_EQ(t.substr(1, 2), "CG");
  // Offset 6 is past the length 5, so substr throws as std::string's does.
  EXPECT_THROW(t.substr(6), std::out_of_range);
  std::ostringstream os;
  os << t;
  EXPECT_EQ(os.str(), s);
  seqtext u("TT");
  swap(t, u);
  EXPECT_EQ(t, "TT");
  EXPECT_EQ(u, "ACGTA");
  t = s;
  EXPECT_EQ(t.size(), 5u);
  t = std::string_view(t).substr(1);  // assignment from a view of itself
  EXPECT_EQ(t, "CGTA");
}

TEST(BilistTest, MatchesAVectorUnderMixedGrowth) {
  std::mt19937 rng(5);
  bilist<int> l;
  std::vector<int> model;
  int next = 0;
  for (int i = 0; i < 3000; ++i) {
    std::vector<int> piece(rng() % 5);
    for (int& x : piece) x = next++;
    // Six operations, reverse among them, are mirrored on a std::vector, and tovector() must match
    // after each.
    switch (rng() % 6) {
      case 0: l.prepend(piece.begin(), piece.end()); model.insert(model.begin(), piece.begin(), piece.end()); break;
      case 1: l.append(piece.begin(), piece.end()); model.insert(model.end(), piece.begin(), piece.end()); break;
      // The same value goes to both, and next advances only afterwards.
      case 2: l.push_front(next); model.insert(model.begin(), next++); break;
      case 3: l.push_back(next); model.push_back(next++); break;
      case 4: l.reverse(); std::reverse(model.begin(), model.end()); break;
      default:
        if (!model.empty()) {
          std::size_t at = rng() % model.size();
          // Erasing at a random position, then inserting and popping a -1 at the front, leaves l
          // equal to the model minus one element while exercising insert and pop_front.
          l.erase(l.begin() + at);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
          l.insert(l.begin(), -1);
          model.insert(model.begin(), -1);
          l.pop_front();
          model.erase(model.begin());
        }
    }
    ASSERT_EQ(l.tovector(), model);
  }
  EXPECT_LE(l.frontroom(), 2 * l.size() + 64);
}

// Records keep their address while the arena grows, are visited in the
// order they were made, and die exactly once, with the arena that holds them.
TEST(ArenaTest, StableRecordsVisitedInOrderAndDestroyedOnce) {
  struct counted {
    int value;
    int* alive;
    counted(int v, int* a) : value(v), alive(a) { ++*alive; }
    // Copying is deleted, so make must build each record in place from its arguments.
    counted(const counted&) = delete;
    ~counted() { --*alive; }
  };
  int alive = 0;
  {
    arena<counted> a;
    std::vector<counted*> made;
    for (int i = 0; i < 5000; ++i) made.push_back(a.make(i, &alive));
    EXPECT_EQ(a.size(), 5000u);
    EXPECT_EQ(alive, 5000);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(made[static_cast<std::size_t>(i)]->value, i);
    int next = 0;
    bool inorder = true;
    a.each([&](counted& c) { inorder = inorder && c.value == next++; });
    EXPECT_TRUE(inorder);
    EXPECT_EQ(next, 5000);

    arena<counted> b(std::move(a));
    EXPECT_EQ(b.size(), 5000u);
    EXPECT_EQ(made[4999]->value, 4999);  // moving the owner moves no record
    // Assigning an empty arena destroys all 5000 records b held, bringing alive to zero, and b
    // stays usable afterwards.
    b = arena<counted>();
    EXPECT_EQ(alive, 0);
    b.make(1, &alive);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace lumoro
