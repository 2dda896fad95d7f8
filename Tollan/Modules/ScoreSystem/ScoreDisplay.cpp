/*
 * Puts one number of a score into the label inherited from BaseDisplay. Enabling subscribes to the
 * event that matches scoreType and writes the value at once; after that each event rewrites the
 * text, until disabling drops the subscription. The score's sprite is set separately, at start.
 */
#include "Tollan/Modules/ScoreSystem/ScoreDisplay.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Core/Log.h"

#include <fmt/format.h>

namespace Tollan::Modules::ScoreSystem {

ENGINE_REGISTER_COMPONENT(ScoreDisplay)

std::string ScoreDisplay::GetDisplayName() const {
    return fmt::format("ScoreDisplay => {} - {}", scoreData ? scoreData->ScoreName() : std::string("(none)"),
                       ToString(scoreType));
}

void ScoreDisplay::Start() {
    if (auto* image = scoreImage.Get(); image && scoreData) image->SetSprite(scoreData->ScoreSprite());
}

void ScoreDisplay::OnEnable() {
    ScoreData* score = scoreData.Get();
    if (!score) {
        Engine::Log::Error("ScoreDisplay on \"{}\": scoreData is not set", GetGameObject().Path());
        return;
    }
    // Only one event is followed, so a best-score display ignores changes of the current value.
    // The text is also written here, because changes made while disabled did not reach the
    // handlers.
    if (scoreType == ScoreType::BestScore) {
        score->OnBestScoreChanged.Subscribe(this, &ScoreDisplay::OnBestScoreChanged);
        UpdateText(std::to_string(score->BestScore()));
    } else {
        score->OnScoreModified.Subscribe(this, &ScoreDisplay::OnScoreModified);
        UpdateText(std::to_string(score->CurrentScore()));
    }
}

void ScoreDisplay::OnDisable() {
    if (ScoreData* score = scoreData.Get()) {
        // Both events are released without looking at scoreType, so changing that field while
        // enabled leaves no handler behind.
        score->OnBestScoreChanged.Unsubscribe(this, &ScoreDisplay::OnBestScoreChanged);
        score->OnScoreModified.Unsubscribe(this, &ScoreDisplay::OnScoreModified);
    }
}

void ScoreDisplay::OnBestScoreChanged(std::int32_t value) {
    UpdateText(std::to_string(value));
}
void ScoreDisplay::OnScoreModified(const ScoreData::ScoreModifyData& data) {
    UpdateText(std::to_string(data.CurrentScore));
}

std::vector<std::string> ScoreDisplay::Validate() const {
    if (!scoreData) return {"scoreData is not set"};
    return {};
}

} // namespace Tollan::Modules::ScoreSystem
