/*
 * Builds the level's scenery once, in Start: the component's fields become SceneryRules,
 * LayOutScenery turns those and the road's curve into props, and BuildSceneryMeshes merges the
 * props by part. Each mesh that is not empty gets a child object with the material of the same
 * index.
 */
#include "Vennor/World/Scenery.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/MeshRenderer.h"
#include "Vennor/World/SceneryLayout.h"

#include <memory>

namespace Vennor::World {

ENGINE_REGISTER_COMPONENT(Scenery)

void Scenery::Start() {
    if (_built) return;
    // Set before the road check, so a missing road is logged once and not tried again.
    _built = true;
    if (!road) {
        Engine::Log::Error("Scenery on '{}': road is empty, so no scenery is laid out", GetGameObject().Name());
        return;
    }
    // lampSpacing has no field here and keeps its default of 26.
    SceneryRules rules;
    // A negative seed wraps and stays usable: -1 becomes 4294967295.
    rules.seed = static_cast<std::uint32_t>(seed);
    rules.clearance = clearance;
    rules.reach = reach;
    rules.spacing = spacing;
    std::vector<Prop> props = LayOutScenery(road->Curve(), rules);
    _props = props.size();
    SceneryMeshes meshes = BuildSceneryMeshes(props);
    // Both arrays are indexed by ScenePart and must keep that enum's order; the assert below
    // checks the number of names, not their order.
    Engine::Ref<Engine::Render::Material>* materials[] = {&trunk, &leaves, &darkLeaves, &wall, &roof,
                                                          &post,  &light,  &fence,      &hill};
    static const char* const names[] = {"Trunks", "Leaves", "DarkLeaves", "Walls", "Roofs",
                                        "Posts",  "Lights", "Fences",     "Hills"};
    static_assert(std::size(names) == static_cast<size_t>(ScenePart::Count));
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (meshes[i].Empty()) continue;
        // The merged meshes are in world space: their objects sit at the origin.
        Engine::GameObject* part = Engine::GameObject::Create(names[i], GetGameObject());
        part->GetTransform().SetPosition(Engine::Vector3(0.0f));
        part->GetTransform().SetRotation(Engine::Quaternion(1, 0, 0, 0));
        part->AddComponent<Engine::Render::MeshFilter>()->SetMesh(
            std::make_shared<Engine::Render::Mesh>(std::move(meshes[i])));
        auto* renderer = part->AddComponent<Engine::Render::MeshRenderer>();
        if (*materials[i]) renderer->SetSharedMaterial(materials[i]->Get());
    }
}

std::vector<std::string> Scenery::Validate() const {
    std::vector<std::string> issues;
    if (!road) issues.push_back("road is empty");
    // The negated form also catches NaN, which a plain "clearance < 0" would let through.
    if (!(clearance >= 0)) issues.push_back("clearance must not be negative");
    if (!(reach > 0)) issues.push_back("reach must be positive");
    // The layout steps along the road by multiples of spacing, so a value of zero would never
    // reach the end.
    if (!(spacing > 0.5f)) issues.push_back("spacing must be more than 0.5");
    return issues;
}

} // namespace Vennor::World
