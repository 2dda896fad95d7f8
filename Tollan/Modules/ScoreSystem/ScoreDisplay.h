/*
 * Declares a label bound to one score, with scoreType choosing between its current and best value.
 * OnEnable and OnDisable manage the subscription, and two private handlers, one per event, feed
 * the inherited UpdateText.
 */
#pragma once
#include "Tollan/Modules/ScoreSystem/ScoreData.h"
#include "Tollan/Modules/Shared/BaseDisplay.h"

namespace Tollan::Modules::ScoreSystem {

// Shows one score's current or best value, following its changes while enabled.
class ScoreDisplay : public Shared::BaseDisplay {
    ENGINE_OBJECT(ScoreDisplay)
public:
    Engine::Ref<ScoreData> scoreData;
    Engine::Ref<Engine::UI::Image> scoreImage;
    ScoreType scoreType = ScoreType::CurrentScore;

    static void DeclareFields(Engine::FieldList<ScoreDisplay>& f) {
        // The base fields are declared as well, so prefix, suffix and text can be set on this
        // component.
        f.Base<Shared::BaseDisplay>()("scoreData", &ScoreDisplay::scoreData)(
            "scoreImage", &ScoreDisplay::scoreImage)("scoreType", &ScoreDisplay::scoreType);
    }

    std::string GetDisplayName() const override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    std::vector<std::string> Validate() const override;

private:
    void OnBestScoreChanged(std::int32_t value);
    void OnScoreModified(const ScoreData::ScoreModifyData& data);
};

} // namespace Tollan::Modules::ScoreSystem
