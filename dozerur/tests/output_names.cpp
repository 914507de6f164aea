// Every operation refuses output names that coincide with each other or with
// its input, before writing anything: the directory is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "dozerur/dozerur.h"
#include "properties_check.h"

namespace {

namespace fs = std::filesystem;

using propertycheck::listing;
using propertycheck::slurp;

TEST(OutputNames, CoincidingNamesFailBeforeAnythingIsWritten) {
  const fs::path dir = fs::temp_directory_path() / ("dozerur-names-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string reads = "ACGTACGTTGCAACGTAGCTAGCTAGGATCCGATCGATCGTAGCTAGCTAGCTGATCGAT\n";
  const std::string kmers = "ACGTACGTTG\nACGTACGTTC\n";
  const std::string in = (dir / "in").string();
  fs::create_symlink("in", dir / "link");
  auto n = [&](const char* name) { return (dir / name).string(); };
  using op = std::function<void(const std::vector<std::string>&)>;
  const op contigs = [](const std::vector<std::string>& f) {
    dozerur::preprocessingcontigc(21, 1, std::nullopt, 0.3, 0.04 / 3, f[0], f[1], f[2], f[3], f[4]);
  };
  const op stranded = [](const std::vector<std::string>& f) {
    dozerur::preprocessingcontigtransc(21, 1, std::nullopt, 0.3, 0.04 / 3, f[0], f[1], f[2], f[3]);
  };
  const op graph = [](const std::vector<std::string>& f) {
    dozerur::builddozerurc(10, 1, std::nullopt, f[0], f[1], f[2], f[3]);
  };
  const op strandedgraph = [](const std::vector<std::string>& f) {
    dozerur::builddozerurtransc(10, 1, std::nullopt, f[0], f[1], f[2]);
  };
  struct {
    const char* what;
    const op* run;
    const std::string* input;
    std::vector<std::string> files;  // input first
  } cases[] = {
      {"contigs: files 2 and 3 alike", &contigs, &reads, {in, n("c"), n("c"), n("e"), n("l")}},
      {"contigs: links over weights", &contigs, &reads, {in, n("c"), n("w"), n("e"), n("w")}},
      {"contigs: contigs over the reads", &contigs, &reads, {in, in, n("w"), n("e"), n("l")}},
      {"contigs: the same file by another path", &contigs, &reads,
       {in, n("c"), n("w"), (dir / "." / "c").string(), n("l")}},
      {"contigs: read ends over the reads through a link", &contigs, &reads,
       {in, n("c"), n("w"), n("link"), n("l")}},
      {"strand-specific contigs: weights and ends alike", &stranded, &reads,
       {in, n("c"), n("w"), n("w")}},
      {"kp graph: flags over the k-mers", &graph, &kmers, {in, n("o"), in, n("b")}},
      {"kp graph: order and bounds alike", &graph, &kmers, {in, n("o"), n("f"), n("o")}},
      {"strand-specific kp graph: both outputs alike", &strandedgraph, &kmers,
       {in, n("o"), n("o")}},
  };
  for (const auto& c : cases) {
    std::ofstream(in, std::ios::binary | std::ios::trunc) << *c.input;
    const auto before = listing(dir);
    EXPECT_THROW((*c.run)(c.files), dozerur::failure) << c.what;
    EXPECT_EQ(listing(dir), before) << c.what;
    EXPECT_EQ(slurp(in), *c.input) << c.what;
  }
  // Distinct names still work, and the message names the file.
  std::ofstream(in, std::ios::binary | std::ios::trunc) << kmers;
  EXPECT_NO_THROW(dozerur::builddozerurc(10, 1, std::nullopt, in, n("o"), n("f"), n("b")));
  try {
    dozerur::builddozerurc(10, 1, std::nullopt, in, n("o"), n("o"), n("b"));
    ADD_FAILURE() << "no failure";
  } catch (const dozerur::failure& e) {
    EXPECT_NE(std::string(e.what()).find(n("o")), std::string::npos) << e.what();
  }
  fs::remove_all(dir);
}

// A rename onto a directory, a pipe or a device would replace that node with
// a regular file: such an output is refused before anything is written, and
// the node stays what it was.
TEST(OutputNames, OutputsThatAreNotRegularFilesAreRefused) {
  const fs::path dir = fs::temp_directory_path() / ("dozerur-nodes-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string in = (dir / "in").string();
  std::ofstream(in, std::ios::binary) << "ACGTACGTTG\nACGTACGTTC\n";
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink("folder", dir / "tofolder");
  for (const char* node : {"folder", "pipe", "tofolder"}) {
    const std::string out = (dir / node).string();
    const auto before = listing(dir);
    try {
      dozerur::builddozerurc(10, 1, std::nullopt, in, (dir / "o").string(), out,
                             (dir / "b").string());
      ADD_FAILURE() << node << ": no failure";
    } catch (const dozerur::failure& e) {
      EXPECT_NE(std::string(e.what()).find(out + " exists and is not a regular file"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(listing(dir), before) << node;
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  fs::remove_all(dir);
}

// The temporary name of an output is easy to foresee (the name, ".tmp" and
// the process id): a link put there beforehand, in a shared folder, must
// not lead the output into the file it points to. The output is made anew
// and renamed into place; the linked file stays as it was.
TEST(OutputNames, TemporaryNamesAreMadeNewNeverThroughALink) {
  const fs::path dir = fs::temp_directory_path() / ("dozerur-templinks-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string in = (dir / "in").string();
  std::ofstream(in, std::ios::binary) << "ACGTACGTTG\nACGTACGTTC\nTTGACCATGA\n";
  const std::string victim = (dir / "victim").string();
  std::ofstream(victim, std::ios::binary) << "someone else's file\n";
  const std::string tmp = ".tmp" + std::to_string(::getpid());
  std::vector<std::string> outputs;
  for (const char* name : {"o", "f", "b"}) {
    outputs.push_back((dir / name).string());
    fs::create_symlink(victim, outputs.back() + tmp);
  }
  // The same outputs written with nothing planted, for comparison.
  const fs::path clean = dir / "clean";
  fs::create_directories(clean);
  dozerur::builddozerurc(10, 1, std::nullopt, in, (clean / "o").string(), (clean / "f").string(),
                         (clean / "b").string());
  dozerur::builddozerurc(10, 1, std::nullopt, in, outputs[0], outputs[1], outputs[2]);
  EXPECT_EQ(slurp(victim), "someone else's file\n");
  for (const char* name : {"o", "f", "b"}) {
    EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(slurp((dir / name).string()), slurp((clean / name).string())) << name;
  }
  for (const auto& name : listing(dir)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
  fs::remove_all(dir);
}

}  // namespace
