/*
 * Polls the distance between its own node and a tracked object each update, and activates another
 * object the first time the two are close enough. Init or the authored fields supply the objects
 * and arm it; after the switch-on, Update returns at once.
 */
#include "game/objects/enable_gameobject_on_distance.h"

#include <glm/geometric.hpp>

#include "base/log.h"
#include "scene/fields.h"
#include "scene/game_object.h"

namespace game {

const engine::TypeInfo& EnableGameobjectOnDistance::StaticType() {
    return engine::DefineType<EnableGameobjectOnDistance>(
        "EnableGameobjectOnDistance", [](engine::FieldTable<EnableGameobjectOnDistance>& t) {
            t.Field("_objectToEnable", &EnableGameobjectOnDistance::_objectToEnable);
            t.Field("_objectToTrackDistance", &EnableGameobjectOnDistance::_objectToTrackDistance);
            t.Field("_distanceToEnable", &EnableGameobjectOnDistance::_distanceToEnable);
            // Both state flags are authored fields as well, so a trigger can be loaded already
            // armed, without a call to Init, or already spent.
            t.Field("_wasEnabled", &EnableGameobjectOnDistance::_wasEnabled);
            t.Field("_isInited", &EnableGameobjectOnDistance::_isInited);
        });
}

void EnableGameobjectOnDistance::Init(engine::GameObject* enableObject,
                                      engine::GameObject* trackObject) {
    // A bad call changes nothing: objects and arming from an earlier Init stay as they were.
    if (!enableObject || !trackObject) {
        engine::Log::Error(
            "EnableGameobjectOnDistance: Init needs an object to switch on and one to track");
        return;
    }
    _objectToEnable = enableObject;
    _objectToTrackDistance = trackObject;
    _isInited = true;
}

void EnableGameobjectOnDistance::Update() {
    if (!_isInited || _wasEnabled) return;
    engine::GameObject* tracked = _objectToTrackDistance.Get();
    engine::GameObject* target = _objectToEnable.Get();
    // Either object may be gone by now; the trigger then does nothing but stays unspent.
    if (!tracked || !target) return;
    const float distance = glm::length(GetNode().Position() - tracked->GetNode().Position());
    // The comparison is strict: with the default of 25 units, 24.9 switches the object on and
    // exactly 25 does not.
    if (distance < _distanceToEnable) {
        _wasEnabled = true;
        target->SetActive(true);
    }
}

}  // namespace game
