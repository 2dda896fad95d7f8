#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Material.h"

#include <vector>

namespace Engine::Render {

// A strip of the given width through a list of points (world space unless told otherwise).
class LineRenderer : public Component {
    ENGINE_OBJECT(LineRenderer)
public:
    std::vector<Vector3> positions;
    float width = 0.1f;
    Ref<Material> material;
    Color color = Color::White();
    bool useWorldSpace = true;

    static void DeclareFields(FieldList<LineRenderer>& f) {
        f("positions", &LineRenderer::positions)("width", &LineRenderer::width)(
            "material", &LineRenderer::material)("color", &LineRenderer::color)("useWorldSpace",
                                                                                &LineRenderer::useWorldSpace);
    }

    int PositionCount() const { return static_cast<int>(positions.size()); }
    // Growing adds points at the origin; a negative count is refused with an error.
    void SetPositionCount(int count);
    // An index outside 0..PositionCount()-1 is refused with an error naming the object.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    // The points in world space, as a renderer draws them.
    std::vector<Vector3> WorldPositions() const;

    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;
};

} // namespace Engine::Render
