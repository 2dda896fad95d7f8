/*
 * Loads two asset files that point at each other and checks that both references end at the loaded
 * objects, so the order in which the files are read does not matter.
 */
#include "Engine/Content/Asset.h"
#include "Engine/Content/RegisterType.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

namespace {

// One reference is enough to form a cycle between two assets; registering the type below lets
// content files name it.
class LinkedAsset : public Engine::Asset {
    ENGINE_OBJECT(LinkedAsset)
public:
    Engine::Ref<LinkedAsset> next;
    static void DeclareFields(Engine::FieldList<LinkedAsset>& f) { f("next", &LinkedAsset::next); }
};
ENGINE_REGISTER_ASSET(LinkedAsset)

TEST(Assets, ReferencesMayCrossFilesInAnyOrder) {
    Engine::Runtime rt({.contentDir = std::string(VENNOR_TEST_DATA_DIR) + "/assets-cross", .inMemoryStorage = true});
    auto& db = Engine::ContentDatabase::Get();
    auto* first = db.FindAsset<LinkedAsset>("First");
    auto* second = db.FindAsset<LinkedAsset>("Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->next.Get(), second) << "a reference to a file that loads later";
    EXPECT_EQ(second->next.Get(), first);
    EXPECT_TRUE(db.LoadErrors().empty());
}

} // namespace
