#include "Support/FieldRoundTrip.h"

namespace {

// This program links every layer, so the framework's and the game's components are checked as well.
TEST(FieldRoundTrip, EveryComponentOfEveryLayerDumpsLoadsAndClonesToTheSameData) {
    EXPECT_GT(TestSupport::CheckEveryComponentRoundTrips(), 0);
}

} // namespace
