#include "input/inputdriver.h"

#include <gtest/gtest.h>

#include "control/errors.h"
#include "input/basereaders.h"
#include "input/colourreaders.h"
#include "input/fastareaders.h"
#include "inputtesting.h"

namespace lumoro {
namespace {

using testing::InputTest;
using testing::strings;
using Strings = std::vector<std::string>;

class InputDriver : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    params().k_mer = 3;
  }
  std::string complement() const {
    const auto& r = params().rdna;
    return {r['A'], r['C'], r['G'], r['T'], r['N']};
  }
};

const char* kFasta = ">a\nACGTA\n>b\nccgga\n";
const char* kFastq = "@a\nACGTA\n+\nIIIII\n@b\nccgga\n+\nIIIII\n";
const char* kColour = "#\n#\n#\n>1_1_1\nT012\n>1_1_2\nT3210\n";

TEST_F(InputDriver, ExtensionChoosesReaderAndComplementTable) {
  struct Case {
    const char* name;
    const char* text;
    Strings reads;
    const char* table;
  };
  const Case cases[] = {
      {"reads.fa", kFasta, {"ACGTA", "CCGGA"}, "TGCAN"},
      {"reads.fasta", kFasta, {"ACGTA", "CCGGA"}, "TGCAN"},
      {"x.fq", kFastq, {"ACGTA", "CCGGA"}, "TGCAN"},
      {"x.fatq", kFastq, {"ACGTA", "CCGGA"}, "TGCAN"},
      {"x.fastq", kFastq, {"ACGTA", "CCGGA"}, "TGCAN"},
      {"y.csfa", kColour, {"CG", "GCA"}, "ACGTN"},
      {"y.csfasta", kColour, {"CG", "GCA"}, "ACGTN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start from the other setting, so that each switch shows.
    if (std::string(c.table) == "ACGTN") setsolexardna(); else setsolidrdna();
    const std::string f = file(c.name, c.text);
    EXPECT_EQ(strings(inputreadlist(f)), c.reads);
    EXPECT_EQ(complement(), c.table);
  }
  // A name without "." is its own extension: a file named fq is FASTQ (the
  // name is given bare, from its own directory).
  file("fq", kFastq);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  EXPECT_EQ(strings(inputreadlist("fq")), (Strings{"ACGTA", "CCGGA"}));
  std::filesystem::current_path(cwd);
}

TEST_F(InputDriver, RefusedExtensionsStopTheRunWithTheirLine) {
  for (const char* name : {"reads.FA", "reads.fa.gz", "reads.fas", "reads.", "reads"}) {
    SCOPED_TRACE(name);
    setsolidrdna();
    const std::string f = file(name, kFasta);
    const std::size_t mark = log().size();
    EXPECT_THROW(inputreadlist(f), Error);
    EXPECT_EQ(log().substr(mark), "file format can not read:" + f + "\n");
    EXPECT_EQ(complement(), "ACGTN");  // left as it was
  }
  // Only the extension of the whole name counts, directories included.
  std::filesystem::create_directories(dir_ / "run.fa");
  const std::string indir = file("run.fa/reads", kFasta);
  EXPECT_THROW(inputreadlist(indir), Error);
}

TEST_F(InputDriver, SecondFileAndLibraries) {
  // The first file's extension decides for the mate file too.
  const std::string a = file("lib.fa", kFasta);
  const std::string b = file("lib_2.fq", ">a\nTTTTT\n>b\nGGGGG\n");
  EXPECT_EQ(strings(inputreadlist(a, b)), (Strings{"ACGTA", "TTTTT", "CCGGA", "GGGGG"}));
  EXPECT_EQ(strings(inputreadlist(a, "")), (Strings{"ACGTA", "CCGGA"}));
  // Lists of names are read library by library and joined.
  const std::string c = file("c.fq", kFastq);
  const ValueList firsts = {Value(a), Value(c)};
  EXPECT_EQ(strings(inputreadlist(Value(firsts))), (Strings{"ACGTA", "CCGGA", "ACGTA", "CCGGA"}));
  EXPECT_EQ(inputreadlist(Value(firsts), Value(ValueList{Value(b), Value(c)})).size(), 8u);
  EXPECT_THROW(inputreadlist(Value(firsts), Value(ValueList{Value(b)})), Error);
  EXPECT_THROW(inputreadlist(a, Value(ValueList{Value(b)})), Error);
  // Limit and trim reach the reader.
  EXPECT_EQ(strings(inputreadlist(a, Value(), 1, 1)), (Strings{"ACGT"}));
}

// The tally adds up every library of a list; an empty pool says why, from
// the figures of all its libraries.
TEST_F(InputDriver, TallyAddsUpTheLibrariesAndTellsWhyNoReadWasKept) {
  const std::string a = file("a.fa", ">a\nACGTA\n>b\nACG\n");
  const std::string b = file("b.fq", "@a\nACNTA\n+\nIIIII\n");
  readtally tally;
  EXPECT_EQ(inputreadlist(Value(ValueList{Value(a), Value(b)}), Value(), 100, 0, &tally).size(),
            1u);
  EXPECT_EQ(tally.records, 3);
  EXPECT_EQ(tally.kept, 1);
  EXPECT_EQ(tally.tooshort, 1);
  EXPECT_EQ(tally.otherletters, 1);
  struct Case {
    readtally tally;
    std::string why;
  } cases[] = {
      {{}, "the read files hold no record."},
      {{.records = 2, .otherletters = 2}, "every read holds a letter other than A, C, G, T."},
      {{.records = 4, .tooshort = 4},
       "no read is longer than the k-mer length (3); retry with a smaller -k."},
      {{.records = 3, .missingcolour = 3}, "every read holds a missing colour (\".\")."},
      {{.records = 6, .otherletters = 1, .tooshort = 3, .matewent = 2},
       "of 6 records, 1 with letters other than A, C, G, T, 3 no longer than the k-mer length "
       "(3) and 2 whose mate was dropped."},
  };
  for (const auto& c : cases) EXPECT_EQ(whyempty(c.tally), "No read was kept: " + c.why);
}

TEST_F(InputDriver, MixedColourAndBaseSpaceIsAnInputError) {
  const std::string fq = file("a.fq", kFastq);
  const std::string cs = file("b.csfasta", kColour);
  auto expectmix = [&](auto&& call, const std::string& first, const std::string& second) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(first + " and " + second), std::string::npos)
          << e.what();
    }
  };
  // The run's libraries are checked before any of them is read.
  params().infile1 = Value(ValueList{Value(fq), Value(cs)});
  expectmix([&] { inputreadlist(fq); }, fq, cs);
  EXPECT_EQ(log(), "");
  params().infile1 = Value(cs);
  params().infile2 = Value(fq);
  expectmix([&] { inputreadlist(cs, fq); }, cs, fq);
  params().reset();
  expectmix([&] { inputreadlist(Value(ValueList{Value(cs), Value(fq)})); }, cs, fq);
  // Extensions outside the table are no space at all: lib.fa with lib_2.txt
  // reads, and FASTA with FASTQ is base space throughout.
  params().k_mer = 3;
  const std::string txt = file("lib_2.txt", kFasta);
  EXPECT_EQ(inputreadlist(file("lib.fa", kFasta), txt).size(), 4u);
  EXPECT_EQ(inputreadlist(Value(ValueList{Value(fq), Value(file("c.fa", kFasta))})).size(), 4u);
}

TEST_F(InputDriver, ReadRecordsFollowTheTableOfTheirFile) {
  const std::string fq = file("a.fq", kFastq);
  const std::string cs = file("b.csfa", kColour);
  arena<read> reads;
  const std::vector<read*> base = inputread(reads, fq);
  ASSERT_EQ(base.size(), 2u);
  EXPECT_EQ(base[0]->sequence, "ACGTA");
  EXPECT_EQ(base[0]->reverse, "TACGT");
  EXPECT_EQ(base[1]->weight, 1);
  const std::vector<read*> colour = inputsingleread(reads, cs);
  ASSERT_EQ(colour.size(), 2u);
  EXPECT_EQ(colour[1]->reverse, "ACG");  // a plain reversal in colour space
  // The same records either way.
  const std::vector<read*> again = inputread(reads, cs, Value());
  EXPECT_EQ(again[1]->sequence, colour[1]->sequence);
  EXPECT_EQ(again[1]->reverse, colour[1]->reverse);
  arena<sread> slim;
  const std::vector<sread*> s = inputsread(slim, fq);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1]->sequence, "CCGGA");
  EXPECT_EQ(s[1]->kl, 3);
  setsolexardna();
  const std::vector<read*> made = createread(reads, Strings{"AAC", "GT"});
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->reverse, "GTT");
  EXPECT_EQ(createread(reads, ReadPool{"AC"})[0]->reverse, "GT");
  EXPECT_TRUE(createread(reads, Strings{}).empty());
}

// Calls that leave the limit and the trim out take the values bound at
// start-up, not the parameters as they stand at the call.
TEST_F(InputDriver, LeftOutLimitAndTrimAreTheBoundValues) {
  params().reader_i_n = 1;
  params().reader_t_n = 1;
  params().i_number = 100;
  params().t_number = 0;
  const std::string fa = file("a.fa", kFasta);
  const std::string fq = file("a.fq", kFastq);
  const std::string cs = file("a.csfa", kColour);
  const Strings base = {"ACGT"};
  EXPECT_EQ(strings(readfafile(fa)), base);
  EXPECT_EQ(strings(readfqfile(fq)), base);
  EXPECT_EQ(strings(readfapair(fa, fa)), (Strings{"ACGT", "ACGT"}));
  EXPECT_EQ(strings(readfqpair(fq, fq)), (Strings{"ACGT", "ACGT"}));
  EXPECT_EQ(strings(inputreadlist(fq)), base);
  EXPECT_EQ(strings(readfullcsfafile(cs)), (Strings{"T01"}));
  EXPECT_EQ(strings(readfullcsfapair(cs, cs)), (Strings{"T01", "T01"}));
  EXPECT_EQ(strings(readcsfafile(cs)), (Strings{"C"}));
  EXPECT_EQ(strings(readcsfapair(cs, cs)), (Strings{"C", "C"}));
  arena<read> reads;
  EXPECT_EQ(inputread(reads, fa).size(), 1u);
  EXPECT_EQ(inputsingleread(reads, fa).size(), 1u);
  arena<sread> slim;
  EXPECT_EQ(inputsread(slim, fa).size(), 1u);
  EXPECT_EQ(readfawfile(file("w.fa", ">a 1\nAC\n>b 2\nGG\n")).size(), 1u);
  // Every reader stopped at its limit: no exhausted line.
  EXPECT_EQ(log(), "");
}

TEST_F(InputDriver, InputFileTag) {
  struct Case {
    Value names;
    const char* tag;
  };
  const Case cases[] = {
      {Value("data/run1/a.fq"), "a.fq"},
      {Value("a.fq"), "a.fq"},
      {Value("data/"), ""},
      {Value(ValueList{Value("d/a.fa"), Value("e/b.fa")}), "a.fa+b.fa"},
      {Value(ValueList{Value("a.fa")}), "a.fa"},
      {Value(ValueList{}), ""},
      {Value(), "None"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixstring(c.names), c.tag) << reprtext(c.names);
}

}  // namespace
}  // namespace lumoro
