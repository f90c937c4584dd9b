#pragma once
// What a level holds, read from the level as the game built it: the people by kind and
// mood, the props, the hazards (gates and their keys, lava pools, pop-up targets), the
// finale and the scenery, each with its place on the road. The level map draws it and the
// level check counts it.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace levels {

enum class ThingKind {
    man,
    woman,
    crate,
    barrel,
    ball,
    otherProp,
    gate,
    key,
    lava,
    lavaAnchor,
    popUpTarget,
    springboard,
    tile,
    tree,
    bush,
    hill,
    cloud,
};

/// One thing of the level.
struct Thing {
    ThingKind kind = ThingKind::man;
    /// In the level's own frame (its root at the origin), world units.
    glm::vec3 position{0.0f};
    /// Half the footprint along x and z, world units.
    glm::vec2 half{0.5f};
    /// Turn about the vertical axis, degrees.
    float yaw = 0.0f;
    /// People: walks at the archer and kills on contact.
    bool sad = false;
    /// People: the mood is authored, not drawn at random. Hazards: placed by hand (always
    /// there), not left to chance.
    bool fixed = true;
    /// Multiplier tiles: the multiplier.
    int multiplier = 0;
    /// The object's name, for messages.
    std::string name;
};

struct LevelScan {
    /// "Level7" for a hand-made level, "GeneratedLevel" for the generated one.
    std::string name;
    bool handMade = false;
    std::vector<Thing> things;
    /// Where the walk starts and the springboard stands, in the level's frame.
    float startZ = 0.0f;
    float finishZ = 0.0f;

    int Count(ThingKind kind) const;
    int People() const { return Count(ThingKind::man) + Count(ThingKind::woman); }
    int Sad() const;
    int Props() const;
    /// Things whose mood or presence is left to chance.
    int Unfixed() const;
    /// Hearts a perfect player earns before the finale: 10 per couple that its people make
    /// and 10 per pop-up target.
    int HeartsAvailable() const;
};

/// Reads the level under `root` (a built level, with its templates placed).
LevelScan ScanLevel(const engine::GameObject& root);
/// Reads the level that the running level scene has built: the hand-made one or the
/// generated one. Empty (no things) when the scene holds neither.
LevelScan ScanWorld(const engine::World& world);

const char* ToString(ThingKind kind);

}  // namespace levels
