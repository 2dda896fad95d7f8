// A chase frame of the shipped game allocates nothing on the heap. Every level is played headless to a
// loss (the finger lifted, the thief reaches the goal), to a crash (an obstacle put in the police
// vehicle's way) and to a win (the finger held until the police vehicle rams the thief apart), the frames
// of its events included: boosts, hacks, hits, money, and the frame of the catch, the escape or the crash
// with its saves, sounds, log lines and the result screen switched on.
// Warm-up, which may allocate: booting, loading the level, and the frames until its chase runs (the
// opening cut scene and the frame the finger goes down). Every frame after that counts, up to and with
// the one that ends the chase.
#include "AllocationCounter.h"
#include "ShippedChase.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Log.h"
#include "Tollan/Core/GameManager.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/World/Obstacle.h"

#include "Engine/Core/GameObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using ShippedChaseBench::ShippedChase;
using Tollan::Core::GameManager;
using Tollan::Core::GameState;

constexpr float FrameTime = 1.0f / 60.0f;
constexpr int MaxChaseFrames = 60 * 180;

struct PlayedChase {
    GameState end = GameState::InGame;
    int frames = 0;
    int allocatingFrames = 0;
    int firstAllocatingFrame = -1;
    std::uint64_t allocationsInFirst = 0;
    std::string where; // the call stack of the first allocation
};

// Runs frames until the chase is over, counting allocations per frame.
PlayedChase PlayToTheEnd(ShippedChase& chase) {
    PlayedChase played;
    AllocationCounter::FirstAllocation first;
    for (int frame = 0; frame < MaxChaseFrames && played.end == GameState::InGame; ++frame) {
        AllocationCounter::Scope allocations;
        {
            AllocationCounter::TraceScope trace; // VENNOR_ALLOC_TRACE=1 prints every allocation's stack
            chase.Runtime().Frame(FrameTime);
        }
        if (const auto n = allocations.Read()) {
            if (played.firstAllocatingFrame < 0) {
                played.firstAllocatingFrame = frame;
                played.allocationsInFirst = n;
            }
            ++played.allocatingFrames;
        }
        played.frames = frame + 1;
        played.end = GameManager::Instance().CurrentState();
    }
    played.where = first.Describe();
    return played;
}

std::string Report(const PlayedChase& p) {
    if (p.firstAllocatingFrame < 0) return "no frame allocated";
    return std::to_string(p.allocatingFrames) + " of " + std::to_string(p.frames) +
           " frames allocated; the first was frame " + std::to_string(p.firstAllocatingFrame) + " of the chase (" +
           std::to_string(p.allocationsInFirst) + " allocations), from:\n" + p.where;
}

class ChaseFrameAllocation : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        Engine::Audio::AudioSystem::Configure({Engine::Audio::BackendChoice::Recorder, {}});
        Engine::Log::SetConsoleEnabled(false);
    }
    static void TearDownTestSuite() {
        Engine::Audio::AudioSystem::Configure({});
        Engine::Log::SetConsoleEnabled(true);
    }
};

TEST_P(ChaseFrameAllocation, NoFrameOfAWonOrALostChaseAllocates) {
    ShippedChase chase(GetParam());
    SCOPED_TRACE(chase.LevelName());

    // The loss first: a win moves the game on to the next level.
    chase.Lift();
    const PlayedChase lost = PlayToTheEnd(chase);
    ASSERT_EQ(lost.end, GameState::Lose) << "the thief did not escape within " << MaxChaseFrames << " frames";
    EXPECT_EQ(lost.firstAllocatingFrame, -1) << "lost chase: " << Report(lost);

    chase.Restart();
    for (int i = 0; i < 30; ++i) chase.Runtime().Frame(FrameTime); // the police vehicle under way
    auto* police = Vennor::Core::LevelManager::Instance().PlayerController();
    auto obstacles = Engine::FindObjectsOfType<Vennor::World::Obstacle>();
    ASSERT_TRUE(police && !obstacles.empty()) << "the level has no obstacle to crash into";
    const Engine::Transform& car = police->GetTransform();
    obstacles.front()->GetTransform().SetPosition(car.Position() + car.Forward() * 3.0f);
    const PlayedChase crashed = PlayToTheEnd(chase);
    ASSERT_EQ(crashed.end, GameState::Lose) << "the police vehicle did not crash";
    ASSERT_EQ(Vennor::Core::LevelManager::Instance().Outcome(), Vennor::Core::ChaseOutcome::Crashed);
    EXPECT_EQ(crashed.firstAllocatingFrame, -1) << "crashed chase: " << Report(crashed);

    chase.Restart();
    const PlayedChase won = PlayToTheEnd(chase);
    ASSERT_EQ(won.end, GameState::Win) << "the held finger did not win the chase within " << MaxChaseFrames
                                       << " frames";
    EXPECT_EQ(won.firstAllocatingFrame, -1) << "won chase: " << Report(won);
}

// The game logs lines such as "New Modify Speed" inside chase frames: writing one, formatted or not,
// allocates nothing, the console included.
TEST(LogLineAllocation, ShortLinesAllocateNothingOnTheConsole) {
    Engine::Log::SetConsoleEnabled(true);
    Engine::Log::SetConsoleMinimumSeverity(Engine::LogSeverity::Information);
    const std::string level = "Level10";
    Engine::Log::Info("New Modify Speed"); // the first line sets up the stream's buffer
    AllocationCounter::Scope allocations;
    Engine::Log::Info("New Modify Speed");
    Engine::Log::Info("Reset Modify Speed");
    Engine::Log::Info("Win Level {}", level);
    Engine::Log::Info("New State => <color=White>{}</Color> Old State => <color=White>{}</Color>", "Win", "InGame");
    const auto count = allocations.Read();
    Engine::Log::SetConsoleMinimumSeverity(Engine::LogSeverity::Warning);
    Engine::Log::SetConsoleEnabled(false);
    EXPECT_EQ(count, 0u);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ChaseFrameAllocation, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

} // namespace
