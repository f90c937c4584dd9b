#pragma once
// One start of a level played by the bot, headless, from the level scene's start to the
// end of the level: the outcome and what the level held and the bot made of it.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace levels {

struct RunSettings {
    /// The level number stored as "current_level" before the scene starts.
    int level = 1;
    std::uint64_t seed = 1;
    /// Frames (1/60 s each) after which an unfinished level counts as not won.
    long long maxFrames = 60 * 240;
};

struct RunResult {
    int level = 0;
    std::uint64_t seed = 0;
    enum class Outcome { won, lost, unfinished, broken } outcome = Outcome::broken;
    /// The level that was built: "Level7", or "GeneratedLevel".
    std::string built;
    bool handMade = false;
    /// Hearts earned before the landing, and what the level offers.
    int hearts = 0;
    int heartsAvailable = 0;
    /// Flaps in the finale, and the multiplier of the tile landed on (0 when not won).
    int taps = 0;
    int multiplier = 0;
    int shots = 0;
    /// Game seconds from the scene's start to the end of the level.
    float seconds = 0.0f;
    /// Game seconds of walking: from the end of the archer's 3 s entry to the springboard.
    float walkSeconds = 0.0f;
    /// How far along the level the archer got, 0 to 1 (1 when won).
    float progress = 0.0f;
    /// What the level held.
    int people = 0;
    int sad = 0;
    int props = 0;
    int gates = 0;
    int lava = 0;
    int popUps = 0;
    /// Moods and hazards left to chance.
    int unfixed = 0;
    /// The length of the walk, world units.
    float length = 0.0f;
};

/// Plays one start in this process. It builds a host of its own (the game's statics allow
/// one at a time), so run starts one after another, or in separate processes.
RunResult PlayLevel(const RunSettings& settings);

nlohmann::json ToJson(const RunResult& r);
RunResult FromJson(const nlohmann::json& j);

const char* ToString(RunResult::Outcome outcome);

}  // namespace levels
