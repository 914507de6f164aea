#pragma once
// Kp-graph nodes of a distinct k-mer table through the companion library:
// the k-mers go out in file 1 ("systemfilec1" + outname, in the working
// directory), the library groups them and the nodes come back as an order
// list, orientation flags and node bounds.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dozerur/dozerur.h"
#include "records/arena.h"
#include "records/kmer.h"
#include "records/node.h"

namespace lumoro {

using kpgraphlibrary = std::function<void(std::int64_t k_mer, std::int64_t p_mer,
                                          dozerur::optint i_mer, const std::string& file1,
                                          const std::string& file2, const std::string& file3,
                                          const std::string& file4, dozerur::complementmode mode)>;
using kpgraphtranslibrary = std::function<void(std::int64_t k_mer, std::int64_t p_mer,
                                               dozerur::optint i_mer, const std::string& file1,
                                               const std::string& file2, const std::string& file3)>;

struct kpgraphexchange {
  kpgraphlibrary library = &dozerur::builddozerurc;
  kpgraphtranslibrary translibrary = &dozerur::builddozerurtransc;
};

// Nodes of a table that holds a k-mer and its reverse complement as one
// record; every pooled k-mer takes the library's flag as its `direction`.
std::vector<node*> builddozerurpc(const std::vector<kmer*>& kmerpool, arena<node>& nodes,
                                  const kpgraphexchange& with = {});
// Nodes of a strand-specific table; no `direction` changes.
std::vector<node*> builddozerurtranspc(const std::vector<kmer*>& kmerpool, arena<node>& nodes,
                                       const kpgraphexchange& with = {});

// Sets the k-mer's `direction` to the flag and hands the k-mer back.
kmer* rsetattr(kmer* a, std::int64_t b);

}  // namespace lumoro
