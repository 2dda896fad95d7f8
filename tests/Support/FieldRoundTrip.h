#pragma once
// Every registered component, at its defaults, must come back unchanged through the content file format and
// through a clone, on an object with the default header and with every header field set: a field that one
// of load, dump or clone misses shows up as a difference. Each test
// program runs it over the types its layers register.
#include "Engine/Content/Clone.h"
#include "Engine/Content/SceneFile.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Core/TypeInfo.h"
#include "Engine/Core/World.h"
#include "Engine/Runtime/Runtime.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace TestSupport {

// Every header field away from its default (the probe must have a rectangle for the rect fields).
inline void SetNonDefaultHeader(Engine::GameObject& o) {
    o.SetName("Probe Moved");
    o.SetTag("Probe");
    o.SetLayer(9);
    o.SetActive(false);
    Engine::Transform& t = o.GetTransform();
    t.SetLocalPosition({1.5f, -2.0f, 3.25f});
    t.SetLocalRotation(Engine::EulerToQuaternion({0.0f, 90.0f, 0.0f}));
    t.SetLocalScale({2.0f, 0.5f, 1.0f});
    if (Engine::RectTransform* r = o.GetRectTransform()) {
        r->anchorMin = {0.0f, 0.25f};
        r->anchorMax = {1.0f, 0.75f};
        r->pivot = {0.0f, 1.0f};
        r->SetAnchoredPosition({12.0f, -40.0f});
        r->sizeDelta = {-8.0f, 64.0f};
    }
}

// Dump -> load -> dump and clone -> dump give the object's dump again.
inline void ExpectHeaderAndFieldsSurvive(const Engine::GameObject& probe) {
    using Engine::Json;
    const Json dumped = Engine::DumpObject(probe);
    Engine::Scene loaded("Loaded", -1, false);
    Engine::LoadSceneText(Json{{"objects", Json::array({dumped})}}.dump(), "round trip", loaded);
    EXPECT_EQ(loaded.RootObjects().size(), 1u);
    if (loaded.RootObjects().size() == 1) {
        EXPECT_EQ(Engine::DumpObject(*loaded.RootObjects()[0]), dumped) << "dump -> load -> dump";
    }
    Engine::GameObject* copy =
        Engine::CloneObjectTree(probe, Engine::World::Current().TemplateScene(), nullptr);
    EXPECT_NE(copy, nullptr);
    if (copy) {
        EXPECT_EQ(Engine::DumpObject(*copy), dumped) << "clone -> dump";
        Engine::World::Current().DestroyNow(*copy);
    }
}

// Returns how many component types were checked.
inline int CheckEveryComponentRoundTrips() {
    Engine::Runtime runtime(Engine::RuntimeOptions{
        .contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/core", .inMemoryStorage = true, .randomSeed = 3});
    Engine::Scene& store = Engine::World::Current().TemplateScene();
    int checked = 0;
    for (const Engine::TypeInfo* type : Engine::TypeRegistry::Get().All()) {
        if (type->kind != Engine::TypeKind::Component) continue;
        SCOPED_TRACE(type->name);
        for (bool rect : {false, true})
            for (bool header : {false, true}) {
                SCOPED_TRACE(std::string(rect ? "with" : "without") + " a rectangle, " +
                             (header ? "every header field set" : "the default header"));
                auto* probe = Engine::GameObject::Create("Probe", &store, rect);
                EXPECT_NE(probe->AddComponent(*type), nullptr);
                if (header) SetNonDefaultHeader(*probe);
                ExpectHeaderAndFieldsSurvive(*probe);
                Engine::World::Current().DestroyNow(*probe);
            }
        ++checked;
    }
    return checked;
}

} // namespace TestSupport
