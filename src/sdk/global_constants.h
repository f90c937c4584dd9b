#pragma once
// Names that the SDK shares with the game.

namespace LumetraSDK {

class GlobalConstants {
  public:
    GlobalConstants() = delete;

    /// Storage key: number of the level being played, from 1.
    static constexpr const char* CurrentLevel = "current_level";
    /// Storage key: hearts collected over all levels.
    static constexpr const char* Money = "money";
    /// Storage key: hearts collected in the current level.
    static constexpr const char* HeartsInLevel = "heartstmp";
    /// File name of the save, in the save folder.
    static constexpr const char* LocalSaveFilePath = "LocalSave.es3";
};

}  // namespace LumetraSDK
