#pragma once
// Every registered component, at its defaults, must come back unchanged through the content file format and
// through a clone: a field that one of load, dump or clone misses shows up as a difference. Each test
// program runs it over the types its layers register.
#include "Engine/Content/Clone.h"
#include "Engine/Content/SceneFile.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/TypeInfo.h"
#include "Engine/Core/World.h"
#include "Engine/Runtime/Runtime.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace TestSupport {

// Returns how many component types were checked.
inline int CheckEveryComponentRoundTrips() {
    using Engine::Json;
    Engine::Runtime runtime(Engine::RuntimeOptions{
        .contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/core", .inMemoryStorage = true, .randomSeed = 3});
    Engine::Scene& store = Engine::World::Current().TemplateScene();
    int checked = 0;
    for (const Engine::TypeInfo* type : Engine::TypeRegistry::Get().All()) {
        if (type->kind != Engine::TypeKind::Component) continue;
        SCOPED_TRACE(type->name);
        for (bool rect : {false, true}) {
            auto* probe = Engine::GameObject::Create("Probe", &store, rect);
            EXPECT_NE(probe->AddComponent(*type), nullptr);
            const Json dumped = Engine::DumpObject(*probe);

            Engine::Scene loaded("Loaded", -1, false);
            Engine::LoadSceneText(Json{{"objects", Json::array({dumped})}}.dump(), "round trip", loaded);
            EXPECT_EQ(loaded.RootObjects().size(), 1u);
            if (loaded.RootObjects().size() == 1) {
                EXPECT_EQ(Engine::DumpObject(*loaded.RootObjects()[0]), dumped) << "default -> dump -> load -> dump";
            }

            Engine::GameObject* copy = Engine::CloneObjectTree(*probe, store, nullptr);
            EXPECT_NE(copy, nullptr);
            if (copy) {
                EXPECT_EQ(Engine::DumpObject(*copy), dumped) << "clone -> dump";
                Engine::World::Current().DestroyNow(*copy);
            }
            Engine::World::Current().DestroyNow(*probe);
        }
        ++checked;
    }
    return checked;
}

} // namespace TestSupport
