#include "mapping/reference.h"

#include <gtest/gtest.h>

#include "contigs/poolfixture.h"
#include "control/errors.h"

namespace lumoro::testing {
namespace {

class ReferenceTest : public PoolTest {};

TEST_F(ReferenceTest, SaysItIsNotBuiltAndChangesNothing) {
  scontig* a = make("A", "ACGTACGT");
  std::vector<scontig*> pool{a};
  Capture c;
  try {
    mapref(pool, {});
    FAIL() << "mapref returned";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("reference mapping is not built"), std::string::npos);
  }
  EXPECT_TRUE(a->fresh);
  EXPECT_EQ(c.text(), "");
}

}  // namespace
}  // namespace lumoro::testing
