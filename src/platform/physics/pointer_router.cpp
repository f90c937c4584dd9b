/*
 * Turns the pointer's state into notices for scene behaviours. A press casts one ray and keeps the
 * object it hits in _target; held frames and the release go to that object with no new ray. Send
 * hands each notice to the object's enabled behaviours that derive from PointerTarget, and allows
 * for handlers that change the object meanwhile.
 */
#include "physics/pointer_router.h"

#include <exception>

#include "base/log.h"
#include "input/pointer.h"
#include "physics/physics_world.h"
#include "scene/game_object.h"

namespace engine {
namespace {
enum class Notice { Down, Drag, Up };

void Send(GameObject& object, Notice notice) {
    const auto& components = object.Components();
    // Components a handler appends lie beyond this count and miss the current notice; the loop
    // also tests the current size in case the list shrinks.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        // Tested before each component, because the previous handler may have destroyed or
        // deactivated the object.
        if (!object.IsAlive() || !object.ActiveInHierarchy()) return;
        Component* c = components[i].get();
        if (!c->Type().isBehaviour || !c->IsActiveAndEnabled()) continue;
        auto* target = dynamic_cast<PointerTarget*>(c);
        if (!target) continue;
        try {
            switch (notice) {
                case Notice::Down:
                    target->OnPointerDown();
                    break;
                case Notice::Drag:
                    target->OnPointerDrag();
                    break;
                case Notice::Up:
                    target->OnPointerUp();
                    break;
            }
        } catch (const std::exception& e) {
            Log::Exception(c->TypeName() + ": pointer notice: " + e.what(), {}, object.Path());
        } catch (...) {
            Log::Exception(c->TypeName() + ": pointer notice: unknown error", {}, object.Path());
        }
    }
}
}  // namespace

void PointerRouter::Deliver(const PointerState& pointer, bool hasRay, const glm::vec3& origin,
                            const glm::vec3& direction) {
    if (pointer.pressed) {
        // Cleared first, so a press that hits nothing leaves no target for later drags or the
        // release.
        _target.Reset();
        RaycastHit hit;
        if (hasRay && _physics.Raycast(origin, direction, hit, kUnlimitedDistance,
                                       _physics.Settings().pointerLayers)) {
            if (GameObject* o = hit.GetGameObject()) {
                _target = o;
                Send(*o, Notice::Down);
            }
        }
    } else if (pointer.held) {
        if (GameObject* o = _target.Get()) Send(*o, Notice::Drag);
    }
    // Not an else branch: a press and release in one frame send Down, then Up, with no Drag.
    if (pointer.released) {
        GameObject* o = _target.Get();
        // Cleared before Up is sent, so Target() is already null inside the handlers.
        _target.Reset();
        if (o) Send(*o, Notice::Up);
    }
}

GameObject* PointerRouter::Target() const {
    return _target.Get();
}

}  // namespace engine
