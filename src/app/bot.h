#pragma once
// The built-in player behind --bot. It plays through the same pointer a person uses: each
// frame it looks at the level (read-only) and decides where the pointer is and whether it
// is down. It presses where the aim point should land on the wanted target, then, while
// the press is held, moves the pointer by the screen error between the aim point and the
// target until the aim cast hits the target, and releases. It pairs people into couples, pins sad
// walkers first, opens gates with their keys, flaps through the flight finale as far as its taps
// carry and presses the finish panel's buttons.
//
// It uses no randomness, and its only clock is the game's unscaled time, which the headless
// host advances by fixed frames: the same level and seed give the same game.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "input/pointer.h"
#include "scene/object.h"
#include "ui/raycast.h"

namespace engine {
class Button;
class Collider;
}  // namespace engine

namespace game {
class CharacterAim;
class FinishGroup;
class Lava;
class Target;
}  // namespace game

namespace heartstring {

// --- the choice of the next shot (pure, no world) ----------------------------------------
namespace bot {

/// What a pinnable thing is to the bot.
enum class Kind : int {
    person,      // a man or a woman: any two make a couple
    key,         // pairs with a gate
    gate,        // pairs with a key; kills the archer on contact while closed
    lavaAnchor,  // the rope anchor over a lava pool: a first shot carries the archer over
    bonus,       // a pop-up target: one shot pays like a couple
    ground,      // the road: where a waiting rope end goes when its rope must be let go
};

/// A thing the bot could shoot at now.
struct Candidate {
    /// Distinguishes candidates across frames (the target's object id).
    std::uint64_t id = 0;
    Kind kind = Kind::person;
    /// A sad person walking toward the archer.
    bool sad = false;
    /// Where to aim, world units.
    glm::vec3 position{0.0f};
    /// The sight line can be put on it from inside the aim window.
    bool reachable = true;
};

/// What the archer's rope is doing.
struct RopeState {
    /// Shots made on the current rope: 0 (the next shot starts a rope) or 1 (it ends one).
    int launchNumber = 0;
    /// The kind and place of what the waiting rope holds, when launchNumber is 1.
    std::optional<Kind> firstPin;
    glm::vec3 firstPinPosition{0.0f};
    /// The springboard is close ahead: a rope still held by the archer when it takes off
    /// would drag it back in flight, so no rope is left waiting.
    bool finaleNear = false;
    /// A lava pool is close ahead: its anchor takes the first end of a rope, so none is left
    /// waiting and none starts that the pool would cut short.
    bool poolNear = false;
    /// The first end is on its way to a lava anchor or a pop-up target, which take the rope
    /// away themselves once pinned: a second end now would be wasted.
    bool awaitingPin = false;
};

/// Whether a rope that holds `first` gains anything by pinning `second` with its other end.
bool Completes(Kind first, Kind second);

/// Index in `candidates` of the one to shoot next, or -1 for none. Sad people come first
/// (nearest to the archer first) whatever the rope holds; then nothing while a first end
/// flies to what takes the rope itself; then a rope that waits is
/// completed with a partner (the nearest to what it holds); otherwise a new rope starts at,
/// in this order, a lava anchor, a key, a gate, the nearest person, a pop-up target. A
/// waiting rope with no partner in sight shoots nothing but sad people, unless a lava anchor,
/// key or gate it cannot complete is in sight: then its end goes to the ground, so that
/// the next shot starts a rope for that. Near the finale no rope starts but at a sad person
/// or at what ends a rope itself, and a waiting rope with no partner in sight goes to the
/// ground; so it is before a lava pool. Unreachable candidates are never chosen. Ties go to
/// the lower index.
int ChooseTarget(const std::vector<Candidate>& candidates, const RopeState& rope, float playerZ);

// --- the flight finale (pure, no world) ---------------------------------------------------

/// A multiplier tile as the flight meets it: the stretch of its top face along the road.
struct Tile {
    /// Start and end of the top face along +z, world units.
    float zMin = 0.0f;
    float zMax = 0.0f;
    /// Height of the top face, world units.
    float top = 0.0f;
    int multiplier = 1;
};

/// How the game flies the archer; the defaults are the game's own.
struct FlightRules {
    /// Downward acceleration, m/s².
    float gravity = 9.81f;
    /// Seconds per frame; one physics step runs per frame.
    float step = 1.0f / 60.0f;
    /// Seconds of blocked time that must gather after the first tap.
    float tapBlock = 1.5f;
    /// Velocity a flap adds at the next physics step, (y, z) in m/s.
    float boostY = 10.0f;
    float boostZ = 4.0f;
    /// A flap cuts the vertical speed to this before its boost, m/s.
    float maxVy = 10.0f;
    /// A flap sets the forward speed to the vertical speed held in [minVz, maxVz], m/s.
    float minVz = 2.0f;
    float maxVz = 6.0f;
    /// Seconds after which a flight counts as landing nowhere.
    float horizon = 120.0f;
    /// How far the archer's feet reach along the road from its middle, world units.
    float edge = 0.5f;
};

/// The flight at the start of a frame, before the frame's physics step.
struct FlightState {
    /// Height of the archer's feet and its place along the road, world units.
    float y = 0.0f;
    float z = 0.0f;
    /// Vertical and forward speed, m/s.
    float vy = 0.0f;
    float vz = 0.0f;
    /// Taps left.
    int taps = 0;
    /// The wings take a tap now (the block has gathered, or no tap was made yet).
    bool canTap = true;
    /// Seconds of blocked time gathered so far.
    float timer = 0.0f;
    /// The pointer is down, so the next press needs a frame's release first.
    bool held = false;
    /// The archer is still in the springboard, which would launch it again and undo a flap.
    bool onSpringboard = false;
};

/// Where the archer comes down.
struct Landing {
    /// Along the road, world units.
    float z = 0.0f;
    /// The tile under the archer's middle; 0 for none.
    int multiplier = 0;
    /// The archer's feet rest on that tile alone: clear of a seam and of the row's ends.
    bool clear = false;
    /// The least it may count for: the lower multiplier at a seam, 0 at the row's ends.
    int worst = 0;
};

/// Where the archer comes down when it spends at most `taps` more taps by the bot's own
/// rule: a press as soon as the wings take one and the vertical speed is at most
/// FlightRules::maxVy (where a flap loses nothing of it and gives the most forward speed),
/// unless that flap alone would carry the archer past the last tile. `tiles` are sorted
/// along +z and touch one another.
Landing PredictLanding(const FlightState& state, const std::vector<Tile>& tiles,
                       const FlightRules& rules, int taps);

/// Whether to press now: the wings take the tap, the bot's rule spends it now, and with it
/// (and the later ones) the archer comes down on a better tile than with no more taps; a
/// tap that would bring it down on a seam waits for a frame that lands clear of it, as long
/// as that costs no tile.
bool ShouldTap(const FlightState& state, const std::vector<Tile>& tiles,
               const FlightRules& rules = {});

}  // namespace bot

// --- the player ----------------------------------------------------------------------------

struct BotSettings {
    /// Seconds between a release and the next press, so the arrow is on its way first.
    float shotPauseSeconds = 0.25f;
    /// Seconds the panel is shown before the bot reaches for a button.
    float buttonDelaySeconds = 1.0f;
    /// Seconds a button is held down.
    float buttonHoldSeconds = 0.05f;
    /// Seconds the bot chases one target before it tries another.
    float chaseSeconds = 1.5f;
    /// Seconds after which a hit on any fitting candidate is accepted, not only the chosen.
    float anyFitSeconds = 0.4f;
    /// Seconds a target given up on is left alone.
    float skipSeconds = 2.0f;
    /// Targets farther than this ahead of the archer are ignored, world units.
    float maxAhead = 28.0f;
    /// Targets nearer than this ahead of the archer (or behind it) are ignored, world units.
    float minAhead = 1.0f;
    /// Within this distance before the springboard no rope is left waiting, world units.
    float finaleNear = 15.0f;
    /// Within this distance before a lava pool's middle no rope is left waiting, world units
    /// (the pool's edge trigger starts about 12.6 before it).
    float poolNear = 24.0f;
    /// Seconds after a shot at a lava anchor or a pop-up target that the bot waits for the
    /// rope to be taken before it counts the shot as missed.
    float pinWaitSeconds = 1.2f;
    /// Press where the aim point lands on the target at once; off, every aim starts from a
    /// fixed spot and is steered there.
    bool pressTowardTarget = true;
    /// Fraction of the screen error the pointer makes up per frame.
    float pointerGain = 0.6f;
    /// Largest pointer move per frame, pixels.
    float maxPointerStep = 40.0f;
};

class BotPlayer final : public engine::PointerSource {
  public:
    explicit BotPlayer(const BotSettings& settings = {});

    void Sample(long long frame, bool& down, glm::vec2& position) override;

    /// Shots released so far, over all levels.
    int Shots() const { return _shots; }
    /// Button clicks made on the finish panel.
    int Clicks() const { return _clicks; }
    /// Flaps pressed in flight finales, over all levels.
    int Taps() const { return _taps; }

    /// A world box, world units.
    struct Box {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
    };

  private:
    enum class Phase { idle, aiming, panel, flight };

    void ResetForScene();
    void Decide(long long frame);
    bool HandlePanel();
    bool HandleFlight(long long frame, game::CharacterAim& aim);
    void ReadTiles(const glm::vec3& archer);
    void HandleAiming(long long frame, game::CharacterAim& aim);
    void Gather(const game::CharacterAim& aim);
    void Steer(const game::CharacterAim& aim, const bot::Candidate& target);
    void Release(long long frame, const game::CharacterAim& aim, const bot::Candidate& shot);
    int IndexOf(std::uint64_t id) const;
    bool IsSkipped(std::uint64_t id) const;
    bool WasShot(std::uint64_t id) const;
    /// Seconds since `since`, on the game's unscaled clock.
    double Since(double since) const { return _now - since; }
    glm::vec2 PressPoint() const;
    /// Where to press so that the press frame's aim point already lies on the sight line to
    /// `target`; none when that is off the screen or over a control.
    std::optional<glm::vec2> PressToward(const game::CharacterAim& aim,
                                         const glm::vec3& target) const;

    BotSettings _settings;
    Phase _phase = Phase::idle;
    bool _down = false;
    glm::vec2 _position{360.0f, 400.0f};
    int _sceneLoads = -1;

    // This scene's memory.
    engine::Handle<game::CharacterAim> _aim;
    engine::Handle<game::FinishGroup> _panel;
    std::vector<std::uint64_t> _shotIds;
    struct Skip {
        std::uint64_t id;
        double until;  // unscaled seconds
    };
    std::vector<Skip> _skips;
    std::optional<bot::Kind> _firstPin;
    std::uint64_t _firstPinId = 0;
    glm::vec3 _firstPinPosition{0.0f};

    // The current chase.
    std::vector<bot::Candidate> _candidates;
    std::vector<game::Target*> _targets;  // this frame's targets, a reused buffer
    std::vector<engine::Handle<game::Target>> _knownTargets;  // the last search's
    std::vector<engine::Collider*> _colliders;                // a reused buffer
    long long _targetScanFrame = -1000;
    std::uint64_t _targetScanVersion = 0;  // the world's structure at the last search
    std::uint64_t _chosen = 0;
    double _now = 0.0;  // this frame's unscaled game time, seconds
    double _chaseStart = 0.0;
    long long _pressFrame = 0;
    double _releaseTime = -1e9;
    glm::vec2 _lastAimScreen{0.0f};
    glm::vec2 _lastPointer{0.0f};
    bool _haveLast = false;
    glm::vec2 _gain{2.0f};

    // Panel and flight.
    double _panelSeen = -1.0;  // negative: no panel up
    double _buttonPress = 0.0;
    long long _buttonPressFrame = 0;
    std::vector<bot::Tile> _tiles;  // the finale's row, read as the flight starts
    std::vector<Box> _springboards;
    std::optional<float> _springboardZ;  // where this level's springboard stands, once seen
    std::vector<engine::Handle<game::Lava>>
        _pools;  // the level's lava pools, looked up now and then
    long long _poolLook = -1000;
    long long _springboardLook = -1000;     // frame of the last look for it
    std::vector<engine::ControlHit> _hits;  // reused raycast buffer
    std::vector<engine::Button*> _buttons;  // reused scan buffer

    int _shots = 0;
    int _clicks = 0;
    int _taps = 0;
};

}  // namespace heartstring
