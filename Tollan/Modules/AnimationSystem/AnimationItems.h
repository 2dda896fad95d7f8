#pragma once
#include "Tollan/Modules/AnimationSystem/BaseAnimationItem.h"

#include "Engine/Core/Math.h"
#include "Engine/UI/Canvas.h"

namespace Tollan::Modules::AnimationSystem {

// The alpha of an alpha group (the one on the item's own object unless fadeGroup names another). The
// item does not use `target`.
class FadeAnimationItem : public BaseAnimationItem {
    ENGINE_OBJECT(FadeAnimationItem)
public:
    // Group "Fade".
    Engine::Ref<Engine::UI::CanvasGroup> fadeGroup;
    float from = 0.0f;
    float to = 1.0f;

    static void DeclareFields(Engine::FieldList<FadeAnimationItem>& f) {
        f.Base<BaseAnimationItem>()("fadeGroup", &FadeAnimationItem::fadeGroup)(
            "from", &FadeAnimationItem::from)("to", &FadeAnimationItem::to);
    }

    void Awake() override;
    void ClearAnimation() override;
    Engine::Tween::TweenHandle Animate() override { return Play(from, to); }
    Engine::Tween::TweenHandle AnimateReverse() override { return Play(to, from); }
    std::vector<std::string> Validate() const override;

private:
    Engine::Tween::TweenHandle Play(float start, float end);
};

// The target's anchored position in 3D.
class MoveAnimationItem : public BaseAnimationItem {
    ENGINE_OBJECT(MoveAnimationItem)
public:
    // Group "Move".
    Engine::Vector3 from{0.0f};
    Engine::Vector3 to{0.0f};

    static void DeclareFields(Engine::FieldList<MoveAnimationItem>& f) {
        f.Base<BaseAnimationItem>()("from", &MoveAnimationItem::from)("to", &MoveAnimationItem::to);
    }

    void ClearAnimation() override;
    Engine::Tween::TweenHandle Animate() override { return Play(from, to); }
    Engine::Tween::TweenHandle AnimateReverse() override { return Play(to, from); }
    std::vector<std::string> Validate() const override;

private:
    Engine::Tween::TweenHandle Play(const Engine::Vector3& start, const Engine::Vector3& end);
};

// The target's world rotation, from and to given as Euler angles in degrees; it turns the shortest way.
class RotateAnimationItem : public BaseAnimationItem {
    ENGINE_OBJECT(RotateAnimationItem)
public:
    // Group "Rotate".
    Engine::Vector3 from{0.0f};
    Engine::Vector3 to{0.0f};

    static void DeclareFields(Engine::FieldList<RotateAnimationItem>& f) {
        f.Base<BaseAnimationItem>()("from", &RotateAnimationItem::from)("to", &RotateAnimationItem::to);
    }

    void ClearAnimation() override;
    Engine::Tween::TweenHandle Animate() override { return Play(from, to); }
    Engine::Tween::TweenHandle AnimateReverse() override { return Play(to, from); }
    std::vector<std::string> Validate() const override;

private:
    Engine::Tween::TweenHandle Play(const Engine::Vector3& start, const Engine::Vector3& end);
};

// The target's local scale.
class ScaleAnimationItem : public BaseAnimationItem {
    ENGINE_OBJECT(ScaleAnimationItem)
public:
    // Group "Scale".
    Engine::Vector3 from{0.0f};
    Engine::Vector3 to{1.0f};

    static void DeclareFields(Engine::FieldList<ScaleAnimationItem>& f) {
        f.Base<BaseAnimationItem>()("from", &ScaleAnimationItem::from)("to", &ScaleAnimationItem::to);
    }

    void ClearAnimation() override;
    Engine::Tween::TweenHandle Animate() override { return Play(from, to); }
    Engine::Tween::TweenHandle AnimateReverse() override { return Play(to, from); }
    std::vector<std::string> Validate() const override;

private:
    Engine::Tween::TweenHandle Play(const Engine::Vector3& start, const Engine::Vector3& end);
};

} // namespace Tollan::Modules::AnimationSystem
