#include "CoreFixture.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/ObjectEvents.h"
#include "Engine/Core/Scene.h"
#include "Engine/Tween/Tween.h"

namespace CoreTests {

using TransformReplacement = CoreFixture;

// Core announces the transform it frees; the tweens that held it end instead of writing into freed memory.
TEST_F(TransformReplacement, ReplacedTransformIsAnnouncedAndItsTweensEnd) {
    auto* go = Engine::GameObject::Create("Panel");
    Engine::Transform* old = &go->GetTransform();
    Engine::Tween::TweenHandle move = Engine::Tween::LocalMoveXTo(*old, 5.0f, 1.0f);
    ASSERT_TRUE(move.IsActive());
    const Engine::Transform* announced = nullptr;
    int token = Engine::ObjectEvents::TransformDestroying().Subscribe([&](Engine::Transform& t) { announced = &t; });

    Engine::RectTransform& rect = go->EnsureRectTransform();
    Engine::ObjectEvents::TransformDestroying().Unsubscribe(token);
    EXPECT_EQ(announced, old);
    EXPECT_FALSE(move.IsActive());
    Frames(30);
    EXPECT_EQ(rect.LocalPosition().x, 0.0f) << "no tween moves the new transform";
}

} // namespace CoreTests
