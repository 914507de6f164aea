// What the operations share beyond the engine's stages.
#include "dozerur/dozerur.h"
#include "engine.h"

namespace dozerur::engine {

// Only checks, changing nothing; each refusal throws a failure whose message starts with op, and
// no upper bound is set here on p_mer or i_mer.
void checknumbers(const std::string& op, std::int64_t k_mer, std::int64_t p_mer, optint i_mer) {
  if (k_mer < 1 || k_mer > largestk)
    throw failure(op + ": k_mer must be an integer from 1 to " + std::to_string(largestk) + ", not " +
                  std::to_string(k_mer));
  // A p_mer of 0 passes.
  if (p_mer < 0) throw failure(op + ": p_mer " + std::to_string(p_mer) + " is negative");
  // An absent i_mer passes unchecked.
  if (i_mer && *i_mer < 1) throw failure(op + ": i_mer " + std::to_string(*i_mer) + " is below 1");
}

}  // namespace dozerur::engine
