// Fragment pseudo-pairs on hand-made pools: which inner slot each pair gets,
// and the cut reads.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control/errors.h"
#include "control/parameters.h"
#include "pipelines/fragments.h"
#include "records/arena.h"
#include "records/scontig.h"

namespace lumoro {
namespace {

// Each test builds contigs of nodeslots in its own arenas and calls getfragment; SetUp fixes
// k_mer, which sets both the letter counts of the contigs made here and the length of the cut
// reads checked below.
class Fragments : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset first so parameters changed by an earlier test do not leak in; with k_mer 3 the
    // expected cut reads are four letters long.
    params().reset();
    params().k_mer = 3;
  }

  // A contig of `slotcount` slots, each placed on it.
  scontig* make(std::size_t slotcount) {
    auto list = std::make_shared<slotlist>();
    for (std::size_t i = 0; i < slotcount; ++i) list->push_back(slots.make());
    // A contig of n three-letter k-mers spans n + 2 letters, so 4 slots give a 6-letter sequence;
    // the letters themselves are never checked.
    scontig* c = contigs.make(list, std::string(slotcount + 2, 'A'));
    // Setting contig and index marks each slot as placed; a default nodeslot, as in the unplaced
    // case below, has neither.
    for (std::size_t i = 0; i < slotcount; ++i) {
      (*list)[i]->contig = c;
      (*list)[i]->index = static_cast<std::int64_t>(i);
    }
    return c;
  }
  static nodeslot* at(scontig* c, std::size_t i) { return (*c->nodelist)[i]; }
  // Records one link on both contigs at once: anext picks a's next or pre list, bpre picks b's pre
  // or next list, and flag goes into the matching direction lists so each link list stays as long
  // as its direction list.
  static void link(scontig* a, bool anext, scontig* b, bool bpre, bool flag = true) {
    (anext ? a->next : a->pre).push_back(b);
    (anext ? a->nextdirection : a->predirection).push_back(flag);
    (bpre ? b->pre : b->next).push_back(a);
    (bpre ? b->predirection : b->nextdirection).push_back(flag);
  }

  arena<nodeslot> slots;
  arena<scontig> contigs;
};

TEST_F(Fragments, InnerSlotsFollowTheContigAndItsLinks) {
  scontig* A = make(4);
  scontig* B = make(3);  // A's end meets B's start
  scontig* C = make(2);  // A's start meets C's end
  scontig* D = make(1);  // one-slot contig after B's end, reversed (B.next, D.next)
  scontig* E = make(2);  // linked twice at A's end... set below
  link(A, true, B, true);
  link(C, true, A, true);
  // B's end meets D's end: B enters D's next list with direction false.
  link(B, true, D, false, false);
  // outside is never put into the pool below.
  scontig* outside = make(2);
  contigpool_t pool{A, B, C, D, E};
  // The single shared slot that getfragment puts where a pair gets no inner slot.
  nodeslot* no = nofragmentslot();
  nodeslot unplaced;

  // One read pair: e0 to e3 are its four node-list entries, and want1 and want2 are the slots
  // expected at positions 1 and 2. Position 1 is one step from e0 towards e1, and position 2 one
  // step from e3 towards e2: in the first case A0 towards A3 gives A1, and A3 towards A1 gives A2.
  struct Case {
    const char* what;
    nodeslot *e0, *e1, *e2, *e3;
    nodeslot *want1, *want2;
  };
  std::vector<Case> cases = {
      {"both reads inside one contig, up and down", at(A, 0), at(A, 3), at(A, 1), at(A, 3),
       at(A, 1), at(A, 2)},
      {"anchor inside its contig steps along it whatever the links", at(A, 1), at(B, 2), at(B, 0),
       at(B, 2), at(A, 2), at(B, 1)},
      {"last slot, target in next: entered at its first slot", at(A, 3), at(B, 1), at(A, 0),
       at(A, 2), at(B, 0), at(A, 1)},
      {"first slot, target in pre: entered at its last slot", at(A, 0), at(C, 0), at(A, 2),
       at(A, 3), at(C, 1), at(A, 2)},
      {"one-slot anchor is both first and last slot", at(D, 0), at(B, 0), at(A, 0), at(A, 1),
       at(B, 2), at(A, 0)},
      {"target in neither list", at(A, 3), at(E, 0), at(A, 0), at(A, 1), no, no},
      {"slot of a contig outside the pool", at(A, 0), at(outside, 0), at(A, 0), at(A, 1), no, no},
      {"unplaced slot", &unplaced, at(A, 1), at(A, 0), at(A, 1), no, no},
      {"read 2 failing takes back read 1's slot", at(A, 0), at(A, 1), at(E, 0), at(A, 3), no, no},
      {"equal indexes at slot 0 never wrap to the last slot", at(A, 0), at(A, 0), at(A, 3),
       at(A, 3), no, no},
      {"equal indexes elsewhere step back", at(A, 2), at(A, 2), at(B, 1), at(B, 1), at(A, 1),
       at(B, 0)},
  };
  // All cases go into one call: case p owns entries 4p to 4p+3 and reads 2p and 2p+1, so a wrong
  // offset inside getfragment shows as a mismatch in a later case.
  nodepool_t nodepool;
  ReadPool reads;
  for (const Case& c : cases) {
    for (nodeslot* s : {c.e0, c.e1, c.e2, c.e3}) nodepool.push_back(s);
    reads.push_back("ACGTAC");
    reads.push_back("TTGCAT");
  }
  fragmentset f = getfragment(pool, nodepool, reads);
  ASSERT_EQ(f.fragmentpool.size(), nodepool.size());
  for (std::size_t p = 0; p < cases.size(); ++p) {
    SCOPED_TRACE(cases[p].what);
    // The outer entries are copied through unchanged, whether or not the pair got inner slots.
    EXPECT_EQ(f.fragmentpool[4 * p], nodepool[4 * p]);
    EXPECT_EQ(f.fragmentpool[4 * p + 1], cases[p].want1);
    EXPECT_EQ(f.fragmentpool[4 * p + 2], cases[p].want2);
    EXPECT_EQ(f.fragmentpool[4 * p + 3], nodepool[4 * p + 3]);
    // With k_mer 3, read 1 keeps its first four letters (ACGTAC gives ACGT) and read 2 its last
    // four (TTGCAT gives GCAT).
    EXPECT_EQ(f.fragmentread[2 * p], "ACGT");
    EXPECT_EQ(f.fragmentread[2 * p + 1], "GCAT");
  }
  // The shared stand-in is never written.
  EXPECT_EQ(no->contig, nullptr);
  EXPECT_FALSE(no->index.has_value());
}

TEST_F(Fragments, DoubleLinksDecideOnlyWhenTheStepLeavesTheContig) {
  scontig* A = make(3);
  scontig* T = make(2);
  scontig* U = make(2);
  // T twice at A's end; U at both ends of A (once each).
  link(A, true, T, true);
  // With direction false, A also enters T's next list, so A sits in both of T's lists and leaving
  // A at its end gives no single way into T.
  link(A, true, T, false, false);
  link(A, true, U, true);
  link(U, true, A, true);
  contigpool_t pool{A, T, U};
  nodeslot* no = nofragmentslot();
  nodepool_t nodepool = {
      at(A, 2), at(T, 0), at(A, 0), at(A, 1),  // leaves A towards a doubly linked T
      at(A, 1), at(T, 0), at(A, 0), at(A, 1),  // inside A: the double link does not matter
      at(A, 2), at(U, 1), at(A, 0), at(A, 1),  // U at both ends: entered past A's end
  };
  // Two reads for each of the three groups of four entries.
  ReadPool reads{"ACGTT", "ACGTT", "ACGTT", "ACGTT", "ACGTT", "ACGTT"};
  fragmentset f = getfragment(pool, nodepool, reads);
  // The ambiguous entry fails the whole pair: both inner positions get the shared slot.
  EXPECT_EQ(f.fragmentpool[1], no);
  EXPECT_EQ(f.fragmentpool[2], no);
  EXPECT_EQ(f.fragmentpool[5], at(A, 2));
  EXPECT_EQ(f.fragmentpool[9], at(U, 0)) << "A is in U's pre: U's first slot";
}

TEST_F(Fragments, ShortReadsWholeEmptyLibraryAndBadShapes) {
  scontig* A = make(3);
  contigpool_t pool{A};
  // A read of k_mer letters is its own pseudo-read.
  nodepool_t one{at(A, 1), at(A, 1), at(A, 2), at(A, 2)};
  // ACG has exactly k_mer letters and stays whole; TTGCA keeps its last four.
  fragmentset f = getfragment(pool, one, ReadPool{"ACG", "TTGCA"});
  EXPECT_EQ(f.fragmentread[0], "ACG");
  EXPECT_EQ(f.fragmentread[1], "TGCA");
  // Equal indexes away from slot 0 step back one: A1 gives A0, and A2 gives A1.
  EXPECT_EQ(f.fragmentpool[1], at(A, 0));
  EXPECT_EQ(f.fragmentpool[2], at(A, 1));

  fragmentset none = getfragment(pool, {}, ReadPool{});
  EXPECT_TRUE(none.fragmentpool.empty());
  EXPECT_TRUE(none.fragmentread.empty());

  // Node lists and reads must come as four entries per two reads: two entries with one read, or
  // four entries with one read, throw Error.
  EXPECT_THROW(getfragment(pool, {at(A, 0), at(A, 1)}, ReadPool{"ACGT"}), Error);
  EXPECT_THROW(getfragment(pool, one, ReadPool{"ACGT"}), Error);
}

}  // namespace
}  // namespace lumoro
