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

// The items that tween one vector of the target's transform from `from` to `to` (and back when played in
// reverse); each kind says which vector. Every one of them needs an interface object as its target.
class TransformAnimationItem : public BaseAnimationItem {
public:
    Engine::Vector3 from{0.0f};
    Engine::Vector3 to{0.0f};

    static void DeclareFields(Engine::FieldList<TransformAnimationItem>& f) {
        f.Base<BaseAnimationItem>()("from", &TransformAnimationItem::from)("to", &TransformAnimationItem::to);
    }

    void ClearAnimation() override;
    Engine::Tween::TweenHandle Animate() override { return Play(from, to); }
    Engine::Tween::TweenHandle AnimateReverse() override { return Play(to, from); }
    std::vector<std::string> Validate() const override;

protected:
    // The tween of this kind's vector; an empty handle when the target cannot take it.
    virtual Engine::Tween::TweenHandle StartTween(const Engine::Vector3& start, const Engine::Vector3& end) = 0;

private:
    Engine::Tween::TweenHandle Play(const Engine::Vector3& start, const Engine::Vector3& end);
};

// The target's anchored position in 3D. Group "Move".
class MoveAnimationItem : public TransformAnimationItem {
    ENGINE_OBJECT(MoveAnimationItem)
public:
    static void DeclareFields(Engine::FieldList<MoveAnimationItem>& f) { f.Base<TransformAnimationItem>(); }

protected:
    Engine::Tween::TweenHandle StartTween(const Engine::Vector3& start, const Engine::Vector3& end) override;
};

// The target's world rotation, from and to given as Euler angles in degrees; it turns the shortest way.
// Group "Rotate".
class RotateAnimationItem : public TransformAnimationItem {
    ENGINE_OBJECT(RotateAnimationItem)
public:
    static void DeclareFields(Engine::FieldList<RotateAnimationItem>& f) { f.Base<TransformAnimationItem>(); }

protected:
    Engine::Tween::TweenHandle StartTween(const Engine::Vector3& start, const Engine::Vector3& end) override;
};

// The target's local scale. Group "Scale".
class ScaleAnimationItem : public TransformAnimationItem {
    ENGINE_OBJECT(ScaleAnimationItem)
public:
    ScaleAnimationItem() { to = Engine::Vector3{1.0f}; }
    static void DeclareFields(Engine::FieldList<ScaleAnimationItem>& f) { f.Base<TransformAnimationItem>(); }

protected:
    Engine::Tween::TweenHandle StartTween(const Engine::Vector3& start, const Engine::Vector3& end) override;
};

} // namespace Tollan::Modules::AnimationSystem
