#include "physics/contact_tracker.h"

#include <algorithm>
#include <exception>
#include <type_traits>

#include "base/log.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "scene/world.h"

namespace engine::detail {
namespace {

std::uint64_t KeyOf(ObjectId a, ObjectId b) {
    return (std::uint64_t(a.serial) << 32) | b.serial;
}

// The ids of a pair are those of the colliders and bodies that touched, and an id never
// comes to name another entry: whatever is still there is of the type it was, and no cast
// needs to check it (this runs for every touching pair on every step).
template <class T>
T* ResolveAs(World& world, ObjectId id) {
    static_assert(std::is_base_of_v<Object, T>);
    return id.IsSet() ? static_cast<T*>(world.Resolve(id)) : nullptr;
}

// Whether a component of `object` is of a behaviour type with a handler for `hook` (most
// touching pairs have none on either side: their notices cost no more than this look).
bool Listens(const GameObject* object, std::uint32_t hook) {
    if (!object) return false;
    for (const auto& c : object->Components())
        if (c->Type().hooks & hook) return true;
    return false;
}

// Calls `fn` for each live, enabled behaviour of `object` with a handler for `hook` that
// existed when the notice began; one that throws is logged and the others still hear the
// notice.
template <class F>
void ToBehaviours(GameObject& object, std::uint32_t hook, const char* name, F&& fn) {
    if (!Listens(&object, hook)) return;
    if (!object.IsAlive() || !object.ActiveInHierarchy()) return;
    const auto& components = object.Components();
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!(c->Type().hooks & hook) || !c->IsActiveAndEnabled()) continue;
        try {
            fn(static_cast<Behaviour&>(*c));
        } catch (const std::exception& e) {
            Log::Exception(c->TypeName() + "." + name + ": " + e.what(), {}, object.Path());
        } catch (...) {
            Log::Exception(c->TypeName() + "." + name + ": unknown error", {}, object.Path());
        }
        if (!object.IsAlive() || !object.ActiveInHierarchy()) return;
    }
}

}  // namespace

void ContactTracker::Begin() {
    _touches.clear();
    _raw.clear();
    _pairs.clear();
    _points.clear();
}

void ContactTracker::Add(ObjectId a, ObjectId b, ObjectId bodyA, ObjectId bodyB, bool trigger,
                         const glm::vec3& point, const glm::vec3& normal, float separation,
                         const glm::vec3& velocityA, const glm::vec3& velocityB) {
    const bool inOrder = a.serial < b.serial;
    const std::uint64_t key = inOrder ? KeyOf(a, b) : KeyOf(b, a);
    _lastInOrder = inOrder;
    _raw.push_back({point, inOrder ? normal : -normal, separation});
    // The next point of the same pair (a manifold's points come together) joins its run: the
    // pair keeps what its first touch said, as it would once sorted.
    if (!_touches.empty() && _touches.back().key == key) {
        ++_touches.back().count;
        return;
    }
    Touch t;
    t.key = key;
    t.first = static_cast<std::uint32_t>(_raw.size() - 1);
    t.count = 1;
    t.pair.key = key;
    t.pair.trigger = trigger;
    if (inOrder) {
        t.pair.a = a;
        t.pair.b = b;
        t.pair.bodyA = bodyA;
        t.pair.bodyB = bodyB;
        t.pair.velocityA = velocityA;
        t.pair.velocityB = velocityB;
    } else {
        t.pair.a = b;
        t.pair.b = a;
        t.pair.bodyA = bodyB;
        t.pair.bodyB = bodyA;
        t.pair.velocityA = velocityB;
        t.pair.velocityB = velocityA;
    }
    _touches.push_back(t);
}

void ContactTracker::End() {
    // Sorted by pair, in the order the touches came within a pair; small (key, index)
    // entries are sorted rather than the touches themselves. Pairs that go on touching keep
    // their places from step to step: touches that came in the order of the last step's
    // sort as it was.
    bool same = _touches.size() == _lastKeys.size();
    for (std::size_t i = 0; same && i < _touches.size(); ++i)
        same = _touches[i].key == _lastKeys[i];
    if (!same) {
        _lastKeys.clear();
        _order.clear();
        for (std::size_t i = 0; i < _touches.size(); ++i) {
            _lastKeys.push_back(_touches[i].key);
            _order.push_back({_touches[i].key, static_cast<std::uint32_t>(i)});
        }
        std::sort(_order.begin(), _order.end());
    }
    for (const auto& [key, index] : _order) {
        const Touch& t = _touches[index];
        if (_pairs.empty() || _pairs.back().key != t.key) {
            _pairs.push_back(t.pair);
            _pairs.back().firstPoint = static_cast<std::uint32_t>(_points.size());
            _pairs.back().pointCount = 0;
        }
        // A pair touching through both a contact and a trigger overlap cannot happen: a
        // collider is one or the other.
        _points.insert(_points.end(), _raw.begin() + t.first, _raw.begin() + t.first + t.count);
        _pairs.back().pointCount += t.count;
    }
}

void ContactTracker::Deliver(World& world) {
    if (_delivering) return;  // a handler cannot start another round
    _delivering = true;
    std::size_t i = 0, j = 0;
    while (i < _pairs.size() || j < _previous.size()) {
        if (j == _previous.size() || (i < _pairs.size() && _pairs[i].key < _previous[j].key)) {
            Notify(world, _pairs[i++], Phase::Enter);
        } else if (i == _pairs.size() || _previous[j].key < _pairs[i].key) {
            Notify(world, _previous[j++], Phase::Exit);
        } else {
            Notify(world, _pairs[i++], Phase::Stay);
            ++j;
        }
    }
    _previous = _pairs;
    _delivering = false;
}

void ContactTracker::Notify(World& world, const TouchingPair& pair, Phase phase) {
    // Each side hears about the other; a side whose collider is gone (destroyed in this
    // step, or by an earlier handler) is not reported and hears nothing.
    const std::uint32_t hook =
        pair.trigger
            ? (phase == Phase::Enter  ? kHookTriggerEnter
               : phase == Phase::Stay ? kHookTriggerStay
                                      : kHookTriggerExit)
            : (phase == Phase::Enter  ? kHookCollisionEnter
               : phase == Phase::Stay ? kHookCollisionStay
                                      : kHookCollisionExit);
    // Most pairs go on touching step after step, and few types handle a lasting touch: a
    // notice that no component of the world handles costs nothing more.
    if (!world.AnyHas(hook)) return;
    for (int side = 0; side < 2; ++side) {
        auto* self = ResolveAs<Collider>(world, side == 0 ? pair.a : pair.b);
        auto* other = ResolveAs<Collider>(world, side == 0 ? pair.b : pair.a);
        if (!self || !other) return;
        auto* selfBody = ResolveAs<RigidBody>(world, side == 0 ? pair.bodyA : pair.bodyB);
        auto* otherBody = ResolveAs<RigidBody>(world, side == 0 ? pair.bodyB : pair.bodyA);

        // The collider's own object hears it, and the body's object when that is another.
        GameObject* recipients[2] = {&self->GetGameObject(), nullptr};
        if (selfBody && &selfBody->GetGameObject() != recipients[0])
            recipients[1] = &selfBody->GetGameObject();
        if (!Listens(recipients[0], hook) && !Listens(recipients[1], hook)) continue;

        if (pair.trigger) {
            for (GameObject* r : recipients) {
                if (!r) continue;
                Collider* o = ResolveAs<Collider>(world, side == 0 ? pair.b : pair.a);
                if (!o) return;
                switch (phase) {
                    case Phase::Enter:
                        ToBehaviours(*r, kHookTriggerEnter, "OnTriggerEnter",
                                     [&](Behaviour& b) { b.OnTriggerEnter(*o); });
                        break;
                    case Phase::Stay:
                        ToBehaviours(*r, kHookTriggerStay, "OnTriggerStay",
                                     [&](Behaviour& b) { b.OnTriggerStay(*o); });
                        break;
                    case Phase::Exit:
                        ToBehaviours(*r, kHookTriggerExit, "OnTriggerExit",
                                     [&](Behaviour& b) { b.OnTriggerExit(*o); });
                        break;
                }
            }
            continue;
        }

        std::span<const ContactPoint> contacts;
        if (phase != Phase::Exit && pair.pointCount > 0) {
            const ContactPoint* first = _points.data() + pair.firstPoint;
            if (side == 0) {
                contacts = {first, pair.pointCount};
            } else {
                _flipped.assign(first, first + pair.pointCount);
                for (ContactPoint& p : _flipped) p.normal = -p.normal;
                contacts = {_flipped.data(), _flipped.size()};
            }
        }
        const glm::vec3 selfVelocity = side == 0 ? pair.velocityA : pair.velocityB;
        const glm::vec3 otherVelocity = side == 0 ? pair.velocityB : pair.velocityA;
        for (GameObject* r : recipients) {
            if (!r) continue;
            Collision c;
            c.thisCollider = ResolveAs<Collider>(world, side == 0 ? pair.a : pair.b);
            c.collider = ResolveAs<Collider>(world, side == 0 ? pair.b : pair.a);
            if (!c.thisCollider || !c.collider) return;
            c.gameObject = &c.collider->GetGameObject();
            c.rigidBody = otherBody && otherBody->IsAlive() ? otherBody : nullptr;
            c.relativeVelocity = otherVelocity - selfVelocity;
            c.contacts = contacts;
            switch (phase) {
                case Phase::Enter:
                    ToBehaviours(*r, kHookCollisionEnter, "OnCollisionEnter",
                                 [&](Behaviour& b) { b.OnCollisionEnter(c); });
                    break;
                case Phase::Stay:
                    ToBehaviours(*r, kHookCollisionStay, "OnCollisionStay",
                                 [&](Behaviour& b) { b.OnCollisionStay(c); });
                    break;
                case Phase::Exit:
                    ToBehaviours(*r, kHookCollisionExit, "OnCollisionExit",
                                 [&](Behaviour& b) { b.OnCollisionExit(c); });
                    break;
            }
        }
    }
}

}  // namespace engine::detail
