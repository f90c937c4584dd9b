#pragma once
// A lava pool across the road. When the archer walks into the trigger volume before its
// edge, a rope anchor pops up out of the lava with a bobbing hint; a rope whose first end
// is pinned to that anchor while the archer is still there carries the archer across along
// the pool's path. During the first second the pool clears away men, props and pop-up
// targets that a generated level dropped into it. An archer who walks in without swinging
// meets the pool's collider tagged "gate" and dies.
#include <glm/vec3.hpp>

#include <vector>

#include "physics/collider.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace game {

class CharacterAim;

class Lava final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    bool IsManual() const { return _isManual; }
    /// The clearing phase, the first second after start, is over.
    bool IsInited() const { return _isInited; }
    /// The archer has reached the edge: the anchor and the hint are shown.
    bool IsArmed() const { return _characterAim.IsSet(); }
    /// The archer has swung across (once per pool).
    bool RopeAttachedToTarget() const { return _ropeAttachedToTarget; }
    /// The anchor to pin, or null when not authored.
    engine::GameObject* Anchor() const { return _target.Get(); }

    /// Presence of the pool in the seconds it decides to stay or go.
    static constexpr float kPresenceChance = 0.75f;
    /// Length of the clearing phase, seconds of real time.
    static constexpr float kClearingSeconds = 1.0f;
    /// Length of the swing across, seconds.
    static constexpr float kSwingSeconds = 2.0f;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

  private:
    void Swing(CharacterAim& player);

    engine::Handle<engine::GameObject> _target;
    std::vector<engine::Handle<engine::GameObject>> _path;
    engine::Handle<engine::GameObject> _text;
    engine::Handle<engine::Collider> _initCollier;
    bool _isManual = false;
    glm::vec3 _targetDefaultScale{1.0f};
    engine::Handle<CharacterAim> _characterAim;
    bool _ropeAttachedToTarget = false;
    bool _isInited = false;
};

}  // namespace game
