/*
 * Copies object trees in two passes. The first creates the objects and components and records
 * which copy belongs to which original; the second copies the component fields, using that record
 * to redirect references. Instantiate builds the copy in the template scene and then moves it
 * under a parent or into the active scene.
 */
#include "Engine/Content/Clone.h"

#include "Engine/Content/FieldList.h"
#include "Engine/Content/LoadContext.h"
#include "Engine/Content/ObjectHeader.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/World.h"

namespace Engine {

namespace {

struct ClonePair {
    const Component* original;
    Component* copy;
};

// Recursive first pass: maps each original to its copy in ctx and appends component pairs for the
// second pass, parents before children. Only components and children are tested for a pending
// destroy; the root passed in is copied regardless.
GameObject* CopyStructure(const GameObject& original, Scene& scene, GameObject* parent, CloneContext& ctx,
                          std::vector<ClonePair>& pairs) {
    bool rect = original.GetRectTransform() != nullptr;
    GameObject* copy = parent ? GameObject::Create(original.Name(), *parent, rect) : GameObject::Create(original.Name(), &scene, rect);
    ctx.Map(&original, copy);
    for (auto& field : ObjectHeaderFields())
        field.clone(*copy, original);
    for (auto& c : original.Components()) {
        // A skipped component gets no mapping either, so the second pass has no copy to redirect
        // references to.
        if (c->IsDestroyRequested()) continue;
        const TypeInfo* type = c->Type();
        if (!type) {
            const Component& component = *c;
            Log::Error("The component {} on \"{}\" is not a registered type and was left out of the copy",
                       Demangle(typeid(component).name()), original.Path());
            continue;
        }
        Component* made = copy->AddComponent(*type);
        if (!made) continue;
        made->SetEnabled(c->Enabled());
        ctx.Map(c.get(), made);
        pairs.push_back({c.get(), made});
    }
    for (auto& child : original.Children())
        if (!child->IsDestroyRequested()) CopyStructure(*child, scene, copy, ctx, pairs);
    return copy;
}

} // namespace

// The pairs and the mapping live only for this call, so the originals must stay unchanged until it
// returns.
GameObject* CloneObjectTree(const GameObject& original, Scene& scene, GameObject* parent) {
    CloneContext ctx;
    std::vector<ClonePair> pairs;
    GameObject* root = CopyStructure(original, scene, parent, ctx, pairs);
    // Second pass: every copy exists, so references into the subtree can be remapped.
    for (auto& p : pairs) {
        // Type information from the original serves both sides, as the copy was made from the same
        // type. The cast gives the pointer the field operations expect.
        const TypeInfo* type = p.original->Type();
        void* dst = type->cast(p.copy);
        const void* src = type->cast(const_cast<Component*>(p.original));
        for (auto& field : type->fields->Fields()) field.clone(dst, src, ctx);
    }
    // Waits until all fields of all copies are filled, so one component's hook can read another
    // component of the copy.
    for (auto& p : pairs) p.copy->OnFieldsLoaded();
    return root;
}

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    World& world = World::Current();
    // Build the copy where nothing runs, then move it into place and bring it to life at once.
    GameObject* copy = CloneObjectTree(original, world.TemplateScene(), nullptr);
    if (parent) copy->SetParent(parent, false);
    else {
        Scene& target = world.ActiveScene();
        copy->MoveToScene(target);
    }
    return copy;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation, GameObject* parent) {
    World& world = World::Current();
    GameObject* copy = CloneObjectTree(original, world.TemplateScene(), nullptr);
    // Placed while still in the template scene, so the position and rotation are already set when
    // the copy comes to life.
    copy->GetTransform().SetLocalPosition(position);
    copy->GetTransform().SetLocalRotation(rotation);
    if (parent) copy->SetParent(parent, true);
    else copy->MoveToScene(world.ActiveScene());
    return copy;
}

} // namespace Engine
