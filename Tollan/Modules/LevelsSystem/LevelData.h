#pragma once
#include <cstdint>
#include <string>

namespace Tollan::Modules::LevelsSystem {

// One level of the sequence: its name (in multi-scene mode also its scene), 1-based number and the most
// stars it ever earned. Stars are kept in the preferences store under "Stars" + the level's name.
class LevelData {
public:
    static constexpr const char* StarsKeyPrefix = "Stars";

    LevelData(std::string levelName, std::int32_t levelIndex);

    const std::string& LevelName() const { return _levelName; }
    std::int32_t LevelIndex() const { return _levelIndex; }
    std::int32_t LevelStars() const { return _levelStars; }
    // Whether the level had a star when this object was made; not updated afterwards.
    bool LevelPlayed() const { return _levelPlayed; }
    std::string StarsKey() const { return StarsKeyPrefix + _levelName; }

    void StartLevel();
    void LoseLevel();
    void EndLevel();
    // Stars never decrease; a better result is written at once.
    void WinLevel(std::int32_t stars);

private:
    std::string _levelName;
    std::int32_t _levelIndex;
    std::int32_t _levelStars = 0;
    bool _levelPlayed = false;
};

} // namespace Tollan::Modules::LevelsSystem
