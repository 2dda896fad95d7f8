#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Material.h"
#include "Engine/UI/Graphic.h"

#include <string>
#include <vector>

namespace Vennor::Player {
class PlayerController;
}
namespace Vennor::World {
class Thief;
class Road;
} // namespace Vennor::World

namespace Vennor::Core {

class LevelManager;
class StartLevelCutScene;

// The root of a level template: the thief's data for the level, the look of road and sky, and the
// level's road, thief and police vehicle.
class Level : public Engine::Component {
    ENGINE_OBJECT(Level)
public:
    int thiefHealth = 3;
    float thiefSpeed = 3.0f;
    Engine::Ref<Engine::Render::Material> skyboxMaterial;
    Engine::Color roadColor = Engine::Color::White();
    Engine::Color roadLineColor = Engine::Color::White();
    Engine::Ref<StartLevelCutScene> startLevelCutScene; // not read by the logic
    Engine::Ref<Engine::GameObject> thiefSpawnPoint;    // not read by the logic
    Engine::Ref<Engine::UI::Sprite> thiefAvatar;
    int thiefStars = 4;
    std::string thiefName = "DON KARLONE";
    std::string stoleAmount = "222.000.000$"; // shown as written
    Engine::Ref<World::Road> road;
    Engine::Ref<World::Thief> thief;
    Engine::Ref<Player::PlayerController> playerController;

    static void DeclareFields(Engine::FieldList<Level>& f);

    // The engine's number of the colour property "_BaseColor".
    static int BaseColor();

    int ThiefHealth() const { return thiefHealth; }
    float ThiefSpeed() const { return thiefSpeed; }
    Engine::Render::Material* SkyboxMaterial() const { return skyboxMaterial.Get(); }
    Engine::Color RoadColor() const { return roadColor; }
    Engine::UI::Sprite* ThiefAvatar() const { return thiefAvatar.Get(); }
    int ThiefStars() const { return thiefStars; }
    const std::string& ThiefName() const { return thiefName; }
    const std::string& StoleAmount() const { return stoleAmount; }
    World::Road* Road() const { return road.Get(); }
    World::Thief* Thief() const { return thief.Get(); }
    Player::PlayerController* PlayerController() const { return playerController.Get(); }

    // Dresses the scene for this level and sets up the police vehicle.
    void Setup(LevelManager& levelManager);
    // The opening cut scene is over: the playing thief goes on the road and the game becomes startable.
    void OnStartSceneCutDone();

    std::vector<std::string> Validate() const override;

private:
    Engine::Ref<LevelManager> _levelManager;
};

} // namespace Vennor::Core
