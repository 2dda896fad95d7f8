#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Spline/PathSpline.h"
#include "Engine/Spline/PathStrip.h"

#include <string>
#include <vector>

namespace Vennor::World {

// A level's road: the curve both vehicles follow and the strip that shows the police vehicle's
// travelled path along it.
class Road : public Engine::Component {
    ENGINE_OBJECT(Road)
public:
    Engine::Ref<Engine::Spline::PathSpline> roadCurve;
    Engine::Ref<Engine::Spline::PathStrip> playerPath;

    static void DeclareFields(Engine::FieldList<Road>& f) {
        f("roadCurve", &Road::roadCurve)("playerPath", &Road::playerPath);
    }

    Engine::Spline::PathSpline* RoadCurve() const { return roadCurve.Get(); }
    Engine::Spline::PathStrip* PlayerPath() const { return playerPath.Get(); }

    std::vector<std::string> Validate() const override;
};

} // namespace Vennor::World
