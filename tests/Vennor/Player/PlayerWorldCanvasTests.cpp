// The "POLICE" label over the player's vehicle gives way to the thief: gone while the thief is close,
// back once it is far, and kept when there is no thief to make room for.
#include "Vennor/Core/ChaseTestWorld.h"
#include "Vennor/Player/PlayerWorldCanvas.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Render/TextAndSprites.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerWorldCanvas, TheLabelFadesOutAsTheThiefComesCloseAndBackAsItLeaves) {
    ChaseTest::ChaseWorld world;
    auto* police = Engine::GameObject::Create("Police");
    auto* canvasObject = Engine::GameObject::Create("WorldCanvas", *police);
    auto* label = Engine::GameObject::Create("Label", *canvasObject)->AddComponent<Engine::Render::WorldText>();
    label->SetColor(Engine::Color(1, 1, 1, 0.8f));
    auto* thief = Engine::GameObject::Create("Thief");
    auto* canvas = canvasObject->AddComponent<Vennor::Player::PlayerWorldCanvas>();
    canvas->label = label;
    canvas->thief = thief;
    canvas->fadeStartDistance = 10;
    canvas->hiddenDistance = 6;
    struct Case {
        float distance, alpha;
    };
    // In and out again: the label's own opacity (0.8) is the most it ever shows.
    for (const Case& c : {Case{30, 0.8f}, Case{10, 0.8f}, Case{8, 0.4f}, Case{6, 0}, Case{2, 0}, Case{8, 0.4f},
                          Case{12, 0.8f}}) {
        thief->GetTransform().SetPosition({0, 0, c.distance});
        world.Frames(1);
        EXPECT_NEAR(label->GetColor().a, c.alpha, 1e-3f) << "thief " << c.distance << " ahead";
    }
    thief->GetTransform().SetPosition({0, 0, 2});
    thief->SetActive(false);
    world.Frames(1);
    EXPECT_NEAR(label->GetColor().a, 0.8f, 1e-3f) << "a thief switched off is no reason to hide";
}

} // namespace
