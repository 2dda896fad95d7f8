/*
 * Applies one level's data to the scene and brings its actors into play. Setup sets the skybox,
 * recolours the shared road materials, sets up the player and rebuilds the road curve.
 * OnStartSceneCutDone puts the thief on the road and then reports to the LevelManager, which
 * allows the game to start. A missing road material, player, road or thief is logged and its step
 * skipped, so the rest of the level still comes up.
 */
#include "Vennor/Core/Level.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/LevelManager.h"
#include "Vennor/Core/StartLevelCutScene.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Road.h"
#include "Vennor/World/Thief.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/RenderSettings.h"

namespace Vennor::Core {

ENGINE_REGISTER_COMPONENT(Level)

void Level::DeclareFields(Engine::FieldList<Level>& f) {
    f("thiefHealth", &Level::thiefHealth)("thiefSpeed", &Level::thiefSpeed)(
        "skyboxMaterial", &Level::skyboxMaterial)("roadColor", &Level::roadColor)(
        "roadLineColor", &Level::roadLineColor)("startLevelCutScene", &Level::startLevelCutScene)(
        "thiefSpawnPoint", &Level::thiefSpawnPoint)("thiefAvatar", &Level::thiefAvatar)(
        "thiefStars", &Level::thiefStars)("thiefName", &Level::thiefName)("stoleAmount", &Level::stoleAmount)(
        "bounty", &Level::bounty)(
        "road", &Level::road)("thief", &Level::thief)("playerController", &Level::playerController);
}

int Level::BaseColor() {
    // The id is looked up on the first call and kept in the static for later ones.
    static const int id = Engine::Render::Material::PropertyToID("_BaseColor");
    return id;
}

// LevelManager::SpawnLevel calls this after dressing the police vehicle and raising its spawn
// event, so the player is set up with its chosen look already applied.
void Level::Setup(LevelManager& levelManager) {
    const std::string where = GetGameObject().Path() + ": Level: ";
    _levelManager = &levelManager;
    Engine::Render::RenderSettings::SetSkybox(skyboxMaterial.Get());
    // Shared materials: every road mesh that uses them changes colour.
    if (auto* m = levelManager.RoadMaterial())
        m->SetColor(BaseColor(), roadColor);
    else
        Engine::Log::Error(where + "the level manager's roadMaterial is empty; the road keeps its colour");
    if (auto* m = levelManager.RoadLineMaterial())
        m->SetColor(BaseColor(), roadLineColor);
    else
        Engine::Log::Error(
            where + "the level manager's roadLineMaterial is empty; the road markings keep their colour");
    if (auto* player = PlayerController())
        player->Setup(*this);
    else
        Engine::Log::Error(where + "playerController is empty");
    // Samples along the curve must be current before anything follows it.
    if (World::Road* r = Road(); r && r->RoadCurve())
        r->RoadCurve()->Rebuild();
    else
        Engine::Log::Error(where + "road (or its roadCurve) is empty");
}

void Level::OnStartSceneCutDone() {
    if (World::Thief* t = Thief())
        t->Setup(nullptr, *this);
    else
        Engine::Log::Error("{}: Level: thief is empty; no thief goes on the road", GetGameObject().Path());
    // Comes after the thief's setup because this call opens the start gate, and a subscriber run
    // by it may start the game. A missing thief does not keep the gate shut.
    LevelManager::Instance().OnStartCutSceneDone();
}

std::vector<std::string> Level::Validate() const {
    std::vector<std::string> issues;
    // These three are references whose absence Setup or OnStartSceneCutDone would otherwise log at
    // run time.
    if (!road) issues.push_back("road is empty");
    if (!thief) issues.push_back("thief is empty");
    if (!playerController) issues.push_back("playerController is empty");
    if (thiefHealth < 1) issues.push_back("thiefHealth must be at least 1");
    if (bounty < 0) issues.push_back("bounty must not be negative");
    return issues;
}

} // namespace Vennor::Core
