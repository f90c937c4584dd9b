/*
 * Builds the prop once, in Awake, under a child named Look, then turns and floats that child each
 * frame, which leaves the object's own transform alone. Kind, colour, size and label are read only
 * for that one build, while spin and bob are read on every update.
 */
#include "game/look/prop_look.h"

#include <cmath>
#include <numbers>

#include "base/log.h"
#include "game/look/prop_builder.h"
#include "game/look/shape_kit.h"
#include "loop/time.h"
#include "scene/fields.h"

namespace look {

const engine::TypeInfo& PropLook::StaticType() {
    return engine::DefineType<PropLook>("PropLook", [](engine::FieldTable<PropLook>& t) {
        t.Field("_kind", &PropLook::_kind);
        t.Field("_color", &PropLook::_color);
        t.Field("_size", &PropLook::_size);
        t.Field("_label", &PropLook::_label);
        t.Field("_spin", &PropLook::_spin);
        t.Field("_bob", &PropLook::_bob);
        t.Field("_bobPeriod", &PropLook::_bobPeriod);
        t.Field("_look", &PropLook::_look);
    });
}

void PropLook::Awake() {
    if (_look.IsAlive()) return;  // a clone keeps its look
    const int kind = static_cast<int>(_kind);
    // Arrow has to stay the last enumerator for this bound to hold. The test comes before Bone, so
    // a bad kind leaves no empty child behind.
    if (kind < 0 || kind > static_cast<int>(PropKind::Arrow)) {
        engine::Log::Error("PropLook: no prop kind " + std::to_string(kind),
                           GetGameObject().Path());
        return;
    }
    engine::GameObject* built = Bone(GetGameObject(), "Look", {0, 0, 0});
    BuildProp(*built, _kind, _color, _size, _label);
    _look = built;
}

void PropLook::Update() {
    if (_spin == 0.0f && _bob == 0.0f) return;
    engine::GameObject* built = _look.Get();
    if (!built) return;
    _time += engine::Time::DeltaTime();
    engine::Node& n = built->GetNode();
    if (_spin != 0.0f) n.SetLocalEulerAngles({0, std::fmod(_time * _spin, 360.0f), 0});
    // A bob of 0.2 with period 2 peaks at 0.2 after 0.5 s; the test keeps a period of 0 out of the
    // division.
    if (_bob != 0.0f && _bobPeriod > 0.0f)
        n.SetLocalPosition(
            {0, _bob * std::sin(_time * 2.0f * std::numbers::pi_v<float> / _bobPeriod), 0});
}

}  // namespace look
