#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Material.h"
#include "Engine/Spline/PathSpline.h"

#include <string>
#include <vector>

namespace Vennor::World {

// Trees, houses, lamp posts, fences and hills along a level's road, laid out from a seed when the level
// starts and merged into one mesh per material under this object, so scenery costs a few draw calls.
class Scenery : public Engine::Component {
    ENGINE_OBJECT(Scenery)
public:
    Engine::Ref<Engine::Spline::PathSpline> road;
    int seed = 1;
    float clearance = 6.0f; // from the road's centre line
    float reach = 90.0f;
    float spacing = 9.0f;
    Engine::Ref<Engine::Render::Material> trunk, leaves, darkLeaves, wall, roof, post, light, fence, hill;

    static void DeclareFields(Engine::FieldList<Scenery>& f) {
        f("road", &Scenery::road)("seed", &Scenery::seed)("clearance", &Scenery::clearance)("reach", &Scenery::reach)(
            "spacing", &Scenery::spacing)("trunk", &Scenery::trunk)("leaves", &Scenery::leaves)(
            "darkLeaves", &Scenery::darkLeaves)("wall", &Scenery::wall)("roof", &Scenery::roof)("post", &Scenery::post)(
            "light", &Scenery::light)("fence", &Scenery::fence)("hill", &Scenery::hill);
    }

    void Start() override;
    std::vector<std::string> Validate() const override;
    // How many props the last build placed.
    size_t PropCount() const { return _props; }

private:
    bool _built = false;
    size_t _props = 0;
};

} // namespace Vennor::World
