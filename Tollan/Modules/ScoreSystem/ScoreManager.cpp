#include "Tollan/Modules/ScoreSystem/ScoreManager.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/ListChecks.h"
#include "Engine/Core/Log.h"

namespace Tollan::Modules::ScoreSystem {

ENGINE_REGISTER_COMPONENT(ScoreManager)

bool ScoreManager::MainScoreIsListed() const {
    for (auto& s : scores)
        if (s.Get() && s == mainScore) return true;
    return false;
}

void ScoreManager::Setup(Core::TollanManager&) {
    Core::ModuleInstance<ScoreManager>::Set(this);
    _scoreDic.clear();
    for (size_t i = 0; i < scores.size(); ++i) {
        ScoreData* score = scores[i].Get();
        if (!score) {
            Engine::Log::Error("ScoreManager: scores[{}] is empty", i);
            continue;
        }
        _scoreDic.try_emplace(score->scoreID, score); // the first score with an ID wins the lookup
        score->Setup();
    }
    // A main score left out of the list would never load its best value, and the next save would
    // overwrite the stored best with an unloaded one: set it up like a listed score.
    if (ScoreData* main = mainScore.Get(); main && !MainScoreIsListed()) {
        _scoreDic.try_emplace(main->scoreID, main);
        main->Setup();
    }
}

void ScoreManager::Save() {
    if (ScoreData* main = mainScore.Get()) main->Save(false);
    for (auto& s : scores)
        if (ScoreData* score = s.Get()) score->Save(false);
}

ScoreData& ScoreManager::MainScore() const {
    if (ScoreData* main = mainScore.Get()) return *main;
    throw Engine::MissingReferenceError("ScoreManager: mainScore is not set");
}

bool ScoreManager::TryGetScoreData(const std::string& scoreID, ScoreData*& scoreData) const {
    auto it = _scoreDic.find(scoreID);
    scoreData = it == _scoreDic.end() ? nullptr : it->second.Get();
    return scoreData != nullptr;
}

void ScoreManager::ResetAllScores() {
    if (ScoreData* main = mainScore.Get()) main->ResetScore();
    for (auto& s : scores)
        if (ScoreData* score = s.Get()) score->ResetScore();
}

std::vector<std::string> ScoreManager::Validate() const {
    std::vector<std::string> errors;
    if (!mainScore) errors.push_back("mainScore is not set");
    Engine::Content::CheckEntriesAndRepeatedIds(errors, "scores", scores, "scoreID",
                                                [](const auto& e) { return e->scoreID; });
    return errors;
}

} // namespace Tollan::Modules::ScoreSystem
