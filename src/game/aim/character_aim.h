#pragma once
// The player: a winged archer that walks forward by itself while the player aims and shoots
// rope arrows with one pointer. This behaviour covers both halves of it: aiming and shooting
// (character_aim_shoot.cpp) and its life (set-up, entry flight, walk, death, rope flight
// over lava, hand-over to the flight finale; character_aim_life.cpp).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "anim/animator.h"
#include "camera/camera.h"
#include "loop/routine.h"
#include "physics/pointer_router.h"
#include "physics/raycast_hit.h"
#include "physics/rigid_body.h"
#include "rope/rope_collider.h"
#include "scene/component.h"

namespace engine {
class FrameLoop;
}
#include "scene/object.h"
#include "scene/resources.h"
#include "scene/type_registry.h"

namespace game {

class CharacterFly;
class FinishGroup;
class Rope;

class CharacterAim final : public engine::Behaviour, public engine::PointerTarget {
  public:
    static const engine::TypeInfo& StaticType();

    // --- aiming and shooting ---------------------------------------------------------
    /// The rope of the latest first shot; null before the first shot and after
    /// RemoveCurrentRope.
    Rope* CurrentRope() const;
    /// Starts the aim-mode routine with (enableAim, false).
    void EnableAim(bool enableAim);
    engine::Routine EnableAimCr(bool enableAim, bool _forceMode = false);
    /// The pointer is over an on-screen control on the user-interface layer.
    bool IsPointerOverUIObject() const;
    /// The per-frame pointer poll, run after all per-frame updates while spawned.
    void PollPointer();
    /// The press, drag and release steps of the poll.
    void PressStep();
    void DragStep();
    void ReleaseStep();

    bool IsAiming() const { return isAiming; }
    bool MouseDown() const { return mouseDown; }
    int LaunchNumber() const { return launchNumber; }
    /// The aim point, 6 units ahead of the archer.
    engine::Node* AimPoint() const;
    const engine::RaycastHit& HookAttachment() const { return hookAttachment; }
    /// Whether any aim cast of the level has hit yet.
    bool HasHookAttachment() const { return _hasHit; }
    /// The aim marker object (active while aim mode is on), or null.
    engine::GameObject* AimMarker() const { return _aim.Get(); }
    const glm::vec3& ArrowDestination() const { return _arrowDestination; }

    // --- life cycle --------------------------------------------------------------------
    /// Progress of the level from 0 (the landing spot or farther) to 1 (the finish).
    float GetProgress() const;
    /// Seconds part (0..59) of the level time so far; stops the level clock.
    int GetTime();
    /// The archer dies (once): the lost panel opens and control ends.
    void InvokeDeath();
    /// Destroys the current rope; the next shot starts a new one.
    void RemoveCurrentRope();
    /// Starts the rope flight over lava (routine ActivateRopeFlyCr).
    void ActivateRopeFly();
    engine::Routine ActivateRopeFlyCr();
    /// Hands the archer over to the flight finale.
    void ActivateFly();
    engine::Routine InitAnimation();

    bool IsSpawned() const { return _isSpawned; }
    bool IsDead() const { return _isDead; }
    /// Distance from the landing spot to the finish point (0 until the archer has landed).
    float Distance() const { return distance; }
    /// Walking speed in units per second.
    static constexpr float kWalkSpeed = 5.0f;
    static constexpr float kAimWalkSpeed = 2.0f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    /// A press that begins on the player's own collider runs the same steps as the poll.
    void OnPointerDown() override;
    void OnPointerDrag() override;
    void OnPointerUp() override;

    /// How far along the sight line a shot flies when no aim cast of the level has hit yet,
    /// in units.
    static constexpr float kNoHitShotDistance = 20.0f;

  private:
    // Turns the chest toward the aim point, then by _offset.
    void AimChest();
    // Where the shot goes: the last cast hit, or a point along the sight line.
    engine::RaycastHit ShotHit() const;
    // Fills the references the archer's look builds at wake and the scene cannot name.
    void FindBuiltParts();
    void SetAimObjectsActive(bool active);

    // Aiming and shooting.
    engine::Handle<engine::GameObject> _targetRaycastPoint;
    glm::vec3 _offset{0.0f};
    engine::Handle<engine::Animator> _animator;
    std::uint32_t _layerMask = 0xffffffffu;
    engine::Handle<engine::Camera> _camera;
    engine::Handle<engine::GameObject> _aimCamera;
    engine::Handle<engine::GameObject> _aim;
    engine::Handle<engine::GameObject> _arrow;
    engine::Handle<engine::GameObject> _bow;
    glm::vec3 _defaultAim{0.0f};
    engine::TemplateRef _ropeTemplate;
    engine::Handle<Rope> _currentRope;
    engine::Handle<engine::RopeCollider> _attachment;
    engine::Handle<engine::GameObject> _chest;
    bool mouseDown = false;
    bool isAiming = false;
    glm::vec3 screenPoint{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec3 _arrowDestination{0.0f};
    glm::vec3 _arrowStartPos{0.0f};
    glm::quat _arrowRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Handle<engine::GameObject> ArrowParent;
    engine::RaycastHit hookAttachment;
    bool _hasHit = false;
    int launchNumber = 0;
    // Life cycle.
    engine::Handle<engine::RigidBody> _rigidbody;
    engine::Handle<engine::GameObject> _lavaCamera;
    engine::Handle<engine::GameObject> _leftWing;
    engine::Handle<engine::GameObject> _rightWing;
    engine::Handle<engine::GameObject> _cinematicCamera;
    engine::Handle<FinishGroup> _finishGroup;
    engine::Handle<CharacterFly> _characterFly;
    engine::Handle<engine::GameObject> finishPoint;
    bool _isSpawned = false;
    bool _isDead = false;
    double _watchStart = 0.0;   // real seconds when the level clock started
    double _watchStopped = -1;  // elapsed real seconds once stopped; negative while running
    float distance = 0.0f;
    int _pollSystem = 0;
    engine::FrameLoop* _pollLoop = nullptr;  // the loop that runs the poll
};

}  // namespace game
