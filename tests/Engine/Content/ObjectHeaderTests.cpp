#include "Support/FieldRoundTrip.h"

#include "Engine/Content/ObjectHeader.h"

#include <functional>
#include <set>
#include <string>

using namespace Engine;

namespace {

// One header field moved away from its default.
struct HeaderCase {
    const char* field;
    std::function<void(GameObject&)> set;
};

const std::vector<HeaderCase>& Cases() {
    static const std::vector<HeaderCase> cases{
        {"name", [](GameObject& o) { o.SetName("Renamed"); }},
        {"tag", [](GameObject& o) { o.SetTag("Enemy"); }},
        {"layer", [](GameObject& o) { o.SetLayer(31); }},
        {"active", [](GameObject& o) { o.SetActive(false); }},
        {"position",
         [](GameObject& o) {
             o.GetTransform().SetLocalPosition({0.0f, 0.0f, -7.5f});
         }},
        {"rotation",
         [](GameObject& o) {
             o.GetTransform().SetLocalRotation(EulerToQuaternion({90.0f, 0.0f, 0.0f}));
         }},
        {"scale",
         [](GameObject& o) {
             o.GetTransform().SetLocalScale({1.0f, 3.0f, 1.0f});
         }},
        {"rect",
         [](GameObject& o) {
             o.GetRectTransform()->sizeDelta = {320.0f, 48.0f};
         }},
    };
    return cases;
}

class ObjectHeader : public ::testing::Test {
protected:
    Runtime runtime{RuntimeOptions{
        .contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/core", .inMemoryStorage = true, .randomSeed = 3}};
    Scene& store = World::Current().TemplateScene();
};

// Each field on its own shows in the dump, and a load and a clone keep it: a field that one of them
// leaves out is caught even where the other fields would hide it.
TEST_F(ObjectHeader, EachFieldAwayFromItsDefaultIsDumpedLoadedAndCloned) {
    GameObject* plain = GameObject::Create("Probe", &store, true);
    const Json defaults = DumpObject(*plain);
    World::Current().DestroyNow(*plain);

    std::set<std::string> covered;
    for (const HeaderCase& c : Cases()) {
        SCOPED_TRACE(c.field);
        covered.insert(c.field);
        GameObject* probe = GameObject::Create("Probe", &store, true);
        c.set(*probe);
        const Json dumped = DumpObject(*probe);
        EXPECT_TRUE(dumped.contains(c.field));
        EXPECT_NE(dumped[c.field], defaults.value(c.field, Json())) << "the dump misses the change";
        TestSupport::ExpectHeaderAndFieldsSurvive(*probe);
        World::Current().DestroyNow(*probe);
    }
    for (const HeaderField& f : ObjectHeaderFields())
        EXPECT_TRUE(covered.count(f.name)) << "no case moves the header field \"" << f.name << "\"";
}

TEST_F(ObjectHeader, DefaultsStayOutOfDumpsAndTheFileFormatKeepsItsKeys) {
    GameObject* probe = GameObject::Create("Probe", &store, true);
    const Json dumped = DumpObject(*probe);
    // What scene files on disk hold: the always-written keys, none of the defaults that may be left out.
    for (const char* key : {"name", "position", "rotation", "scale", "rect"})
        EXPECT_TRUE(dumped.contains(key)) << key;
    for (const char* key : {"tag", "layer", "active"})
        EXPECT_FALSE(dumped.contains(key)) << key;
    std::set<std::string> rectKeys;
    for (auto& [key, value] : dumped["rect"].items())
        rectKeys.insert(key);
    EXPECT_EQ(rectKeys,
              (std::set<std::string>{"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}));
    World::Current().DestroyNow(*probe);
}

TEST_F(ObjectHeader, AnInactiveObjectIsSwitchedOffOnlyOnceItsContentIsBuilt) {
    Scene loaded("Loaded", -1, false);
    LoadSceneText(R"({"objects":[{"name":"Off","active":false,"children":[{"name":"Child"}],
                     "rect":{"anchoredPosition":[5,6]},"position":[1,2,3]}]})",
                  "header", loaded);
    ASSERT_EQ(loaded.RootObjects().size(), 1u);
    GameObject& off = *loaded.RootObjects()[0];
    EXPECT_FALSE(off.ActiveSelf());
    EXPECT_EQ(off.Children().size(), 1u);
    // The rectangle's anchored position is read after the position it shares x and y with.
    EXPECT_EQ(off.GetTransform().LocalPosition(), Vector3(5.0f, 6.0f, 3.0f));
}

} // namespace
