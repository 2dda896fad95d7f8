#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

namespace Engine::Render {

// A soft dark patch on the ground under its object, turned with it: the cheap shadow that keeps a
// vehicle or obstacle sitting on the road without a shadow map.
class BlobShadow : public Component {
    ENGINE_OBJECT(BlobShadow)
public:
    Vector2 size{1.6f, 2.8f}; // across and along the object, in world units
    float groundHeight = 0.05f; // world height of the patch, above the road and its markings
    float opacity = 0.45f;

    static void DeclareFields(FieldList<BlobShadow>& f) {
        f("size", &BlobShadow::size)("groundHeight", &BlobShadow::groundHeight)("opacity", &BlobShadow::opacity);
    }
    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;
};

} // namespace Engine::Render
