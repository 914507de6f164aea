/*
 * Checks the process-wide parameter set that params() returns: every field's default, the fixed
 * base tables, and how builddlist and reset act on it. Each test starts and ends with reset, so
 * one test's changes never reach the next through the shared object. Defaults are compared as text
 * from totext, reprtext or realrepr, so a value's kind is checked along with its number.
 */
#include "control/parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/texts.h"

namespace lumoro {
namespace {

class Defaults : public ::testing::Test {
 protected:
  // reset runs both before and after each test because params() hands back one shared object, and
  // a test that changed k_mer or a table would otherwise change what later tests read.
  void SetUp() override { params().reset(); }
  void TearDown() override { params().reset(); }
};

// Every default in its text form, so that a wrong kind (5 against 5.0) shows
// as well as a wrong value.
TEST_F(Defaults, EveryParameterStartsAtItsDefault) {
  const Parameters& p = params();
  struct Case {
    const char* name;
    std::string value;
    const char* expected;
  };
  // Each row pairs a name, used only to label a failure, with the field turned into text; fields
  // that print None hold no value yet.
  const Case cases[] = {
      {"infile1", reprtext(p.infile1), "None"},
      {"infile2", reprtext(p.infile2), "None"},
      {"c_number", totext(p.c_number), "5"},
      {"s_number", reprtext(p.s_number), "5"},
      {"insertsize", reprtext(p.insertsize), "None"},
      {"k_mer", totext(p.k_mer), "40"},
      {"p_mer", totext(p.p_mer), "1"},
      {"m_mer", reprtext(p.m_mer), "None"},
      {"outname", p.outname, "out"},
      {"splitparameter", reprtext(p.splitparameter), "0.3"},
      {"homogeneousparameter", reprtext(p.homogeneousparameter), "-0.8"},
      {"minlen", totext(p.minlen), "200"},
      {"repeatparameter", reprtext(p.repeatparameter), "0.0"},
      {"idealerrorfraction", reprtext(p.idealerrorfraction), "0.013333333333333345"},
      {"tips", reprtext(p.tips), "None"},
      {"frag", totext(p.frag), "0"},
      {"premate", reprtext(p.premate), "None"},
      {"prerep", reprtext(p.prerep), "None"},
      {"lateestimate", reprtext(p.lateestimate), "None"},
      {"i_number", totext(p.i_number), "1000000000000000"},
      {"t_number", totext(p.t_number), "0"},
      {"p_number", totext(p.p_number), "4"},
      {"insertstd", reprtext(p.insertstd), "None"},
      {"insertstdfraction", realrepr(p.insertstdfraction), "0.2"},
      {"i_mer", reprtext(p.i_mer), "None"},
      {"metric", p.metric, "alignment"},
      {"removetransitivemethod", p.removetransitivemethod, "removetransitiveandconflict"},
      {"reference", reprtext(p.reference), "None"},
      {"repeattype", totext(p.repeattype), "0"},
      {"repeatsort", p.repeatsort, "w"},
      {"repeatorder", p.repeatorder, "i"},
      {"rlparameter", realrepr(p.rlparameter), "0.0"},
      {"rwparameter", realrepr(p.rwparameter), "0.0"},
      {"bubbleidentity", realrepr(p.bubbleidentity), "0.9"},
      {"idealfraction1", realrepr(p.idealfraction1), "0.8"},
      {"idealfraction2", realrepr(p.idealfraction2), "0.65"},
      {"idealnumber", reprtext(p.idealnumber), "5"},
      {"idealaccuracy", realrepr(p.idealaccuracy), "0.96"},
  };
  // The name streamed after the check tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
  // The same value through realtext keeps twelve significant digits, 0.0133333333333, while
  // reprtext above gives the shortest form that reads back exactly, 0.013333333333333345.
  EXPECT_EQ(realtext(p.idealerrorfraction.asreal()), "0.0133333333333");
  // kmerweightlist starts as 1000 weights, each 1.
  EXPECT_EQ(p.kmerweightlist, std::vector<std::int64_t>(1000, 1));
}

// Walks all 256 byte values, so a stray entry anywhere in the tables shows up, not only at the
// expected letters. Each nonzero entry appends the byte and then its entry. ATCGGCNNTA therefore
// reads, in byte order, A to T, C to G, G to C, N to N and T to A. The colour table maps the
// digits 0 to 3 onto A, C, G and T.
TEST_F(Defaults, BaseTablesHoldTheirLettersOnly) {
  const Parameters& p = params();
  std::string complements, colours;
  for (int c = 0; c < 256; ++c) {
    if (p.rdna[static_cast<std::size_t>(c)])
      complements += std::string(1, static_cast<char>(c)) + p.rdna[static_cast<std::size_t>(c)];
    if (p.cstd[static_cast<std::size_t>(c)])
      colours += std::string(1, static_cast<char>(c)) + p.cstd[static_cast<std::size_t>(c)];
  }
  EXPECT_EQ(complements, "ATCGGCNNTA");
  EXPECT_EQ(colours, "0A1C2G3T");
  EXPECT_EQ(std::string(Parameters::itd.begin(), Parameters::itd.end()), "ACGT");
  // dti undoes itd on the four letters: itd[2] is G, and dti('G') gives 2; N gives -1.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dti(Parameters::itd[static_cast<std::size_t>(i)]), i);
  EXPECT_EQ(dti('N'), -1);
  // dlist stays empty until builddlist runs.
  for (const auto& list : p.dlist) EXPECT_TRUE(list.empty());
}

TEST_F(Defaults, DListTakesTheKMerOfItsMomentAndResetUndoesARun) {
  Parameters& p = params();
  p.k_mer = 25;
  // builddlist sizes every list from k_mer at the moment of the call, here 25. That is why writing
  // index 24 below is in range.
  p.builddlist();
  p.dlist[2][24] = 7;
  p.k_mer = 31;  // a later change leaves the lists as they are
  // The lists keep size 25 even though k_mer is now 31.
  for (const auto& list : p.dlist) EXPECT_EQ(list.size(), 25u);
  // The changes below touch a table, a derived real and a list, so reset has to restore all three
  // kinds of field, not just plain numbers.
  p.rdna['A'] = 'A';
  p.idealerrorfraction = 0;
  p.kmerweightlist.clear();
  p.reset();
  EXPECT_EQ(p.k_mer, 40);
  EXPECT_EQ(p.rdna['A'], 'T');
  EXPECT_EQ(reprtext(p.idealerrorfraction), "0.013333333333333345");
  EXPECT_EQ(p.kmerweightlist.size(), 1000u);
  // reset also empties the lists that builddlist filled.
  for (const auto& list : p.dlist) EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace lumoro
