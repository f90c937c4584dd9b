/*
 * Reads a built level into a flat list of things, each with a kind, a place, a footprint and a
 * turn. ScanWorld picks the level, hand-made before generated, and ScanLevel sends a Scanner down
 * its object tree. At each object the scanner either records a thing or passes through, and
 * decides whether the children still need a visit. The counting methods then work on the finished
 * list alone, without going back to the world.
 */
#include "levels/level_scan.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "game/aim/character_aim.h"
#include "game/level/level.h"
#include "game/level/level_controller.h"
#include "game/objects/animation_to_ragdoll.h"
#include "game/objects/gate.h"
#include "game/objects/heart_mulitplayer.h"
#include "game/objects/prop.h"
#include "game/objects/target.h"
#include "game/objects/trampline.h"
#include "physics/collider.h"
#include "game/look/prop_look.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/type_registry.h"
#include "scene/world.h"

namespace levels {
namespace {

// The component of `object` whose type is called `name`, or null. Level objects that the
// game may not have yet (or whose header this tool need not know) are found by name.
const engine::Component* ComponentNamed(const engine::GameObject& object, const char* name) {
    // Empty slots are skipped and the first match wins. The pointer still belongs to the object.
    for (const auto& c : object.Components())
        if (c && c->Type().name == name) return c.get();
    return nullptr;
}

// A bool field of a component, read through its authored field table; `missing` when the
// component has no such field.
bool BoolField(const engine::Component& component, const char* field, bool missing) {
    const engine::TypeInfo& type = component.Type();
    if (!type.fields) return missing;
    // Writes all the authored fields into a temporary object just to read one, which spares this
    // tool the component's header. A field that isn't a boolean also gives `missing`.
    nlohmann::json out = nlohmann::json::object();
    type.fields->Write(component, out);
    const auto it = out.find(field);
    return it != out.end() && it->is_boolean() ? it->get<bool>() : missing;
}

// Measured from +z towards +x: a node facing +z gives 0, one facing +x gives atan2(1, 0) = 90
// degrees.
float Yaw(const engine::Node& node) {
    const glm::vec3 forward = node.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// Half the footprint of a box collider on `object`, or `fallback`.
glm::vec2 BoxHalf(const engine::GameObject& object, glm::vec2 fallback) {
    const auto* box = object.GetComponent<engine::BoxCollider>();
    if (!box) return fallback;
    // The absolute values keep a mirrored object's footprint positive: a size of 3 at scale -2
    // gives a half of 3. The turn isn't included here, since it is kept apart as the yaw.
    const glm::vec3 s = box->Size() * object.GetNode().LossyScale();
    return {std::abs(s.x) * 0.5f, std::abs(s.z) * 0.5f};
}

// Half the footprint of the prop look of `kind` under `object` (itself or a child),
// scaled as it is built; `fallback` when there is none.
glm::vec2 LookHalf(const engine::GameObject& object, look::PropKind kind, glm::vec2 base,
                   glm::vec2 fallback) {
    // The first look of the right kind decides. `base` is the half footprint at size and scale 1,
    // so a base of 2.3 with a scaled size of 1.5 gives 3.45.
    std::vector<look::PropLook*> looks;
    object.GetComponentsInChildren(looks, true);
    for (const look::PropLook* l : looks) {
        if (l->Kind() != kind) continue;
        const glm::vec3 s = l->Size() * l->GetNode().LossyScale();
        return {base.x * std::abs(s.x), base.y * std::abs(s.z)};
    }
    return fallback;
}

// Fills a scan that it doesn't own, which must outlive it. Positions are stored relative to
// `origin`.
class Scanner {
  public:
    Scanner(LevelScan& scan, glm::vec3 origin) : _scan(scan), _origin(origin) {}

    // Goes depth first, parent before children. An object that is switched off, or that Classify
    // reports as complete, hides everything below it from the scan.
    void Walk(const engine::GameObject& object) {
        // A generated character waits switched off until the archer comes near; anything
        // else switched off (a hazard that did not make it into this level) is not there.
        const game::Target* target = object.GetComponent<game::Target>();
        const bool person = target && (target->Gender() == game::Gender::man ||
                                       target->Gender() == game::Gender::woman);
        if (!object.ActiveSelf() && !person) return;
        if (Classify(object, target)) return;
        for (const engine::Node* child : object.GetNode().Children()) Walk(child->Owner());
    }

  private:
    // Returns a reference into the vector, good only until the next Add, so callers set their
    // extra fields at once. Only the origin is subtracted; a turned or scaled root isn't undone.
    Thing& Add(const engine::GameObject& object, ThingKind kind, glm::vec2 half) {
        Thing t;
        t.kind = kind;
        t.position = object.GetNode().Position() - _origin;
        t.half = half;
        t.yaw = Yaw(object.GetNode());
        t.name = object.Name();
        _scan.things.push_back(t);
        return _scan.things.back();
    }

    // Records what `object` is; true when its children are part of it and need no walk.
    bool Classify(const engine::GameObject& object, const game::Target* target) {
        using K = ThingKind;
        // The tests run in order and the first match wins, so an object with both a gate and a
        // target component is recorded once, as a gate.
        if (const engine::Component* lava = ComponentNamed(object, "Lava")) {
            // The footprint comes from the lava look if there is one, then from the box collider,
            // then from the 2.3 default. A pool without the `_isManual` field counts as placed by
            // hand.
            Add(object, K::lava, LookHalf(object, look::PropKind::Lava, {2.3f, 2.3f},
                                          BoxHalf(object, {2.3f, 2.3f})))
                .fixed = BoolField(*lava, "_isManual", true);
            return false;  // its anchor is a thing of its own
        }
        // The children are still walked, so a key placed under its gate is found too.
        if (const auto* gate = object.GetComponent<game::Gate>()) {
            Add(object, K::gate, {2.3f, 0.3f}).fixed = gate->IsManual();
            return false;
        }
        if (object.GetComponent<game::Key>()) {
            Add(object, K::key, {0.4f, 0.4f});
            return true;
        }
        if (target) {
            switch (target->Gender()) {
                case game::Gender::man:
                case game::Gender::woman: {
                    Thing& t = Add(object,
                                   target->Gender() == game::Gender::man ? K::man : K::woman,
                                   {0.4f, 0.3f});
                    // The target's own link comes first, then a component on the same object. With
                    // neither, the person stays not sad and fixed, the defaults of Thing.
                    const game::AnimationToRagdoll* person = target->GetAnimationToRagdoll();
                    if (!person) person = object.GetComponent<game::AnimationToRagdoll>();
                    if (person) {
                        t.sad = person->GetMood() == game::Mood::sad;
                        t.fixed = person->ManualMood();
                    }
                    return true;
                }
                case game::Gender::key:
                    Add(object, K::key, {0.4f, 0.4f});
                    return true;
                // This form of gate has no manual flag to read here, so it keeps the default and
                // counts as fixed.
                case game::Gender::gate:
                    Add(object, K::gate, BoxHalf(object, {2.3f, 0.3f}));
                    return false;
                case game::Gender::targetLava:
                    Add(object, K::lavaAnchor, {0.35f, 0.35f});
                    return true;
                case game::Gender::bonus:
                    Add(object, K::popUpTarget, {0.8f, 0.2f});
                    return true;
                // Other targets aren't settled by their gender and go on to the tests below.
                default:
                    break;
            }
        }
        // The collider's shape tells the kind of prop: box for a crate, capsule for a barrel,
        // sphere for a ball, tested in that order. Only the crate's footprint follows its collider
        // and scale; the others use set sizes.
        if (object.GetComponent<game::Prop>()) {
            K kind = K::otherProp;
            glm::vec2 half{0.5f};
            if (object.GetComponent<engine::BoxCollider>()) {
                kind = K::crate;
                half = BoxHalf(object, half);
            } else if (object.GetComponent<engine::CapsuleCollider>()) {
                kind = K::barrel;
                half = {0.45f, 0.45f};
            } else if (object.GetComponent<engine::SphereCollider>()) {
                kind = K::ball;
                half = {0.35f, 0.35f};
            }
            Add(object, kind, half);
            return true;
        }
        if (object.GetComponent<game::Trampline>()) {
            Add(object, K::springboard, BoxHalf(object, {1.5f, 1.2f}));
            return true;
        }
        // The default footprint is used when the tile has no box collider of its own.
        if (const auto* tile = object.GetComponent<game::HeartMulitplayer>()) {
            Add(object, K::tile, BoxHalf(object, {3.75f, 8.0f})).multiplier = tile->Multiplier();
            return true;
        }
        // Scenery is told by its look. The numbers are half footprints at size 1, so a hill with a
        // scaled size of 2 gets 30 by 22. Trees and bushes take the x scale for both axes and come
        // out as wide as they are deep.
        if (const auto* prop = object.GetComponent<look::PropLook>()) {
            const glm::vec3 s = prop->Size() * object.GetNode().LossyScale();
            switch (prop->Kind()) {
                case look::PropKind::Tree:
                    Add(object, K::tree, glm::vec2(1.9f * std::abs(s.x)));
                    return true;
                case look::PropKind::Bush:
                    Add(object, K::bush, glm::vec2(1.0f * std::abs(s.x)));
                    return true;
                case look::PropKind::Hill:
                    Add(object, K::hill, {15.0f * std::abs(s.x), 11.0f * std::abs(s.z)});
                    return true;
                case look::PropKind::Cloud:
                    Add(object, K::cloud, {4.0f * std::abs(s.x), 3.0f * std::abs(s.z)});
                    return true;
                default:
                    break;
            }
        }
        // Not a thing in itself, so nothing is recorded, but its children are searched. This is
        // how the walk gets through plain grouping objects.
        return false;
    }

    LevelScan& _scan;
    glm::vec3 _origin;
};

}  // namespace

int LevelScan::Count(ThingKind kind) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Thing& t : things) n += t.kind == kind;
    return n;
}

int LevelScan::Sad() const {
    int n = 0;
    for (const Thing& t : things) n += (t.kind == ThingKind::man || t.kind == ThingKind::woman) && t.sad;
    return n;
}

int LevelScan::Props() const {
    return Count(ThingKind::crate) + Count(ThingKind::barrel) + Count(ThingKind::ball) +
           Count(ThingKind::otherProp);
}

// Only people, lava pools and gates with a gate component can have `fixed` cleared, so other
// things don't add to this.
int LevelScan::Unfixed() const {
    int n = 0;
    for (const Thing& t : things) n += !t.fixed;
    return n;
}

int LevelScan::HeartsAvailable() const {
    // Whole division drops a person left without a partner: 7 people and 2 pop-up targets give 10
    // * (3 + 2) = 50.
    return 10 * (People() / 2 + Count(ThingKind::popUpTarget));
}

// The root's position becomes the origin for the things and for both ends of the walk. A missing
// start or finish point leaves its value at 0.
LevelScan ScanLevel(const engine::GameObject& root) {
    LevelScan scan;
    scan.name = root.Name();
    const glm::vec3 origin = root.GetNode().Position();
    Scanner(scan, origin).Walk(root);
    if (const engine::Node* start = root.GetNode().Find("StartPoint"))
        scan.startZ = start->Position().z - origin.z;
    if (const engine::Node* finish = root.GetNode().Find("FinishPoint"))
        scan.finishZ = finish->Position().z - origin.z;
    return scan;
}

LevelScan ScanWorld(const engine::World& world) {
    const auto controllers = world.FindObjectsOfType<game::LevelController>();
    if (controllers.empty()) return {};
    // A hand-made level takes precedence, and its own start and finish points stand.
    if (const engine::GameObject* level = controllers.front()->HandMadeLevel()) {
        LevelScan scan = ScanLevel(*level);
        scan.handMade = true;
        return scan;
    }
    // Returns in its first pass, so only the first generated level found is read.
    for (const game::Level* generated : world.FindObjectsOfType<game::Level>()) {
        LevelScan scan = ScanLevel(generated->GetGameObject());
        const glm::vec3 origin = generated->GetNode().Position();
        // The generated level walks from where the scene puts the archer to the scene's
        // finish point.
        if (const auto aims = world.FindObjectsOfType<game::CharacterAim>(); !aims.empty())
            scan.startZ = aims.front()->GetNode().Position().z - origin.z;
        // Looked up in the whole world rather than under the level's root, then moved into the
        // level's frame like the rest.
        if (const engine::GameObject* finish = world.Find("FinishPoint"))
            scan.finishZ = finish->GetNode().Position().z - origin.z;
        return scan;
    }
    return {};
}

// Labels for people to read; some differ from the enumerator, such as "prop" for otherProp. A
// value outside the enum gives "?".
const char* ToString(ThingKind kind) {
    switch (kind) {
        case ThingKind::man: return "man";
        case ThingKind::woman: return "woman";
        case ThingKind::crate: return "crate";
        case ThingKind::barrel: return "barrel";
        case ThingKind::ball: return "ball";
        case ThingKind::otherProp: return "prop";
        case ThingKind::gate: return "gate";
        case ThingKind::key: return "key";
        case ThingKind::lava: return "lava pool";
        case ThingKind::lavaAnchor: return "lava anchor";
        case ThingKind::popUpTarget: return "pop-up target";
        case ThingKind::springboard: return "springboard";
        case ThingKind::tile: return "multiplier tile";
        case ThingKind::tree: return "tree";
        case ThingKind::bush: return "bush";
        case ThingKind::hill: return "hill";
        case ThingKind::cloud: return "cloud";
    }
    return "?";
}

}  // namespace levels
