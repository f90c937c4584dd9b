#pragma once
// One rope shot by the archer. The game never touches the rope's particles: it flies the two
// end colliders to the points the shots hit, hangs each end on the object hit, and shortens
// the rope with the length cursor so that it pulls the two objects together. Its RopePair
// then judges what was joined.
#include <functional>

#include "physics/raycast_hit.h"
#include "rope/rope_actor.h"
#include "rope/rope_collider.h"
#include "rope/rope_cursor.h"
#include "loop/routine.h"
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

  private:
    engine::Handle<RopePair> _ropePair;
    engine::Handle<engine::RopeActor> rope;
    engine::Handle<engine::RopeCollider> att1;
    engine::Handle<engine::RopeCollider> att2;
    engine::Handle<engine::RopeCursor> cursor;
    engine::Handle<engine::GameObject> t1;
    engine::Handle<engine::GameObject> t2;
};

}  // namespace game
