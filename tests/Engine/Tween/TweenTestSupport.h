#pragma once
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Tween/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TweenTesting {

// Interface-layer stand-ins: engine objects with an alpha, or with a colour.
class FakeGroup : public Engine::Object, public Engine::Tween::IAlphaTarget {
public:
    float alpha = 1.0f;
    int writes = 0;
    float TweenAlpha() const override { return alpha; }
    void SetTweenAlpha(float a) override {
        alpha = a;
        ++writes;
    }
    void Destroy() { MarkDestroyed(); }
};

class FakeImage : public Engine::Object, public Engine::Tween::IColorTarget {
public:
    Engine::Color color = Engine::Color::White();
    Engine::Color TweenColor() const override { return color; }
    void SetTweenColor(const Engine::Color& c) override { color = c; }
};

// A manager of its own, objects in a scene that is not live (no world needed), and frame stepping.
class TweenFixture : public ::testing::Test {
protected:
    Engine::Tween::TweenManager manager;
    std::unique_ptr<Engine::Scene> scene = std::make_unique<Engine::Scene>("Tweens", -1, false);
    Engine::LogCapture log;

    Engine::GameObject& Make(const std::string& name, bool rect = false) {
        return *Engine::GameObject::Create(name, scene.get(), rect);
    }
    // Frames of `dt` seconds on both clocks, or of scaled time only (`scale` 0 pauses scaled tweens).
    void Step(float dt, int frames = 1, float scale = 1.0f) {
        for (int i = 0; i < frames; ++i)
            manager.Update(dt * scale, dt);
    }
    // A linear float tween from `from` to `to` writing into `value`.
    Engine::Tween::TweenHandle Linear(float& value, float from, float to, float duration) {
        float* v = &value;
        return Engine::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, to, duration)
            .From(from)
            .SetEase(Engine::Tween::Ease::Linear);
    }
};

inline void ExpectNear(const Engine::Vector3& actual, const Engine::Vector3& expected,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace TweenTesting
