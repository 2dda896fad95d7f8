/*
 * Drives a health, an object level and two achievements from the keyboard, and tints its own
 * sprite when enabled. Update turns key presses into calls on the referenced objects. The damage
 * and death callbacks only log; they are reached when a Health finds this component on its own
 * object or below it.
 */
#include "Tollan/DebugHarness/Test.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/GameStateEvent.h"
#include "Tollan/Modules/ColorSystem/ColorManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/TextAndSprites.h"

namespace Tollan::Test {

ENGINE_REGISTER_COMPONENT(Test)

template <typename T> T* Test::Required(const Engine::Ref<T>& ref, const char* field) const {
    // The null return lets each call site skip just its own step, so an unset health still lets
    // the jumps and the XP through.
    T* p = ref.Get();
    if (!p) Engine::Log::Error("Test \"{}\": {} is not set", GetGameObject().Path(), field);
    return p;
}

void Test::OnEnable() {
    // Done before the early returns below, so OnDisable has a listener to remove even when the
    // tint is skipped.
    Core::GameStateEvent::AddListener(this);
    auto* sprite = GetComponent<Engine::Render::SpriteRenderer>();
    if (!sprite) {
        Engine::Log::Warning("Test \"{}\": no SpriteRenderer to tint", GetGameObject().Path());
        return;
    }
    // TryGet gives null where Get would raise an error, so a scene without the module still runs.
    auto* colors = Core::ModuleInstance<Modules::ColorSystem::ColorManager>::TryGet();
    if (!colors) {
        Engine::Log::Error("Test \"{}\": the ColorManager module is not set up; the sprite keeps its colour",
                           GetGameObject().Path());
        return;
    }
    // The palette is read once per enable; a later palette change is not followed here.
    sprite->SetColor(colors->GetCurrentPalette().PlayerColor());
}

void Test::OnDisable() {
    Core::GameStateEvent::RemoveListener(this);
}

void Test::Update() {
    // Keys pressed together act in this order: damage before healing before the new maximum.
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Space)) {
        if (auto* h = Required(health, "health"))
            h->Damage(Gameplay::DamageData(SpaceDamage, nullptr, Engine::Vector3(0.0f)));
        if (auto* j = Required(jumpAchievement1, "jumpAchievement1")) j->AddJump();
        if (auto* j = Required(jumpAchievement2, "jumpAchievement2")) j->AddJump();
        if (auto* level = Required(objectLevel, "objectLevel")) level->AddXp(SpaceXp);
    }
    if (Engine::Input::GetKeyDown(Engine::KeyCode::H))
        if (auto* h = Required(health, "health")) h->Heal(HealAmount);
    // Only the maximum moves: 100 of 100 becomes 100 of 120, which gives H room to heal.
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Z))
        if (auto* h = Required(health, "health")) h->SetMaxHealth(h->MaxHealth() + MaxHealthStep);
}

void Test::OnDamage(const Gameplay::DamageData&) {
    Engine::Log::Info("On Damage");
}

void Test::OnDie(const Gameplay::DamageData&) {
    Engine::Log::Info("On Die");
}

std::vector<std::string> Test::Validate() const {
    std::vector<std::string> errors;
    if (!health) errors.push_back("health is not set");
    if (!objectLevel) errors.push_back("objectLevel is not set");
    if (!jumpAchievement1) errors.push_back("jumpAchievement1 is not set");
    if (!jumpAchievement2) errors.push_back("jumpAchievement2 is not set");
    return errors;
}

} // namespace Tollan::Test
