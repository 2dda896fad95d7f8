/*
 * Checks the order in which a registry walks its systems, and the errors raised when a registry or
 * world is absent or a second registry is made. Systems append a letter to a shared list as they
 * run, so Walk can return the order as data. Each registry is local to its test, so none is left
 * over when the next test starts.
 */
#include "Engine/Core/Object.h"
#include "Engine/Core/SystemRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// The letter is part of the type, so each letter is a separate system to the registry, which keeps
// one per type.
template <char Name> struct Probe : Engine::IRuntimeSystem {
    void OnFrameStart() override { Calls().push_back(std::string(1, Name)); }
};
// Makes another system the first time it runs, in the middle of the walk.
struct Maker : Engine::IRuntimeSystem {
    void OnFrameStart() override {
        Calls().push_back("M");
        // The first walk creates the system here; later walks find the same one, so L is not added
        // again.
        Engine::SystemRegistry::Current().Get<Probe<'L'>>();
    }
};

std::vector<std::string> Walk(Engine::SystemRegistry& registry) {
    Calls().clear();
    registry.ForEach([](Engine::IRuntimeSystem& s) { s.OnFrameStart(); });
    return Calls();
}

TEST(SystemRegistry, RunsSystemsByTheOrderTableAndTiesInTheOrderTheyWereMade) {
    Engine::SystemRegistry registry;
    registry.SetOrders({{typeid(Probe<'A'>), 100}, {typeid(Probe<'B'>), -100}, {typeid(Maker), -50}});
    registry.Get<Probe<'A'>>();
    registry.Get<Probe<'X'>>(); // unlisted: 0
    registry.Get<Maker>();
    registry.Get<Probe<'Y'>>(); // unlisted, made after X
    registry.Get<Probe<'B'>>();
    EXPECT_EQ(&registry.Get<Probe<'B'>>(), registry.Find<Probe<'B'>>()) << "one system per type";
    // The system made during the walk joins after it: this walk neither runs nor skips anything for it.
    EXPECT_EQ(Walk(registry), (std::vector<std::string>{"B", "M", "X", "Y", "A"}));
    // L is unlisted like X and Y, so its order is 0 and, made last, it runs after them and before
    // A at 100.
    EXPECT_EQ(Walk(registry), (std::vector<std::string>{"B", "M", "X", "Y", "L", "A"}));
}

TEST(SystemRegistry, MissingRegistryOrWorldIsAnErrorThatSaysWhatIsMissing) {
    EXPECT_FALSE(Engine::SystemRegistry::HasCurrent());
    try {
        Engine::SystemRegistry::Current();
        ADD_FAILURE() << "expected MissingReferenceError";
    } catch (const Engine::MissingReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("No engine runtime is running"), std::string::npos) << e.what();
    }
    Engine::SystemRegistry registry;
    EXPECT_EQ(registry.Find<Probe<'A'>>(), nullptr);
    EXPECT_THROW(registry.GetWorld(), Engine::MissingReferenceError);
    EXPECT_THROW(Engine::SystemRegistry second, Engine::InvalidOperationError) << "one runtime at a time";
}

} // namespace
