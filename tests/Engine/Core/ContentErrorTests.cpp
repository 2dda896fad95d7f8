/*
 * Feeds faulty scene texts to the loader and checks how it reports them. Each table row supplies
 * one text and a fragment of the expected error, and the parameterized test loads it into a scene
 * of its own on the fixture's runtime. Rows with a fault inside an object mostly expect its path
 * as well, such as A/B.components[0].Recorder.label. A separate test covers resource names that
 * point outside their folder, which give null and a log line instead of an exception.
 */
#include "CoreFixture.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/SceneFile.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"

using namespace Engine;

namespace {

struct BadContent {
    const char* label;
    const char* text;
    const char* message; // what the error must say (with the file name in front)
};

// The string is static because the table row keeps only the pointer, which must stay valid until
// the test runs. 5000 open brackets go far beyond the 128 levels named in the expected message,
// and they are all closed, so depth is the only fault.
const char* DeeplyNested() {
    static const std::string text = "{\"objects\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
    return text.c_str();
}

class ContentErrors : public CoreTests::CoreFixture, public ::testing::WithParamInterface<BadContent> {};

TEST_P(ContentErrors, NameTheFileThePathAndWhatIsWrong) {
    const BadContent& bad = GetParam();
    Scene scene("Bad", -1, false);
    try {
        LoadSceneText(bad.text, "bad.json", scene);
        // FAIL returns from the test instead of throwing ContentError, so the handler below does
        // not catch it. An exception of another type is not caught here either and fails the test.
        FAIL() << "loaded without an error";
    } catch (const ContentError& e) {
        std::string what = e.what();
        // Searching backwards from position 0 can match only at the very start, so the file name
        // has to come first; the fragment may stand anywhere.
        EXPECT_EQ(what.rfind("bad.json", 0), 0u) << what;
        EXPECT_NE(what.find(bad.message), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentErrors,
    ::testing::Values(
        BadContent{"syntax", "{ \"objects\": [ { \"name\": \"A\", } \n ] }", "line 1"},
        BadContent{"syntax line", "{\n\"objects\": [\n{ \"name\": }\n] }", "line 3"},
        BadContent{"unknown type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
                   "A.components[0]: unknown component type \"Nope\""},
        BadContent{"unknown field",
                   R"({"objects":[{"name":"A","components":[{"type":"Recorder","fields":{"lable":"x"}}]}]})",
                   "A.components[0].Recorder.lable: unknown field \"lable\" of Recorder"},
        BadContent{"wrong type",
                   R"({"objects":[{"name":"A","components":[{"type":"Recorder","fields":{"label":3}}]}]})",
                   "Recorder.label: expected a string, found a number"},
        BadContent{
            "unresolved reference",
            R"({"objects":[{"name":"A","components":[{"type":"Recorder","fields":{"other":"A/Missing"}}]}]})",
            "Recorder.other: no object at the path \"A/Missing\""},
        BadContent{
            "child path",
            R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Recorder","fields":{"label":[1]}}]}]}]})",
            "A/B.components[0].Recorder.label: expected a string"},
        BadContent{"vector size", R"({"objects":[{"name":"A","position":[1,2]}]})",
                   "A.position: expected [x, y, z]"},
        BadContent{"no name", R"({"objects":[{"components":[]}]})", "an object needs a \"name\""},
        BadContent{"unknown key", R"({"objects":[{"name":"A","colour":1}]})", "unknown key \"colour\""},
        BadContent{"missing prefab", R"({"objects":[{"name":"A","prefab":"NoSuchTemplate"}]})",
                   "no template named \"NoSuchTemplate\""},
        BadContent{"escaping prefab", R"({"objects":[{"name":"A","prefab":"../secrets"}]})",
                   "is not a valid template name"},
        BadContent{"deep nesting", DeeplyNested(), "nested deeper than 128 levels"},
        BadContent{"layer range", R"({"objects":[{"name":"A","layer":32}]})",
                   "A.layer: a layer is a number from 0 to 31"},
        BadContent{"rect key", R"({"objects":[{"name":"A","rect":{"anchor":[0,0]}}]})",
                   "A.rect: unknown key \"anchor\""},
        BadContent{"rect value", R"({"objects":[{"name":"A","rect":{"pivot":[0]}}]})",
                   "A.rect.pivot: expected [x, y]"},
        BadContent{"huge int", R"({"objects":[{"name":"A","layer":99999999999}]})",
                   "outside the range of a 32-bit integer"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "unknown type" becomes
        // "unknown_type". Labels must still differ after this change, because names within a suite
        // have to be unique.
        std::string n = info.param.label;
        for (auto& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

class ResourceNames : public CoreTests::CoreFixture {};

TEST_F(ResourceNames, AreRefusedWhenTheyLeaveTheirFolder) {
    // Must exist before the loads so that their messages are captured. The check at the end looks
    // for the text once, so a message from either load satisfies it.
    LogCapture log;
    EXPECT_EQ(Resources::Load<Asset>("../build"), nullptr);
    EXPECT_EQ(Resources::Load<Asset>("/etc/passwd"), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("resource names stay inside the resources folder"));
}

} // namespace
