#pragma once
// The mapping exchanges: short query sequences are placed on a list of
// target contigs by the companion library, through files in the working
// directory, and every query gets the tuple of its hits (maphits.h).
//
// Files, named "systemfilec<N>" followed by the current `outname` (nothing
// between, no directory put in front):
//   1  the targets' sequences, one per line, each line ended by "\n"
//      (an empty list gives an empty file);
//   2  the queries' sequences, the same way;
//   then number lists ("n," repeated), written by the library:
//   six-file form (mapping and alignment):
//   3  per hit, the index of its target in the target list;
//   4  per hit, its offset; 5  per hit, its orientation, 1 or 0;
//   6  per query, the position of its first hit, then the hit count.
//   five-file form (strand-specific):
//   3  per hit, its target index; 4  per hit, its value;
//   5  per query, the position of its first hit, then the hit count.
// The hits of query j are the entries of the hit lists from bound j up to,
// not including, bound j + 1; a range whose end does not lie after its start
// is empty.
//
// One call: write files 1 and 2, remove the result files of the form (so
// that a library that writes nothing can never leave an earlier exchange's
// results to be read as new), print "start kp graph <time>" (the
// strand-specific form: "start kp graphtrans"), call the library operation
// with k_mer, p_mer and i_mer as they stand and the file names, print
// "end kp graph <time>" ("end kp graphtrans"), read the results and give
// every query its tuple. The exchange files stay on disk.
//
// Errors (Error, naming the file, and for a number list the line): an
// exchange file whose folder does not exist (an `outname` with a directory
// part needs the folders "systemfilec1<dir>" ...), checked before anything
// is written; a file that cannot be written; a query without a sequence; a
// failure of the library (naming file 1); a result file that the library
// did not write; a malformed result: a piece that is not an integer, a
// target index outside the target list, fewer offsets (values) or
// orientations than target indexes, an orientation other than 1 or 0, a
// bound list whose count is not the number of queries + 1, or a bound that
// is negative or lies past the hit count. The results are checked whole
// before any query is changed: a malformed exchange changes no query.
//
// Cost: linear in the bytes of the files; the hits are made in one pass, and
// each query's tuple is a copy of its slice of them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dozerur/dozerur.h"
#include "mapping/maphits.h"
#include "records/contig.h"
#include "records/node.h"

namespace lumoro {

// A six-file library operation (mapdozerurc, aligndozerurc): k_mer, p_mer,
// i_mer, files 1 to 6, the complement mode. Tests pass a fake one.
using mapoperation = std::function<void(
    std::int64_t k_mer, std::int64_t p_mer, dozerur::optint i_mer, const std::string& f1,
    const std::string& f2, const std::string& f3, const std::string& f4, const std::string& f5,
    const std::string& f6, dozerur::complementmode mode)>;

// A five-file strand-specific library operation (mapdozerurtransc,
// aligndozerurtransc): k_mer, p_mer, i_mer, files 1 to 5.
using transoperation = std::function<void(
    std::int64_t k_mer, std::int64_t p_mer, dozerur::optint i_mer, const std::string& f1,
    const std::string& f2, const std::string& f3, const std::string& f4, const std::string& f5)>;

// Mapping onto `contigpool` through `operation` (the library's exact
// mapping by default). Returns `nodepool` itself: its records have their
// `contiginfo` replaced by their hit tuples.
const std::vector<snode*>& mapdozerurpc(const std::vector<contig*>& contigpool,
                                        const std::vector<snode*>& nodepool,
                                        const mapoperation& operation = &dozerur::mapdozerurc);
// The same exchange around the library's alignment.
const std::vector<snode*>& aligndozerurpc(const std::vector<contig*>& contigpool,
                                          const std::vector<snode*>& nodepool,
                                          const mapoperation& operation = &dozerur::aligndozerurc);

// The strand-specific exchange; each query's tuple holds transhits. The
// queries are node records (the small-RNA pipeline's) or snodes.
const std::vector<node*>& mapdozerurtranspc(
    const std::vector<contig*>& contigpool, const std::vector<node*>& nodepool,
    const transoperation& operation = &dozerur::mapdozerurtransc);
const std::vector<node*>& aligndozerurtranspc(
    const std::vector<contig*>& contigpool, const std::vector<node*>& nodepool,
    const transoperation& operation = &dozerur::aligndozerurtransc);
const std::vector<snode*>& mapdozerurtranspc(
    const std::vector<contig*>& contigpool, const std::vector<snode*>& nodepool,
    const transoperation& operation = &dozerur::mapdozerurtransc);
const std::vector<snode*>& aligndozerurtranspc(
    const std::vector<contig*>& contigpool, const std::vector<snode*>& nodepool,
    const transoperation& operation = &dozerur::aligndozerurtransc);

}  // namespace lumoro
