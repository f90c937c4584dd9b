/*
 * Runs a lava pool from its clearing phase to the swing across it. Start hides the anchor and
 * starts the clearing timer; until that fires, OnTriggerEnter destroys unwanted targets that touch
 * the volume. When the player enters, the same method shows the anchor and stores the player's aim
 * component, which OnTriggerStay then polls for a rope pinned to a lava anchor. Swing takes over
 * from there and sets the flag that ends the polling.
 */
#include "game/objects/lava.h"

#include <array>
#include <vector>

#include "audio/audio_controller.h"
#include "base/log.h"
#include "base/random.h"
#include "game/aim/character_aim.h"
#include "game/aim/rope.h"
#include "game/aim/rope_pair.h"
#include "game/objects/target.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/world.h"
#include "tween/node_tweens.h"
#include "tween/tween.h"

namespace game {
namespace {

constexpr float kPopSeconds = 0.5f;
constexpr float kHintBobY = 3.0f;  // local y the hint bobs to and back
constexpr float kHintBobSeconds = 1.0f;
constexpr float kAnchorRise = 5.0f;  // units the anchor goes up as the rope takes hold
constexpr float kAnchorRiseSeconds = 0.5f;
constexpr int kPathResolution = 10;

// What the clearing phase takes away: men, props and pop-up targets. Women stay.
bool IsCleared(Gender g) {
    return g == Gender::man || g == Gender::none || g == Gender::bonus;
}

// A hidden anchor must not catch arrows: shrunk to nothing, its collider would still take
// up the physics' smallest size.
void SetCollidersEnabled(engine::GameObject& o, bool enabled) {
    std::vector<engine::Collider*> colliders;
    o.GetComponentsInChildren(colliders, true);
    for (engine::Collider* c : colliders) c->SetEnabled(enabled);
}

}  // namespace

const engine::TypeInfo& Lava::StaticType() {
    return engine::DefineType<Lava>("Lava", [](engine::FieldTable<Lava>& t) {
        t.Field("_target", &Lava::_target);
        t.Field("_path", &Lava::_path);
        t.Field("_text", &Lava::_text);
        t.Field("_initCollier", &Lava::_initCollier);
        t.Field("_isManual", &Lava::_isManual);
    });
}

void Lava::Start() {
    // A draw above 0.75 switches the pool off, so about one in four goes; manual pools skip the
    // draw.
    if (!_isManual && engine::Random::Value() > kPresenceChance) GetGameObject().SetActive(false);
    if (engine::GameObject* anchor = _target.Get()) {
        // The authored scale has to be read before it is zeroed, as OnTriggerEnter grows the
        // anchor back to it.
        _targetDefaultScale = anchor->GetNode().LocalScale();
        anchor->GetNode().SetLocalScale(glm::vec3(0.0f));
        SetCollidersEnabled(*anchor, false);
    } else {
        engine::Log::Error("Lava: no anchor to pop up", GetGameObject().Path());
    }
    // This only reports the problem. Swing tests the points again and leaves out the path movement
    // when one is missing.
    if (_path.size() < 2 || !_path[0].IsAlive() || !_path[1].IsAlive())
        engine::Log::Error("Lava: the swing needs two path points", GetGameObject().Path());
    // Tied to the pool, so that a reload within the first second reaches nothing destroyed.
    engine::Tween::Delay(kClearingSeconds,
                         [this] {
                             _isInited = true;
                             // This collider serves the clearing phase alone and goes off together
                             // with it.
                             if (engine::Collider* c = _initCollier.Get()) c->SetEnabled(false);
                         })
        .SetUnscaled()
        .SetTarget(GetGameObject());
}

void Lava::OnTriggerEnter(engine::Collider& other) {
    // Only the destroying depends on the phase: a player who enters during the first second still
    // arms the pool below.
    if (!_isInited) {
        // A character's colliders sit on its bones: its Target is on the root above them.
        if (Target* t = other.GetGameObject().GetComponentInParent<Target>();
            t && IsCleared(t->Gender()))
            engine::Destroy(&t->GetGameObject());
    }
    // The collider may belong to an object destroyed just above, so it is tested for life before
    // its tag is read.
    if (!other.IsAlive() || !other.CompareTag("Player")) return;
    if (engine::GameObject* anchor = _target.Get()) {
        SetCollidersEnabled(*anchor, true);
        engine::Tween::Scale(anchor->GetNode(), _targetDefaultScale, kPopSeconds)
            .SetEase(engine::Ease::OutElastic);
    }
    // Storing the handle is what arms the pool: OnTriggerStay returns early until it is set.
    _characterAim = other.GetGameObject().GetComponent<CharacterAim>();
    if (engine::GameObject* hint = _text.Get()) {
        engine::Tween::Scale(hint->GetNode(), 1.0f, kPopSeconds).SetEase(engine::Ease::OutElastic);
        // The bob has no end of its own (-1 loops), so Swing has to kill it.
        engine::Tween::LocalMoveY(hint->GetNode(), kHintBobY, kHintBobSeconds)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

// Polls because the pin usually comes after the player has entered. The collider passed in is
// ignored; whichever one is in the volume, the stored archer is examined.
void Lava::OnTriggerStay(engine::Collider&) {
    if (_ropeAttachedToTarget) return;
    CharacterAim* player = _characterAim.Get();
    if (!player) return;
    const Rope* rope = player->CurrentRope();
    const RopePair* pair = rope ? rope->Pair() : nullptr;
    // Only the pair's first target counts, so a rope with just its second end on the anchor starts
    // no swing.
    const Target* first = pair ? pair->FirstTarget() : nullptr;
    if (first && first->Gender() == Gender::targetLava) Swing(*player);
}

void Lava::Swing(CharacterAim& player) {
    if (engine::GameObject* anchor = _target.Get()) {
        engine::Node& n = anchor->GetNode();
        // The rise is relative to the present height: an anchor at local y = 2 goes to 7.
        engine::Tween::LocalMoveY(n, n.LocalPosition().y + kAnchorRise, kAnchorRiseSeconds);
    }
    // Set before the rest of the swing, so the next OnTriggerStay cannot start it again.
    _ropeAttachedToTarget = true;
    player.ActivateRopeFly();
    Korvane::Audio::AudioController::PlaySound("Swing", Korvane::Audio::StreamGroup::FX);
    if (_path.size() >= 2 && _path[0].IsAlive() && _path[1].IsAlive()) {
        // World positions are taken at this moment, in the order in which the points are authored:
        // the archer passes the first and ends at the second.
        const std::array<glm::vec3, 2> waypoints{_path[0].Get()->GetNode().Position(),
                                                 _path[1].Get()->GetNode().Position()};
        engine::Tween::Path(player.GetNode(), waypoints, kSwingSeconds, kPathResolution);
    }
    if (engine::GameObject* hint = _text.Get()) {
        // Stops the pop-up scaling as well as the bob, so no tween goes on moving a hidden hint.
        engine::Tween::KillAll(hint->GetNode());
        hint->SetActive(false);
    }
    engine::Log::Info("Lava: the archer swings across '" + GetGameObject().Path() + "'");
}

}  // namespace game
