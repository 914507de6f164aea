#include "control/errors.h"
#include "control/parameters.h"
#include "records/kmer.h"
#include "records/node.h"

namespace lumoro {

std::pair<std::int64_t, char> node::findsplit() { return {-1, 'N'}; }

std::vector<node*> node::splitnode(arena<node>&) { return {this}; }

bool node::findsequence1() { return false; }

std::pair<std::int64_t, char> node::finddifference1() const { return {-1, 'N'}; }

}  // namespace lumoro
