#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Tollan/Core/ISave.h"
#include "Tollan/Core/ISetup.h"
#include "Tollan/Core/ModuleInstance.h"
#include "Tollan/Modules/ScoreSystem/ScoreData.h"

#include <map>
#include <string>
#include <vector>

namespace Tollan::Modules::ScoreSystem {

// Sets the scores up at boot, saves their best values, resets the current values when a game scene
// starts, and finds them by ID.
class ScoreManager : public Engine::Component, public Core::ISetup, public Core::ISave {
    ENGINE_OBJECT(ScoreManager)
public:
    Engine::Ref<ScoreData> mainScore;
    std::vector<Engine::Ref<ScoreData>> scores;

    static void DeclareFields(Engine::FieldList<ScoreManager>& f) {
        f("mainScore", &ScoreManager::mainScore)("scores", &ScoreManager::scores);
    }

    static ScoreManager& Instance() { return Core::ModuleInstance<ScoreManager>::Get("ScoreManager"); }

    void Setup(Core::TollanManager& tollanManager) override;
    void Save() override;

    // The main score; raises an error naming the field when none is set.
    ScoreData& MainScore() const;
    const std::vector<Engine::Ref<ScoreData>>& GetAllScores() const { return scores; }
    bool TryGetScoreData(const std::string& scoreID, ScoreData*& scoreData) const;
    void ResetAllScores();

    std::vector<std::string> Validate() const override;

private:
    bool MainScoreIsListed() const;

    std::map<std::string, Engine::Ref<ScoreData>, std::less<>> _scoreDic;
};

} // namespace Tollan::Modules::ScoreSystem
