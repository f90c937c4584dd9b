// The archer's life: set-up, the entry flight, the walk, progress and time, death, the rope
// flight over lava and the hand-over to the flight finale.
#include <cmath>
#include <string_view>

#include "device/social_sdk.h"
#include "game/aim/character_aim.h"
#include "game/aim/character_fly.h"
#include "game/aim/rope.h"
#include "game/level/finish_group.h"
#include "loop/routine_host.h"
#include "loop/time.h"
#include "physics/collider.h"
#include "physics/collision.h"
#include "scene/game_object.h"
#include "scene/world.h"
#include "sdk/math_helpers.h"
#include "tween/node_tweens.h"
#include "tween/tween.h"

namespace game {
namespace {

// The shooting code keeps its own constant of the same value and uses it when aim mode turns on or
// off. Change both together, or the aim point would jump in depth at the next Update.
constexpr float kAimAhead = 6.0f;

// Depth first under `root`, the root itself excluded.
engine::GameObject* FindByName(const engine::Node& root, std::string_view name) {
    for (const engine::Node* child : root.Children()) {
        // A child is tested before its own subtree, but a match deep under an earlier sibling
        // still wins over a later sibling. With duplicate names the order of the children
        // therefore decides.
        if (child->Owner().IsAlive() && child->Owner().Name() == name) return &child->Owner();
        if (engine::GameObject* found = FindByName(*child, name)) return found;
    }
    return nullptr;
}

// A reference that is already set is kept. When the name is not found the field stays unset, so
// users of these fields check for null.
void FillByName(engine::Handle<engine::GameObject>& field, const engine::Node& root,
                std::string_view name) {
    if (!field.IsSet())
        if (engine::GameObject* found = FindByName(root, name)) field = found;
}

}  // namespace

void CharacterAim::FindBuiltParts() {
    // The archer's look builds its bones, bow, arrow and wings at wake, so a scene file
    // cannot name them; they are found by the names the look gives them.
    const engine::Node& root = GetNode();
    FillByName(_bow, root, "Bow");
    FillByName(_arrow, root, "Arrow");
    FillByName(_leftWing, root, "wing.L");
    FillByName(_rightWing, root, "wing.R");
    if (!_animator.IsSet())
        if (engine::Animator* own = GetComponent<engine::Animator>()) _animator = own;
    if (!_rigidbody.IsSet())
        if (engine::RigidBody* own = GetComponent<engine::RigidBody>()) _rigidbody = own;
}

void CharacterAim::Start() {
    if (!engine::SocialSdk::IsInitialized()) engine::SocialSdk::Initialize();
    engine::Time::SetTargetFrameRate(60);
    // Must run before the reads below: the chest comes from the animator, and the nocked pose from
    // the arrow, that this call may have to find.
    FindBuiltParts();
    if (engine::Animator* animator = _animator.Get()) _chest = animator->Chest();
    // Recorded while the arrow still sits on the bow. ReleaseStep detaches the arrow it shoots and
    // gives the fresh copy this parent, position and rotation.
    if (engine::GameObject* arrow = _arrow.Get()) {
        _arrowStartPos = arrow->GetNode().LocalPosition();
        _arrowRotation = arrow->GetNode().LocalRotation();
        if (engine::Node* parent = arrow->GetNode().Parent()) ArrowParent = &parent->Owner();
    }
    // The x and y that the aim point glides back to when aim mode ends.
    if (engine::Node* aimPoint = AimPoint()) _defaultAim = aimPoint->Position();
    // Aim camera, marker and bow show exactly while aiming.
    SetAimObjectsActive(isAiming);
    engine::StartRoutine(*this, InitAnimation(), "InitAnimation");
    // The clock starts with the entry flight, so the level time includes its three seconds. It
    // runs on unscaled time, so a changed time scale does not bend it.
    _watchStart = engine::Time::UnscaledTime();
    _watchStopped = -1.0;
}

// The waits add up to 0.5 + 1.5 + 1.0 = 3 seconds and are matched to the tweens by hand, since
// nothing here waits for a tween to finish. The rise lasts 2 seconds, the first two waits
// together; the wings beat 15 times 0.1 = 1.5 seconds, the second wait. Change a duration and its
// wait together.
engine::Routine CharacterAim::InitAnimation() {
    engine::Node& node = GetNode();
    engine::Tween::MoveY(node, 1.0f, 2.0f).SetEase(engine::Ease::OutBack);
    co_await engine::WaitSeconds(0.5f);
    // Fifteen wing beats; an odd count ends with the wings spread.
    if (engine::GameObject* wing = _leftWing.Get())
        engine::Tween::RotateBy(wing->GetNode(), {0.0f, 0.0f, -80.0f}, 0.1f)
            .SetLoops(15, engine::LoopType::Yoyo);
    if (engine::GameObject* wing = _rightWing.Get())
        engine::Tween::RotateBy(wing->GetNode(), {0.0f, 0.0f, 80.0f}, 0.1f)
            .SetLoops(15, engine::LoopType::Yoyo);
    co_await engine::WaitSeconds(1.5f);
    if (engine::GameObject* cinematic = _cinematicCamera.Get()) cinematic->SetActive(false);
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("land");
    engine::Tween::MoveY(node, -0.3f, 1.0f).SetEase(engine::Ease::OutQuart);
    co_await engine::WaitSeconds(1.0f);
    // Opens the gate for Update, FixedUpdate and the pointer steps, which do nothing before this.
    // The distance is taken only now, from the landed position, because GetProgress uses it as its
    // full length.
    _isSpawned = true;
    if (engine::GameObject* finish = finishPoint.Get())
        distance = glm::length(node.Position() - finish->GetNode().Position());
}

void CharacterAim::Update() {
    if (!_isSpawned) return;
    if (engine::Node* aimPoint = AimPoint()) {
        glm::vec3 p = aimPoint->Position();
        // Only the depth is rewritten; x and y stay where the drag or a tween left them.
        p.z = GetNode().Position().z + kAimAhead;
        aimPoint->SetPosition(p);
    }
}

void CharacterAim::FixedUpdate() {
    if (!_isSpawned) return;
    engine::RigidBody* body = _rigidbody.Get();
    if (!body) return;
    const float speed = isAiming ? kAimWalkSpeed : kWalkSpeed;
    body->MovePosition(GetNode().Position() +
                       glm::vec3(0.0f, 0.0f, 1.0f) * speed * engine::Time::DeltaTime());
}

float CharacterAim::GetProgress() const {
    // Before the archer has landed there is no way to the finish to measure against.
    const engine::GameObject* finish = finishPoint.Get();
    // Also covers a missing finish point, where distance stays 0 and the rescale below would have
    // an empty range.
    if (!finish || !(distance > 0.0f)) return 0.0f;
    const float d = glm::length(GetNode().Position() - finish->GetNode().Position());
    // The output range is reversed, so less way left means more progress: with 10 of 40 units left
    // the result is 0.75.
    return LumetraSDK::MathHelpers::RescaleValue(d, 0.0f, distance, 1.0f, 0.0f);
}

int CharacterAim::GetTime() {
    // A negative value marks a running clock. The first call freezes the elapsed time, and later
    // calls answer from that same value.
    if (_watchStopped < 0.0) _watchStopped = engine::Time::UnscaledTime() - _watchStart;
    const long long seconds = static_cast<long long>(std::floor(_watchStopped));
    // Whole minutes are dropped: 125.7 seconds become 125, then 5.
    return static_cast<int>(seconds % 60);
}

void CharacterAim::InvokeDeath() {
    // Touching another gate must not open the panel or push the archer back again.
    if (_isDead) return;
    _isDead = true;
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("fall");
    if (FinishGroup* panel = _finishGroup.Get()) panel->Show(false, 0);
    // Ends the walk and the pointer steps. Without it FixedUpdate would keep moving the body
    // forward against the tween below, which throws the archer 2 units back.
    _isSpawned = false;
    engine::Node& node = GetNode();
    engine::Tween::MoveZ(node, node.Position().z - 2.0f, 0.3f);
}

void CharacterAim::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider && collision.collider->IsAlive() &&
        collision.collider->GetGameObject().CompareTag("gate"))
        InvokeDeath();
}

void CharacterAim::RemoveCurrentRope() {
    // Makes the next release count as a first shot, which builds a new rope, instead of a second
    // shot looking for a rope that is gone.
    launchNumber = 0;
    if (Rope* rope = _currentRope.Get()) engine::Destroy(&rope->GetGameObject());
    _currentRope = {};
}

void CharacterAim::ActivateRopeFly() {
    engine::StartRoutine(*this, ActivateRopeFlyCr(), "ActivateRopeFlyCr");
}

engine::Routine CharacterAim::ActivateRopeFlyCr() {
    if (engine::GameObject* lava = _lavaCamera.Get()) lava->SetActive(true);
    // The forced mode skips the 1.5 second cooling wait, so aim mode does not linger into the
    // flight.
    engine::StartRoutine(*this, EnableAimCr(false, true), "EnableAimCr");
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("ropeFly");
    // Suspends the walk, the aim point and the pointer steps for the two seconds that the rope
    // carries the archer.
    _isSpawned = false;
    co_await engine::WaitSeconds(2.0f);
    RemoveCurrentRope();
    if (engine::GameObject* lava = _lavaCamera.Get()) lava->SetActive(false);
    _isSpawned = true;
}

void CharacterAim::ActivateFly() {
    // A rope still waiting for its second end hangs at the archer and would drag it back
    // out of its flight.
    if (launchNumber == 1) RemoveCurrentRope();
    CharacterFly* fly = _characterFly.Get();
    if (fly) fly->SetEnabled(true);
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("fly");
    if (fly) fly->Init();
    // PollPointer does nothing for a disabled behaviour, so presses now count as wing taps in
    // CharacterFly instead of shots.
    SetEnabled(false);
}

}  // namespace game
