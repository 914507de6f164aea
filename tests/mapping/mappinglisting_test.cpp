/*
 * Checks the mapping listing written by writemfafile. Each contig in the pool is numbered by its
 * position, but a record is printed only for contigs with at least one hit. A record is a header,
 * a line of hits and the sequence in lines of at most 2000 letters. The helper mapped builds
 * contigs whose sequence nodes carry empty hit lists, addhit appends hits, and listing writes the
 * file and reads it back.
 */
#include "mapping/mappinglisting.h"

#include <gtest/gtest.h>

#include "control/errors.h"
#include "mappingtesting.h"

namespace lumoro::testing {
namespace {

class MappingListing : public MappingTest {
 protected:
  // A contig over `sequence` whose nodes are queries of the given weights,
  // each with an empty hit tuple.
  contig* mapped(const std::string& sequence, const std::vector<std::int64_t>& weights) {
    auto list = std::make_shared<nodelist_t>();
    for (std::int64_t w : weights) {
      snode* s = snodes.make("N");
      s->weight = w;
      s->contiginfo = std::vector<maphit>{};
      list->push_back(s);
    }
    return contigs.make(list, sequence);
  }
  static void addhit(contig* c, std::size_t j, contig* t, std::int64_t offset, bool orientation) {
    auto* s = std::get<snode*>((*c->nodelist)[j]);
    std::get<std::vector<maphit>>(s->contiginfo).push_back(maphit{t, offset, orientation});
  }
  std::string listing(const std::vector<contig*>& pool) {
    writemfafile(path("list.mfa"), pool);
    return readfile(path("list.mfa"));
  }
};

// Only c, d and e have hits, so only they are listed, but a and b still count for numbering,
// giving ids 0 to 4. Each hit prints node index, node weight, target id, offset and the weight of
// the target's node at that offset, with no orientation. For example, c's first hit is node 0 of
// weight 12 on d (id 3) at offset 1, whose node weighs 11.
TEST_F(MappingListing, ListsEveryHitOfTheMappedContigs) {
  const std::string long_(2500, 'A');
  contig* a = mapped("ACGTACGT", {23, 4});
  contig* b = mapped("CCCCC", {1});
  contig* c = mapped(long_, {12, 13});
  contig* d = mapped("GGGGGG", {11, 11});
  node* single = nodes.make();
  single->sequence = "TTTTT";
  single->weight = 12;
  single->contiginfo = std::vector<maphit>{};
  contig* e = contigs.make(single);
  contig* outside = mapped("AAAAA", {7});
  c->pre = {a};
  c->predirection = {true};
  d->next = {c, b};
  d->nextdirection = {false, true};
  addhit(c, 0, d, 1, true);
  addhit(c, 0, a, 0, false);
  addhit(c, 1, outside, 0, true);
  addhit(d, 1, b, 0, true);
  std::get<std::vector<maphit>>(single->contiginfo).push_back(maphit{a, 1, true});
  // Opposite orientations at one place print alike.
  std::get<std::vector<maphit>>(single->contiginfo).push_back(maphit{a, 1, false});
  b->id = 7;

  // c's weight 12.5 is the mean of 12 and 13; e, made from a single plain node, prints its weight
  // 12 without a fraction.
  EXPECT_EQ(listing({a, b, c, d, e}),
            ">id 2 length 2500 weight 12.5 pre 0,True next\n"
            "0,12,3,1,11 0,12,0,0,23 1,13,-1,0,7 \n" +
                long_.substr(0, 2000) + "\n" + long_.substr(2000) +
                "\n"
                ">id 3 length 6 weight 11.0 pre next 2,False 1,True\n"
                "1,11,1,0,1 \n"
                "GGGGGG\n"
                ">id 4 length 5 weight 12 pre next\n"
                "0,12,0,1,4 0,12,0,1,4 \n"
                "TTTTT\n");
  // Numbering overwrites b's earlier id 7. outside, which is not in the pool, reads -1, the target
  // id its hit prints.
  EXPECT_EQ(b->id, 1);
  EXPECT_EQ(outside->id, -1);
  // Listing the same pool again writes the same file.
  EXPECT_EQ(listing({a, b, c, d, e}), readfile(path("list.mfa")));
}

// A sequence of 2001 letters takes a full line of 2000 and a line of 1; one of 4000 takes exactly
// two lines.
TEST_F(MappingListing, SequenceLinesOf2000Letters) {
  contig* t = mapped("ACGT", {5});
  for (std::size_t length : {1u, 2000u, 2001u, 4000u, 4001u}) {
    SCOPED_TRACE(length);
    const std::string s(length, 'C');
    contig* c = mapped(s, {1});
    addhit(c, 0, t, 0, true);
    std::string expected = ">id 1 length " + std::to_string(length) + " weight 1.0 pre next\n0,1,0,0,5 \n";
    for (std::size_t from = 0; from < length; from += 2000) expected += s.substr(from, 2000) + "\n";
    EXPECT_EQ(listing({t, c}), expected);
  }
}

// An empty pool writes a lone >. A pool whose contigs have no hits writes nothing, yet still
// renumbers them by position.
TEST_F(MappingListing, EmptyPoolAndPoolWithoutHits) {
  EXPECT_EQ(listing({}), ">\n");
  contig* a = mapped("ACGT", {1});
  contig* b = mapped("CCGG", {2});
  a->id = 1;
  b->id = 2;
  EXPECT_EQ(listing({a, b}), "");
  EXPECT_EQ(a->id, 0);
  EXPECT_EQ(b->id, 1);
}

TEST_F(MappingListing, BrokenPreconditionsLeaveTheEarlierFile) {
  contig* a = mapped("ACGT", {1});
  contig* b = mapped("CCGG", {2});
  addhit(b, 0, a, 0, true);
  const std::string good = listing({a, b});

  struct Case {
    const char* name;
    std::function<void()> breakit;
    const char* message;
  };
  const Case cases[] = {
      {"node never mapped",
       [&] { std::get<snode*>((*a->nodelist)[0])->contiginfo = nodeplace{}; },
       "mapping listing: contig 0, node 0 holds no hit tuple"},
      {"reduced hit",
       [&] { std::get<snode*>((*a->nodelist)[0])->contiginfo = maphit{b, 0, true}; },
       "mapping listing: contig 0, node 0 holds no hit tuple"},
      {"offset outside the target",
       [&] { addhit(a, 0, b, 1, true); },
       "mapping listing: a hit of node 0 of contig 0 has offset 1, outside its target's 1 nodes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting a's first node to an empty hit list keeps one case's damage out of the next.
    std::get<snode*>((*a->nodelist)[0])->contiginfo = std::vector<maphit>{};
    c.breakit();
    try {
      writemfafile(path("list.mfa"), {a, b});
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The file from the earlier good run is left exactly as it was.
    EXPECT_EQ(readfile(path("list.mfa")), good);
  }
}

}  // namespace
}  // namespace lumoro::testing
