#pragma once
// One rope shot by the archer. The game never touches the rope's particles: it flies the two
// end colliders to the points the shots hit, hangs each end on the object hit, and shortens
// the rope with the length cursor so that it pulls the two objects together. Its RopePair
// then judges what was joined.
#include <functional>

#include "loop/routine.h"
#include "physics/raycast_hit.h"
#include "rope/rope_actor.h"
#include "rope/rope_collider.h"
#include "rope/rope_cursor.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"
#include "tween/tween_handle.h"

namespace game {

class RopePair;

class Rope final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    RopePair* Pair() const;
    engine::RopeCollider* Att1() const { return att1.Get(); }
    engine::RopeCollider* Att2() const { return att2.Get(); }
    engine::RopeActor* Actor() const { return rope.Get(); }
    /// Objects the first and second ends were shot at (null until then).
    engine::GameObject* T1() const { return t1.Get(); }
    engine::GameObject* T2() const { return t2.Get(); }

    /// Flies `startPos` (the first end) to the hit point one frame from now and pins it
    /// there (routine AttachRopeFirstCr).
    void AttachRopeFirst(engine::RopeCollider* startPos, const engine::RaycastHit& endPos);
    engine::Routine AttachRopeFirstCr(engine::Handle<engine::RopeCollider> startPos,
                                      engine::RaycastHit endPos);
    /// Flies `startPos` (the second end) from the archer to the hit point and pins it.
    void AttachRopeSecond(engine::RopeCollider* startPos, const engine::RaycastHit& endPos);
    /// Tweens the rope's rest length from what it is now to `value` (units) over `time`
    /// seconds, then calls OnComplete (which may be empty).
    engine::TweenHandle ChangeRopeLengthToMin(float value, float time,
                                              std::function<void()> OnComplete = {});

    /// Hangs the first end's node on the rope's parent.
    void OnEnable() override;

    /// Speed of a flying end, in units per second.
    static constexpr float kEndSpeed = 35.0f;
    /// The first shot's distance (units) is clamped to kNearShot..kFarShot and scaled by
    /// kLengthPerUnit to give the rope's length: 1 to 6.25 units.
    static constexpr float kNearShot = 4.0f;
    static constexpr float kFarShot = 25.0f;
    static constexpr float kLengthPerUnit = 0.25f;
    /// Length (units) and seconds of the pull after the first end, and after the second.
    static constexpr float kPinnedLength = 2.0f;
    static constexpr float kPinnedSeconds = 5.0f;
    static constexpr float kJoinedLength = 0.5f;
    static constexpr float kJoinedSeconds = 1.0f;

  private:
    void OnFirstArrived(engine::Handle<engine::RopeCollider> startPos,
                        const engine::RaycastHit& endPos);
    void OnSecondArrived(engine::Handle<engine::RopeCollider> startPos,
                         const engine::RaycastHit& endPos);
    // Hangs an end on the hit body's node, keeping its world pose; on the world root when
    // there is no body to hang it on.
    static void PinTo(engine::Node& end, engine::Node* body);

    engine::Handle<RopePair> _ropePair;
    engine::Handle<engine::RopeActor> rope;
    engine::Handle<engine::RopeCollider> att1;
    engine::Handle<engine::RopeCollider> att2;
    engine::Handle<engine::RopeCursor> cursor;
    engine::Handle<engine::GameObject> t1;
    engine::Handle<engine::GameObject> t2;
};

}  // namespace game
