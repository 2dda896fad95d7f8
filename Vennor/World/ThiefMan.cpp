/*
 * Holds a crew member's bodies kinematic while he rides and turns them loose when Die is called.
 * Awake gathers the bodies that Die later throws, so it has to run first. Die works once: _isDead
 * blocks a second throw and also ends the hand forces of FixedUpdate.
 */
#include "Vennor/World/ThiefMan.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Thief.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"

#include <cmath>

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(ThiefMan)

void ThiefMan::Awake() {
    rbs.clear();
    for (auto* body : GetGameObject().GetComponentsInChildren<Engine::Physics::Rigidbody>(false))
        rbs.emplace_back(body);
    if (!animator) animator = GetComponent<Engine::Render::Animator>();
    // The animation drives the man until he is thrown out.
    for (auto& body : rbs)
        if (auto* b = body.Get()) b->isKinematic = true;
}

void ThiefMan::FixedUpdate() {
    if (_isDead) return;
    // Swings between -5 and 5; the absolute value below makes that an upward push of 0 to 5,
    // peaking about every 0.63 seconds, with a steady backward pull of 1.
    _force = 5.0f * std::sin(5.0f * static_cast<float>(Engine::Time::TimeSinceStart()));
    const Engine::Vector3 wave =
        Engine::Vector3(0.0f, 1.0f, 0.0f) * std::abs(_force) - GetTransform().Forward();
    for (auto& hand : hands)
        if (auto* h = hand.Get()) h->AddForce(wave, Engine::Physics::ForceMode::VelocityChange);
}

void ThiefMan::Die(const Engine::Vector3& velocity, float force) {
    if (_isDead) return;
    if (auto* f = dieFeedbacks.Get()) f->Play();
    _isDead = true;
    // Looked up before the man is detached, since afterwards there is no parent left to search.
    Thief* thief = GetGameObject().GetComponentInParent<Thief>();
    GetGameObject().SetParent(nullptr, true);
    Player::PlayerController* player = thief ? thief->PlayerController() : nullptr;
    if (!player)
        Engine::Log::Error("{}: ThiefMan: {}; the man falls off without being thrown", GetGameObject().Path(),
                           thief ? "the thief has no police vehicle to be thrown away from"
                                 : "there is no Thief above the man");
    for (auto& body : rbs) {
        Engine::Physics::Rigidbody* b = body.Get();
        if (!b) continue;
        b->isKinematic = false;
        b->SetVelocity(velocity);
        // Without a player there is no point to push away from; the body still falls with the
        // velocity passed in.
        if (!player) continue;
        b->AddExplosionForce(force, player->GetTransform().Position(), 20.0f, 5.0f,
                             Engine::Physics::ForceMode::Impulse);
        // Thrown to the side of the vehicle the man sits on.
        Engine::Vector3 side = thief->GetTransform().Right() * 5.0f;
        if (GetTransform().Position().x < thief->GetTransform().Position().x) side.x = -side.x;
        b->AddForce(side, Engine::Physics::ForceMode::Acceleration);
    }
    // Stops the animation from posing a man whose bodies now move by physics.
    if (auto* a = animator.Get()) a->SetEnabled(false);
    if (auto* f = explodeFeedbacks.Get()) f->Play();
}

Engine::Routine ThiefMan::Explode() {
    co_await Engine::WaitForSeconds(explodeAfter);
    if (auto* f = explodeFeedbacks.Get()) f->Play();
}

} // namespace Vennor::World
