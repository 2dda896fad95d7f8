/*
 * Runs the shared component round-trip check and requires a result above zero.
 */
#include "Support/FieldRoundTrip.h"

namespace {

TEST(FieldRoundTrip, EveryEngineComponentDumpsLoadsAndClonesToTheSameData) {
    EXPECT_GT(TestSupport::CheckEveryComponentRoundTrips(), 0);
}

} // namespace
