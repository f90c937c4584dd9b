/*
 * Flies each end of a rope to the point its shot hit, parents it to the body there and shortens
 * the rope with a tween. A shot runs from AttachRopeFirst or AttachRopeSecond through a Move tween
 * to OnFirstArrived or OnSecondArrived, which tell the RopePair what was hit. The pull after the
 * second end finishes by calling the pair's InitTargets, so the judgement comes after the second
 * target is known. Callbacks hold handles and look their objects up again, since the rope or an
 * end may be gone by the time they run.
 */
#include "game/aim/rope.h"

#include <algorithm>

#include "audio/audio_controller.h"
#include "base/log.h"
#include "game/aim/rope_pair.h"
#include "game/objects/animation_to_ragdoll.h"
#include "game/objects/prop.h"
#include "loop/routine_host.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "tween/node_tweens.h"
#include "tween/tween.h"

namespace game {

const engine::TypeInfo& Rope::StaticType() {
    return engine::DefineType<Rope>("Rope", [](engine::FieldTable<Rope>& t) {
        t.Field("_ropePair", &Rope::_ropePair);
        t.Field("rope", &Rope::rope);
        t.Field("att1", &Rope::att1);
        t.Field("att2", &Rope::att2);
        t.Field("cursor", &Rope::cursor);
    });
}

RopePair* Rope::Pair() const {
    return _ropePair.Get();
}

void Rope::OnEnable() {
    // The first end waits at the rope's parent (the archer) until it is shot.
    engine::RopeCollider* first = att1.Get();
    if (!first) return;
    first->GetNode().SetParent(GetNode().Parent(), true);
}

void Rope::AttachRopeFirst(engine::RopeCollider* startPos, const engine::RaycastHit& endPos) {
    if (!startPos) {
        engine::Log::Error("Rope: AttachRopeFirst without an end collider");
        return;
    }
    engine::StartRoutine(*this, AttachRopeFirstCr(startPos, endPos), "AttachRopeFirstCr");
}

// The arguments are taken by value because the body goes on after the caller has returned, when
// references to its locals would dangle.
engine::Routine Rope::AttachRopeFirstCr(engine::Handle<engine::RopeCollider> startPos,
                                        engine::RaycastHit endPos) {
    co_await engine::NextFrame();
    // Resolved only after the wait, as the end may have been destroyed during that frame.
    engine::RopeCollider* start = startPos.Get();
    if (!start) co_return;
    t1 = endPos.GetGameObject();
    engine::Node& node = start->GetNode();
    if (engine::RopeCursor* c = cursor.Get()) {
        c->SetSourcePosition(1.0f);
        // Measured before the flight starts, while the end is still at its starting place. A shot
        // of 10 units gives a length of 2.5; one of 2 units counts as 4 and gives 1, and one of 40
        // counts as 25 and gives 6.25.
        const float d = glm::length(endPos.point - node.Position());
        c->ChangeLength(std::clamp(d, kNearShot, kFarShot) * kLengthPerUnit);
    }
    const engine::Handle<Rope> self(this);
    // Being speed based, the flight takes longer the farther the hit point is.
    engine::Tween::Move(node, endPos.point, kEndSpeed)
        .SetSpeedBased()
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([self, startPos, endPos] {
            if (Rope* rope = self.Get()) rope->OnFirstArrived(startPos, endPos);
        });
}

void Rope::OnFirstArrived(engine::Handle<engine::RopeCollider> startPos,
                          const engine::RaycastHit& endPos) {
    // FirstObjectAttached is raised inside this call, so its listeners run before the end is
    // parented to the body.
    if (RopePair* pair = Pair()) pair->SetFirstTarget(t1.Get());
    if (!IsAlive()) return;  // an attach handler may have removed the rope
    engine::RopeCollider* start = startPos.Get();
    if (!start) return;
    engine::Node& node = start->GetNode();
    engine::GameObject* hit = endPos.GetGameObject();
    engine::Node* body = endPos.BodyNode();
    if (AnimationToRagdoll* ragdoll =
            hit ? hit->GetComponentInParent<AnimationToRagdoll>() : nullptr) {
        ragdoll->DisableAnim();
        PinTo(node, body);
        // Moves the end from the hit point to the origin of the body's node. Without a body the
        // end hangs on the world root, where a local zero would throw it to the world's origin.
        if (body) node.SetLocalPosition(glm::vec3(0.0f));
    } else {
        PinTo(node, body);
        // The Prop must sit on the hit object itself, while the ragdoll above is also looked for
        // among its ancestors.
        if (Prop* prop = hit ? hit->GetComponent<Prop>() : nullptr) prop->EnableColliders();
    }
    ChangeRopeLengthToMin(kPinnedLength, kPinnedSeconds);
}

void Rope::AttachRopeSecond(engine::RopeCollider* startPos, const engine::RaycastHit& endPos) {
    if (!startPos) {
        engine::Log::Error("Rope: AttachRopeSecond without an end collider");
        return;
    }
    engine::Node& node = startPos->GetNode();
    // Detached with its world pose kept, so the flight starts where the end is and its old parent
    // no longer carries it along.
    node.SetParent(nullptr, true);
    t2 = endPos.GetGameObject();
    const engine::Handle<Rope> self(this);
    const engine::Handle<engine::RopeCollider> start(startPos);
    engine::Tween::Move(node, endPos.point, kEndSpeed)
        .SetSpeedBased()
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([self, start, endPos] {
            if (Rope* rope = self.Get()) rope->OnSecondArrived(start, endPos);
        });
}

void Rope::OnSecondArrived(engine::Handle<engine::RopeCollider> startPos,
                           const engine::RaycastHit& endPos) {
    Korvane::Audio::AudioController::PlaySound("Rubber", Korvane::Audio::StreamGroup::FX, 1.0f,
                                               false);
    engine::RopeCollider* start = startPos.Get();
    engine::Node* body = endPos.BodyNode();
    if (start) PinTo(start->GetNode(), body);
    if (RopePair* pair = Pair()) pair->SetSecondTarget(t2.Get());
    // Listeners of SecondObjectAttached have just run and may have removed the rope, so no pull is
    // started on a dead one.
    if (IsAlive()) {
        const engine::Handle<RopePair> pair(_ropePair);
        // InitTargets waits for the end of this pull, one second later, when the rest length is
        // down to 0.5. The handle covers a pair destroyed in the meantime.
        ChangeRopeLengthToMin(kJoinedLength, kJoinedSeconds, [pair] {
            if (RopePair* p = pair.Get()) p->InitTargets();
        });
    }
    // This part does not depend on the rope being alive: the object hit still becomes a ragdoll or
    // gets its colliders.
    engine::GameObject* hit = endPos.GetGameObject();
    if (AnimationToRagdoll* ragdoll =
            hit ? hit->GetComponentInParent<AnimationToRagdoll>() : nullptr) {
        if (start && body) start->GetNode().SetLocalPosition(glm::vec3(0.0f));
        ragdoll->DisableAnim();
    } else if (Prop* prop = hit ? hit->GetComponent<Prop>() : nullptr) {
        prop->EnableColliders();
    }
}

void Rope::PinTo(engine::Node& end, engine::Node* body) {
    // An end whose object is gone (or a shot that met nothing) hangs where it stopped.
    end.SetParent(body, true);
}

engine::TweenHandle Rope::ChangeRopeLengthToMin(float value, float time,
                                                std::function<void()> OnComplete) {
    const engine::RopeActor* actor = rope.Get();
    // Without an actor the tween starts at its final value, so the length does not sweep but the
    // completion callback is still set up.
    const float from = actor ? actor->RestLength() : value;
    const engine::Handle<engine::RopeCursor> lengthCursor(cursor);
    engine::TweenHandle tween =
        engine::Tween::Number(from, value, time, [lengthCursor](float length) {
            if (engine::RopeCursor* c = lengthCursor.Get()) c->ChangeLength(length);
        }).SetTarget(GetGameObject());
    // An empty std::function throws when called, so it is not registered.
    if (OnComplete) tween.OnComplete(std::move(OnComplete));
    return tween;
}

}  // namespace game
