/*
 * Spreads characters and props along an ordered list of spawn points. SelectPoints draws the
 * spacing once and then walks the points; PlaceCharacter answers how far on the next character
 * stands, while a prop is rolled for separately, so one point can hold both. Objects are built
 * through Place, which logs a template that does not load and answers null, and the walk goes on.
 * The draws come from one random sequence, so adding, dropping or reordering one changes the
 * layout that follows it.
 */
#include "game/level/level.h"

#include <string>

#include "base/log.h"
#include "base/random.h"
#include "game/objects/enable_gameobject_on_distance.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/world.h"

namespace game {

namespace {
// Characters face the archer, who comes along +z.
const glm::vec3 kCharacterEuler{0.0f, -180.0f, 0.0f};
constexpr float kCharacterSpreadX = 1.25f;  // units either side of the point
constexpr float kPropSpreadX = 0.75f;       // units either side of the point
constexpr float kPropAheadMin = 2.0f;       // units past the point along z
constexpr float kPropAheadMax = 4.0f;
constexpr float kPropYawMax = 30.0f;  // degrees either way
constexpr int kMaxExtraGap = 3;       // extra gap drawn from [0, 3)

// An empty handle gives null, which Place takes as no parent: without a holder the clones become
// roots.
engine::Node* NodeOf(const engine::Handle<engine::GameObject>& h) {
    engine::GameObject* o = h.Get();
    return o ? &o->GetNode() : nullptr;
}

// Clones `ref` at a world pose under `parent` (none: a root); null with an error when the
// template does not load.
engine::GameObject* Place(const engine::TemplateRef& ref, const glm::vec3& position,
                          const glm::vec3& euler, engine::Node* parent) {
    const engine::Template* tpl = ref.Get();
    if (!tpl || !tpl->Root()) {
        engine::Log::Error("Level: template '" + ref.path + "' cannot be placed");
        return nullptr;
    }
    engine::GameObject* o = engine::Instantiate(*tpl, parent, false);
    if (!o) return nullptr;
    // The pose is set in world space after parenting, so the holder's own position does not shift
    // the clone.
    o->GetNode().SetPositionAndRotation(position, engine::EulerToQuat(euler));
    return o;
}
}  // namespace

const engine::TypeInfo& Level::StaticType() {
    return engine::DefineType<Level>("Level", [](engine::FieldTable<Level>& t) {
        t.Field("_spawnPoints", &Level::_spawnPoints);
        t.Field("_characters", &Level::_characters);
        t.Field("_props", &Level::_props);
        t.Field("_characterHolder", &Level::_characterHolder);
        t.Field("_propsHolder", &Level::_propsHolder);
        t.Field("_charactersOnLevel", &Level::_charactersOnLevel);
        t.Field("_characterOffsetCount", &Level::_characterOffsetCount);
        t.Field("_propSpawnChance", &Level::_propSpawnChance);
        t.Field("_enableGameobjectOnDistance", &Level::_enableGameobjectOnDistance);
        t.Field("_characterAim", &Level::_characterAim);
    });
}

void Level::SelectPoints() {
    // The offset comes first, even for an empty list: every walk begins with this draw.
    const int o = engine::Random::Range(-_characterOffsetCount, _characterOffsetCount);
    const int count = static_cast<int>(_spawnPoints.size());
    if (count < 1) return;

    int divisor = _charactersOnLevel + o;
    if (divisor < 1) {
        engine::Log::Warning("Level: " + std::to_string(_charactersOnLevel) +
                             " characters with offset " + std::to_string(o) +
                             " leave no spacing; taking it as 1");
        divisor = 1;
    }
    // Integer division: 80 points, 10 characters and an offset of -2 give 80 / 8 = 10. With the
    // extra gap of 0 to 2, the character after the one on point 0 stands on point 10, 11 or 12.
    const int step = count / divisor;
    if (_characters.empty())
        engine::Log::Warning("Level: no character templates; no characters are placed");
    if (_propSpawnChance > 0.0f && _props.size() < 2)
        engine::Log::Warning(
            _props.empty() ? "Level: props are due but there are no prop templates; none are placed"
                           : "Level: only one prop template; props repeat it");
    // Index of the next point that is due a character; 0 gives the first point one.
    int next = 0;

    for (int i = 0; i < count; ++i) {
        engine::Node* point = NodeOf(_spawnPoints[i]);
        if (!point) {
            engine::Log::Warning("Level: spawn point " + std::to_string(i) +
                                 " is gone; skipping it");
            // A missing point hands its turn to the one after it. Otherwise `next` would stay
            // behind `i`, the two would never meet again and no further character would be placed.
            if (i == next) ++next;
            continue;
        }
        if (i == next) next += PlaceCharacter(*point, step);
        // The roll is made at each point that exists, also one that has just taken a character and
        // also when the chance is 0.
        if (engine::Random::Value() < _propSpawnChance) PlaceProp(*point);
    }
}

int Level::PlaceCharacter(engine::Node& point, int step) {
    // Without templates the walk goes on as it would, so props still scatter.
    if (_characters.empty()) return step + engine::Random::Range(0, kMaxExtraGap);
    const int index = engine::Random::Range(0, static_cast<int>(_characters.size()));
    const glm::vec3 p = point.Position() + GetOffsetX();
    engine::GameObject* character =
        Place(_characters[index], p, kCharacterEuler, NodeOf(_characterHolder));
    // Drawn whether or not the character could be built, so a failed template leaves a hole but
    // does not change the spacing after it.
    const int gap = engine::Random::Range(0, kMaxExtraGap);

    if (character) {
        // The trigger stands exactly where the character does, random x offset included, and is a
        // root of its own. Init ties it to the character and the archer; without a character there
        // is nothing to wake and no trigger is made.
        engine::GameObject* trigger =
            Place(_enableGameobjectOnDistance, p, glm::vec3(0.0f), nullptr);
        auto* enabler = trigger ? trigger->GetComponent<EnableGameobjectOnDistance>() : nullptr;
        if (enabler)
            enabler->Init(character, _characterAim.Get());
        else
            engine::Log::Error(
                "Level: the proximity trigger template has no EnableGameobjectOnDistance");
    }
    return step + gap;
}

void Level::PlaceProp(engine::Node& point) {
    const int count = static_cast<int>(_props.size());
    if (count < 1) return;
    // Drawing again until the index differs keeps the other props equally likely: with three props
    // and 1 placed last, 0 and 2 remain. The loop needs at least two props to end. The field
    // starts at -1, which matches no index, so the first draw is always taken.
    int index = engine::Random::Range(0, count);
    // With a single template the repeat is allowed (warned about once per walk).
    if (count >= 2)
        while (index == _exPropIndex) index = engine::Random::Range(0, count);
    _exPropIndex = index;

    const glm::vec3 p = point.Position() + GetOffsetXZ();
    const float yaw = engine::Random::Range(-kPropYawMax, kPropYawMax);
    Place(_props[index], p, {0.0f, yaw, 0.0f}, NodeOf(_propsHolder));
}

void Level::Initialize() {
    SelectPoints();
}

glm::vec3 Level::GetOffsetX() const {
    return {engine::Random::Range(-kCharacterSpreadX, kCharacterSpreadX), 0.0f, 0.0f};
}

// Characters are shifted along x only, so a prop on the same point stands at least 2 units from
// the character along z.
glm::vec3 Level::GetOffsetXZ() const {
    const float x = engine::Random::Range(-kPropSpreadX, kPropSpreadX);
    const float z = engine::Random::Range(kPropAheadMin, kPropAheadMax);
    return {x, 0.0f, z};
}

}  // namespace game
