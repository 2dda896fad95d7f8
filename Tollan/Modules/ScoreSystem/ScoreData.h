#pragma once
#include "Engine/Content/Asset.h"
#include "Engine/Core/Event.h"
#include "Engine/UI/Graphic.h"
#include "Tollan/Modules/Shared/ModifyOperation.h"

#include <cstdint>
#include <string>

namespace Tollan::Modules::ScoreSystem {

enum class ScoreType : std::int32_t { CurrentScore = 0, BestScore = 1 };
const char* ToString(ScoreType type);

// A named integer score: the current value lives for one run, the best value persists under
// "BestScoreKey" + scoreID.
class ScoreData : public Engine::Asset {
    ENGINE_OBJECT(ScoreData)
public:
    static constexpr const char* BestScoreKeyPrefix = "BestScoreKey";

    struct ScoreModifyData {
        std::int32_t CurrentScore;   // the current value after the operation
        std::int32_t BestScore;      // the best value before the operation's best-value update
        std::int32_t ModifiedAmount; // as requested, not as applied
        Shared::ModifyOperation Operation;
    };

    std::string scoreID = "ScoreID";
    std::string scoreName = "Score Name";
    Engine::Ref<Engine::UI::Sprite> scoreSprite;
    std::int32_t startAmount = 0;
    bool allowBelow0 = false;

    static void DeclareFields(Engine::FieldList<ScoreData>& f) {
        f("scoreID", &ScoreData::scoreID)("scoreName", &ScoreData::scoreName)("scoreSprite",
                                                                              &ScoreData::scoreSprite)(
            "startAmount", &ScoreData::startAmount)("allowBelow0", &ScoreData::allowBelow0);
    }

    Engine::Event<std::int32_t> OnScoreChanged;
    Engine::Event<const ScoreModifyData&> OnScoreModified;
    Engine::Event<std::int32_t> OnBestScoreChanged;

    const std::string& ScoreID() const { return scoreID; }
    const std::string& ScoreName() const { return scoreName; }
    Engine::UI::Sprite* ScoreSprite() const { return scoreSprite.Get(); }
    std::int32_t CurrentScore() const { return _currentScore; }
    std::int32_t BestScore() const { return _bestScore; }
    // Whether the latest add, remove or set made a new best value.
    bool HasBestScore() const { return _hasBestScore; }
    bool HasChanged() const { return _hasChanged; }
    std::string StoreKey() const { return BestScoreKeyPrefix + scoreID; }

    // Loads the best value and starts a run at startAmount.
    void Setup();
    // Stores the best value when forced or dirty.
    void Save(bool force);

    void Add(std::int32_t amount);
    void Remove(std::int32_t amount);
    void SetScore(std::int32_t newScore);
    void ResetScore();
    void ResetBestScore();
    void ResetCompletely();

private:
    void Modify(std::int64_t newValue, std::int32_t modifiedAmount, Shared::ModifyOperation operation);
    void SetCurrentScore(std::int32_t value);
    void SetBestScore(std::int32_t value);

    bool _hasChanged = false;
    std::int32_t _currentScore = 0;
    std::int32_t _bestScore = 0;
    bool _hasBestScore = false;
};

} // namespace Tollan::Modules::ScoreSystem

ENGINE_ENUM_NAMES(Tollan::Modules::ScoreSystem::ScoreType, "CurrentScore", "BestScore")
