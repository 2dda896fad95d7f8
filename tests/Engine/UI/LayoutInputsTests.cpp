// The layout's change check reads every designer field of the layout classes from their field lists, so
// a field added to one of them is part of the check without more code.
#include "UiTestSupport.h"

#include "Engine/Content/FieldTraits.h"
#include "Engine/UI/Layout.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace UiTests {
namespace {

using Engine::GameObject;
using Engine::Json;
using namespace Engine::UI;

// Values near `v` that a load accepts (a flipped flag, numbers moved by one, another choice of a list).
std::vector<Json> Nearby(const Json& v) {
    if (v.is_boolean()) return {!v.get<bool>()};
    // Both directions are offered because a load may refuse one of them; the caller moves on to
    // the next candidate when that happens.
    if (v.is_number_integer()) return {v.get<long long>() + 1, v.get<long long>() - 1};
    if (v.is_number()) return {v.get<double>() + 1.0};
    // The numbers 0 and 1 stand for choices of a list. If the field already holds choice 0,
    // loading 0 changes nothing and 1 is tried next.
    if (v.is_string()) return {0, 1, v.get<std::string>() + "x"};
    if (v.is_array()) {
        Json moved = v;
        // All numbers move together, so [5, 0, 20, 0] becomes [6, 1, 21, 1]; other elements stay
        // as they are.
        for (auto& e : moved)
            if (e.is_number()) e = e.get<double>() + 1.0;
        return {moved};
    }
    if (v.is_object()) {
        Json moved = v;
        for (auto& [key, value] : moved.items())
            value = Nearby(value).front();
        return {moved};
    }
    return {};
}

// For each field, takes the layout inputs of `row` as a baseline, loads nearby values until one
// alters the field's dump, and expects the inputs to differ. The component has to sit where
// collecting from `row` reaches it.
template <typename T> void ExpectEveryFieldIsChecked(GameObject& row, T& component) {
    const Engine::TypeInfo& type = T::StaticType();
    SCOPED_TRACE(type.name);
    void* self = type.cast(&component);
    for (const Engine::FieldOps& field : type.fields->Fields()) {
        SCOPED_TRACE(field.name);
        Json before;
        field.dump(self, before);
        std::vector<std::uint32_t> rested;
        AppendLayoutInputs(row, rested);
        bool changed = false;
        for (const Json& value : Nearby(before)) {
            Engine::LoadContext ctx("nearby");
            try {
                field.load(self, value, ctx);
            } catch (const Engine::ContentError&) {
                continue; // not a value this field takes
            }
            Json after;
            field.dump(self, after);
            // An accepted value that leaves the dump the same proves nothing about the check, so
            // the next one is tried.
            if (after == before) continue;
            changed = true;
            std::vector<std::uint32_t> moved;
            AppendLayoutInputs(row, moved);
            EXPECT_NE(moved, rested) << "the change check misses " << before << " -> " << after;
            Engine::LoadContext back("back");
            // Puts the old value back, so the next field's baseline differs from its changed state
            // by that field alone.
            field.load(self, before, back);
            break;
        }
        // Without this, a field that no candidate could alter would pass without being tested.
        EXPECT_TRUE(changed) << "no nearby value for " << before;
    }
}

TEST_F(UiFixture, EveryLayoutFieldIsPartOfTheChangeCheck) {
    auto* row = GameObject::Create("Row", *canvasObject, true);
    auto* child = GameObject::Create("Child", *row, true);
    auto* element = child->AddComponent<LayoutElement>();
    auto* horizontal = row->AddComponent<HorizontalLayoutGroup>();
    auto* fitter = row->AddComponent<ContentSizeFitter>();
    // Collection starts at the canvas object, so the inputs must include components one and two
    // levels below it.
    ExpectEveryFieldIsChecked(*canvasObject, *element);
    ExpectEveryFieldIsChecked(*canvasObject, *horizontal);
    ExpectEveryFieldIsChecked(*canvasObject, *fitter);

    auto* column = GameObject::Create("Column", *canvasObject, true);
    ExpectEveryFieldIsChecked(*canvasObject, *column->AddComponent<VerticalLayoutGroup>());
    auto* grid = GameObject::Create("Grid", *canvasObject, true);
    GameObject::Create("Cell", *grid, true);
    ExpectEveryFieldIsChecked(*canvasObject, *grid->AddComponent<GridLayoutGroup>());
}

} // namespace
} // namespace UiTests
