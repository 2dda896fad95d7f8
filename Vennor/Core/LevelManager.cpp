/*
 * Runs a chase from spawning to result. Start publishes the instance and spawns the current
 * level's template, and StartGame passes a request to the GameManager only while _canStartGame is
 * true. Endings travel in a loop: a report such as PlayerCatchThief records the outcome through
 * TryEnd and asks the GameManager to win or lose, and the resulting action arrives in
 * OnGameAction, which pays, saves and plays feedback. The outcome therefore has to be recorded
 * before the request, while the state is still InGame.
 */
#include "Vennor/Core/LevelManager.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/Level.h"
#include "Vennor/Core/ThiefGameEvent.h"
#include "Vennor/Core/VehicleLook.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Road.h"
#include "Vennor/World/Thief.h"

#include "Tollan/Core/GameActionEvent.h"
#include "Tollan/Core/GameManager.h"
#include "Tollan/Core/TollanManager.h"
#include "Tollan/Modules/LevelsSystem/LevelsManager.h"
#include "Tollan/Modules/WalletSystem/Wallet.h"
#include "Tollan/Modules/WalletSystem/WalletsManager.h"

#include "Engine/Content/ContentChecker.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

#include <fmt/format.h>

namespace Vennor::Core {

ENGINE_REGISTER_COMPONENT(LevelManager)

using Tollan::Core::GameAction;
using Tollan::Core::GameManager;

namespace {
void PlayIfSet(const Engine::Ref<Engine::Render::FeedbackPlayer>& feedbacks) {
    // Feedbacks are optional: an empty reference plays nothing and logs nothing.
    if (auto* f = feedbacks.Get()) f->Play();
}
} // namespace

void LevelManager::DeclareFields(Engine::FieldList<LevelManager>& f) {
    f("skyboxMaterial", &LevelManager::skyboxMaterial)("roadMaterial", &LevelManager::roadMaterial)(
        "roadLineMaterial", &LevelManager::roadLineMaterial)("jail", &LevelManager::jail)(
        "level", &LevelManager::level)("startFeedbacks", &LevelManager::startFeedbacks)(
        "winFeedbacks", &LevelManager::winFeedbacks)("loseFeedbacks", &LevelManager::loseFeedbacks)(
        "playerCarShopID", &LevelManager::playerCarShopID)("bountyWalletID", &LevelManager::bountyWalletID);
}

LevelManager& LevelManager::Instance() {
    LevelManager* m = _instance.Get();
    if (!m)
        throw Engine::MissingReferenceError("LevelManager: there is no level manager (none has had its first "
                                            "frame in a game scene, or its scene is gone)");
    return *m;
}

LevelManager* LevelManager::TryInstance() {
    return _instance.Get();
}

Player::PlayerController* LevelManager::PlayerController() const {
    Level* l = CurrentLevel();
    return l ? l->PlayerController() : nullptr;
}
World::Thief* LevelManager::Thief() const {
    Level* l = CurrentLevel();
    return l ? l->Thief() : nullptr;
}
World::Road* LevelManager::Road() const {
    Level* l = CurrentLevel();
    return l ? l->Road() : nullptr;
}

// Listening follows the enabled state: a disabled manager gets no game actions, so it neither pays
// a bounty nor saves at a level's end.
void LevelManager::OnEnable() {
    Tollan::Core::GameActionEvent::AddListener(this);
}
void LevelManager::OnDisable() {
    Tollan::Core::GameActionEvent::RemoveListener(this);
}

void LevelManager::Start() {
    // Before spawning: the thief joins the bus when it is enabled.
    ThiefGameEvent::Reset();
    // Set before SpawnLevel because code run by the spawn may need Instance(), as
    // Level::OnStartSceneCutDone does when there is no cut scene to wait for.
    _instance = this;
    SpawnLevel();
}

void LevelManager::SpawnLevel() {
    // The level that counts as current: a level picked in the levels menu plays its own template.
    const auto current = Tollan::Modules::LevelsSystem::LevelsManager::Instance().GetCurrentLevel();
    if (!current) {
        Engine::Log::Error("{}: LevelManager: the levels module has no current level", GetGameObject().Path());
        return;
    }
    const int number = current->LevelIndex();
    // Stored before the template checks, so a win can report the level's stars even if no template
    // could be spawned.
    _spawnedLevelData = current;
    // Level numbers start at 1 and list entries at 0: with 5 templates, numbers 1 to 5 pass, and
    // number 3 uses level[2].
    if (number < 1 || number > static_cast<int>(level.size())) {
        Engine::Log::Error("{}: LevelManager: there is no level template for level {} (the list holds {})",
                           GetGameObject().Path(), number, level.size());
        return;
    }
    Level* levelTemplate = level[number - 1].Get();
    if (!levelTemplate) {
        Engine::Log::Error("{}: LevelManager: level[{}] (the template of level {}) is empty",
                           GetGameObject().Path(), number - 1, number);
        return;
    }
    Engine::GameObject* copy = Engine::Instantiate(levelTemplate->GetGameObject(), Engine::Vector3(0.0f),
                                                   Engine::Quaternion(1, 0, 0, 0));
    // Taken from the copy, because the steps below must change the level in play and not its
    // template.
    Level* spawned = copy ? copy->GetComponent<Level>() : nullptr;
    if (!spawned) {
        Engine::Log::Error("{}: LevelManager: the copy of level {} has no Level", GetGameObject().Path(),
                           number);
        return;
    }
    // Set before the spawn event and Setup, since PlayerController(), Thief() and Road() all go
    // through it and may be called from there.
    _currentLevel = spawned;
    DressPoliceVehicle(*spawned);
    // Handlers receive the level already dressed, but before Setup has coloured the road, set up
    // the player and rebuilt the curve.
    OnLevelSpawned.Invoke(*spawned);
    spawned->Setup(*this);
    // Empty until the police vehicle's first frame draws it up to the vehicle.
    if (World::Road* road = spawned->Road())
        if (auto* strip = road->PlayerPath()) {
            strip->SetClipTo(0.0);
            strip->SetClipFrom(0.0);
        }
}

void LevelManager::DressPoliceVehicle(Level& spawned) {
    if (playerCarShopID.empty()) return;
    Player::PlayerController* player = spawned.PlayerController();
    if (!player) return; // the level's own check names the missing police vehicle
    // Finding no selected look is not an error here: the vehicle keeps the appearance it has in
    // the template.
    if (const Engine::GameObject* look = SelectedLook(playerCarShopID))
        DressVehicle(player->GetGameObject(), *look);
}

bool LevelManager::TryEnd(ChaseOutcome outcome) {
    // An ending counts only during play, and only the first one. After a crash has stored Crashed,
    // a catch reported later returns false and the outcome stays Crashed.
    if (_outcome != ChaseOutcome::None || !GameManager::HasInstance() ||
        GameManager::Instance().CurrentState() != Tollan::Core::GameState::InGame)
        return false;
    _outcome = outcome;
    return true;
}

void LevelManager::PayBounty() {
    Level* won = CurrentLevel();
    if (!won || won->Bounty() <= 0) return;
    Tollan::Modules::WalletSystem::Wallet* wallet = nullptr;
    if (!Tollan::Modules::WalletSystem::WalletsManager::Instance().TryGetWallet(bountyWalletID, wallet) || !wallet) {
        Engine::Log::Error("{}: LevelManager: there is no wallet \"{}\" to pay the bounty of {} into",
                           GetGameObject().Path(), bountyWalletID, won->Bounty());
        return;
    }
    wallet->Add(won->Bounty());
    // Written only once a wallet was found, so a failed payment is not shown as paid.
    _paidBounty = won->Bounty();
}

bool LevelManager::StartGame() {
    if (!_canStartGame) return false;
    GameManager::Instance().StartGame();
    return true;
}

void LevelManager::PlayerCatchThief(World::Thief& /*catchedThief*/) {
    // Must precede WinGame: OnGameAction reads the outcome, and once the game has left InGame,
    // TryEnd would refuse to record it.
    TryEnd(ChaseOutcome::Caught);
    GameManager::Instance().WinGame();
}

void LevelManager::OnThiefReachedGoal(World::Thief& thief, World::Goal& goal) {
    // The steps below run whatever TryEnd returns; it guards only the recorded outcome.
    TryEnd(ChaseOutcome::Escaped);
    GameManager::Instance().Lose();
    if (Player::PlayerController* player = PlayerController())
        player->OnThiefEscaped(thief, goal);
    else
        Engine::Log::Error("{}: LevelManager: the current level has no PlayerController to stop",
                           GetGameObject().Path());
    thief.OnReachGoal(goal);
}

void LevelManager::OnPlayerDie(World::Obstacle& /*obstacle*/) {
    TryEnd(ChaseOutcome::Crashed);
    GameManager::Instance().Lose();
    // The crash feedback is held by the thief, so without one the loss still stands but this
    // feedback is left out.
    if (World::Thief* thief = Thief()) PlayIfSet(thief->playerDieFeedbacks);
}

void LevelManager::OnStartCutSceneDone() {
    // Set before Open, so that a handler calling StartGame straight away is let through.
    _canStartGame = true;
    OnCanStartGame.Open();
    Engine::Log::Info("Kdkdk");
}

void LevelManager::SetupStartCutScene(StartLevelCutScene& /*startLevelCutScene*/) {
    // _canStartGame begins as true, so the start is held back only once a cut scene calls this.
    // Closing the gate keeps existing subscribers, and the next Open calls them.
    _canStartGame = false;
    OnCanStartGame.Close();
}

void LevelManager::OnGameAction(GameAction action) {
    switch (action) {
    case GameAction::StartGame: {
        Level* current = CurrentLevel();
        if (!current) {
            Engine::Log::Error("{}: LevelManager: the game started without a spawned level",
                               GetGameObject().Path());
            break;
        }
        // A missing thief or player is logged, but it stops neither the other one nor the start
        // feedback.
        if (World::Thief* thief = current->Thief())
            thief->StartGame(this);
        else
            Engine::Log::Error("{}: Level: thief is empty", current->GetGameObject().Path());
        if (Player::PlayerController* player = current->PlayerController())
            player->StartGame(this);
        else
            Engine::Log::Error("{}: Level: playerController is empty", current->GetGameObject().Path());
        PlayIfSet(startFeedbacks);
        break;
    }
    case GameAction::WinGame:
        // A win from elsewhere (a debug key, a test button) still pays and counts as a catch.
        if (_outcome == ChaseOutcome::None) _outcome = ChaseOutcome::Caught;
        // An outcome of Escaped or Crashed is kept and pays nothing, even if a win arrives
        // afterwards.
        if (_outcome == ChaseOutcome::Caught) PayBounty();
        if (_spawnedLevelData) _wonLevelStars = _spawnedLevelData->LevelStars();
        // Comes after PayBounty, so the new balance is already in the wallet when the save is
        // requested.
        SaveProgress();
        PlayIfSet(winFeedbacks);
        break;
    case GameAction::LoseGame:
        SaveProgress();
        PlayIfSet(loseFeedbacks);
        break;
    default:
        break;
    }
}

void LevelManager::SaveProgress() {
    // The level number is otherwise written only at quit and focus loss, while the stars are written at
    // once: a crash in between would keep the stars and lose the levels. Saving at every level's end
    // commits both in one transaction at the end of this frame.
    if (!Tollan::Core::TollanManager::HasInstance()) {
        Engine::Log::Error("{}: LevelManager: no TollanManager to save the level's result with",
                           GetGameObject().Path());
        return;
    }
    Tollan::Core::TollanManager::Instance().Save();
}

std::vector<std::string> LevelManager::Validate() const {
    std::vector<std::string> issues;
    if (level.empty()) issues.push_back("level holds no template");
    for (size_t i = 0; i < level.size(); ++i)
        if (!level[i]) issues.push_back(fmt::format("level[{}] is empty", i));
    // Outside endless mode the level number runs from 1 to the levels module's count (set in another scene).
    using Tollan::Modules::LevelsSystem::LevelsManager;
    // A LevelsManager counting 10 levels against 8 templates is reported with levels 9 to 10
    // uncovered. Having more templates than levels is accepted.
    for (const LevelsManager* levels : Engine::ContentChecker::ComponentsInCheckedContent<LevelsManager>())
        if (!levels->endless && levels->levelsCount > static_cast<int>(level.size()))
            issues.push_back(fmt::format("level holds {} templates but the LevelsManager on {} counts {} levels; "
                                         "levels {} to {} would have none",
                                         level.size(), levels->GetGameObject().Path(), levels->levelsCount,
                                         level.size() + 1, levels->levelsCount));
    if (!roadMaterial) issues.push_back("roadMaterial is empty");
    if (!roadLineMaterial) issues.push_back("roadLineMaterial is empty");
    return issues;
}

} // namespace Vennor::Core
