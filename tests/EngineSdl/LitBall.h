#pragma once
// A lit sphere for the window's drawing tests: the simplest world a camera can see.
#include "Engine/Core/GameObject.h"
#include "Engine/Render/MeshRenderer.h"

namespace EngineSdlTest {

inline Engine::GameObject* AddLitBall(const Engine::Vector3& position, float radius) {
    auto* ball = Engine::GameObject::Create("Ball");
    ball->GetTransform().SetPosition(position);
    auto* filter = ball->AddComponent<Engine::Render::MeshFilter>();
    filter->radius = radius;
    filter->SetPrimitive(Engine::Render::MeshKind::Sphere);
    ball->AddComponent<Engine::Render::MeshRenderer>();
    return ball;
}

} // namespace EngineSdlTest
