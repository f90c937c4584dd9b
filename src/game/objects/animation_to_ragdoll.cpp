/*
 * Takes a character from its choice of mood to its end as a ragdoll. Start settles the mood, makes
 * the bodies kinematic, gives them rope colliders and starts the emoji loop; Update then moves the
 * character only while _mood is sad. DisableAnim ends the walk and hands the limbs to physics, and
 * ResetVelocity brings them to rest. These steps work on the bodies listed in _rigidbodies, and
 * Start does not fill that list, so it has to be filled beforehand.
 */
#include "game/objects/animation_to_ragdoll.h"

#include <string>

#include "base/log.h"
#include "base/random.h"
#include "game/aim/character_aim.h"
#include "loop/routine_host.h"
#include "loop/time.h"
#include "physics/collider.h"
#include "physics/collision.h"
#include "rope/rope_collider.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "tween/node_tweens.h"

namespace game {
namespace {

constexpr float kSadChance = 0.1f;
constexpr float kSadWalkSpeed = 1.0f;  // units per second
constexpr float kEmojiMinSeconds = 5.0f;
constexpr float kEmojiMaxSeconds = 15.0f;
constexpr float kCalmDelaySeconds = 1.0f;
constexpr int kRopeColliderPhase = 1;
// PlayEmoji starts the routine and DisableAnim stops it by this name, so both must use the same
// one.
constexpr const char* kEmojiRoutine = "PlayEmoji";

void SetDanceTrigger(engine::Animator* animator) {
    // The draw happens even without an animator, so that every character takes the same
    // numbers from the shared generator.
    const int k = engine::Random::Range(1, 7);
    if (animator) animator->SetTrigger("dance" + std::to_string(k));
}

}  // namespace

// The animator is not a field; Start looks it up on the object itself.
const engine::TypeInfo& AnimationToRagdoll::StaticType() {
    return engine::DefineType<AnimationToRagdoll>(
        "AnimationToRagdoll", [](engine::FieldTable<AnimationToRagdoll>& t) {
            t.Field("_rigidbodies", &AnimationToRagdoll::_rigidbodies);
            t.Field("_happy", &AnimationToRagdoll::_happy);
            t.Field("_angry", &AnimationToRagdoll::_angry);
            t.Field("_rain", &AnimationToRagdoll::_rain);
            t.Field("_manualMood", &AnimationToRagdoll::_manualMood);
            t.Field("_mood", &AnimationToRagdoll::_mood);
        });
}

// Update looks at _mood alone, so a caller that wants the walk must also set _mood to sad, as
// Start does. The happy branch undoes nothing that the sad one switched on.
void AnimationToRagdoll::SetMood(Mood mood) {
    switch (mood) {
        case Mood::happy:
            SetDanceTrigger(_animator.Get());
            break;
        case Mood::sad: {
            // Generated sad characters walk down the middle of the path, toward the archer.
            if (!_manualMood) engine::Tween::MoveX(GetNode(), 0.0f, 0.0f);
            if (auto* animator = _animator.Get()) animator->SetTrigger("sadWalking");
            if (auto* rain = _rain.Get()) rain->Play();
            GetGameObject().SetTag("enemy");
            GetGameObject().SetLayer(kSadLayer);
            if (auto* box = RootCollider()) box->SetEnabled(true);
            break;
        }
        default:
            break;
    }
}

// Both sides flip together: kinematic bodies follow the animation, while free bodies need the
// animator off, or it would keep pulling the limbs back into its pose.
void AnimationToRagdoll::ToggleRagdoll(bool bisAnimating) {
    for (const auto& handle : _rigidbodies)
        if (auto* body = handle.Get()) body->SetKinematic(bisAnimating);
    if (auto* animator = _animator.Get()) animator->SetEnabled(bisAnimating);
}

void AnimationToRagdoll::DisableAnim() {
    // Ends the walk, since Update returns for any mood but sad.
    _mood = Mood::happy;
    if (auto* box = RootCollider()) box->SetEnabled(false);
    GetGameObject().SetTag("Untagged");
    engine::StopRoutine(*this, kEmojiRoutine);
    if (auto* rain = _rain.Get()) rain->GetGameObject().SetActive(false);
    ToggleRagdoll(false);
}

void AnimationToRagdoll::ResetVelocity() {
    engine::StartRoutine(*this, ResetVelocityCr(), "ResetVelocityCr");
}

engine::Routine AnimationToRagdoll::ResetVelocityCr() {
    for (const auto& handle : _rigidbodies)
        if (auto* body = handle.Get()) body->GetGameObject().SetLayer(kCalmedLayer);
    co_await engine::WaitSeconds(kCalmDelaySeconds);
    // The handles are resolved afresh, as a body may have gone or the list been replaced during
    // the wait. Setting the layer again covers bodies that were not in the list before it.
    for (const auto& handle : _rigidbodies) {
        auto* body = handle.Get();
        if (!body) continue;
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->GetGameObject().SetLayer(kCalmedLayer);
    }
}

void AnimationToRagdoll::AssignAllRigidbodies() {
    std::vector<engine::RigidBody*> bodies;
    GetGameObject().GetComponentsInChildren(bodies, true);
    _rigidbodies.assign(bodies.begin(), bodies.end());
}

void AnimationToRagdoll::AddBoiCollidersAndRigitbodies() {
    for (const auto& handle : _rigidbodies) {
        auto* body = handle.Get();
        if (!body) continue;
        engine::GameObject& limb = body->GetGameObject();
        // A clone of a live character brings its limbs' rope colliders along.
        auto* collider = limb.GetComponent<engine::RopeCollider>();
        if (!collider) collider = limb.AddComponent<engine::RopeCollider>();
        if (collider) collider->SetPhase(kRopeColliderPhase);
    }
}

void AnimationToRagdoll::PlayEmoji() {
    engine::StartRoutine(*this, PlayEmojiCr(), kEmojiRoutine);
}

engine::Routine AnimationToRagdoll::PlayEmojiCr() {
    co_await engine::WaitSeconds(engine::Random::Range(kEmojiMinSeconds, kEmojiMaxSeconds));
    // The mood is read after the wait of 5 to 15 s, so a change in between decides which emoji
    // plays.
    auto* emoji = _mood == Mood::happy ? _happy.Get() : _angry.Get();
    if (emoji) emoji->Play();
    // Starts the next round under the same name, which makes a loop that DisableAnim can end with
    // one StopRoutine.
    PlayEmoji();
}

// The rain has to be set before Start, because SetMood plays it once, at that moment; the other
// two are looked up again for each emoji.
void AnimationToRagdoll::SetEffects(engine::ParticleEffect* happy, engine::ParticleEffect* angry,
                                    engine::ParticleEffect* rain) {
    _happy = happy;
    _angry = angry;
    _rain = rain;
}

engine::BoxCollider* AnimationToRagdoll::RootCollider() const {
    return GetComponent<engine::BoxCollider>();
}

void AnimationToRagdoll::Start() {
    _animator = GetComponent<engine::Animator>();
    // A manual mood is applied as authored and takes no mood draw; otherwise a draw below
    // kSadChance makes the character sad.
    if (_manualMood) {
        SetMood(_mood);
    } else if (engine::Random::Value() < kSadChance) {
        _mood = Mood::sad;
        SetMood(Mood::sad);
    } else {
        // A drawn happy mood is the mood: an authored sad one must not keep the dancer walking.
        _mood = Mood::happy;
        SetMood(Mood::happy);
        // This is a second dance draw, after the one in SetMood. A character drawn happy thus
        // takes two dance numbers and a manual happy one takes one; removing the call would shift
        // the numbers that later users of the shared generator get.
        SetDanceTrigger(_animator.Get());
    }
    ToggleRagdoll(true);
    AddBoiCollidersAndRigitbodies();
    PlayEmoji();
}

void AnimationToRagdoll::Update() {
    // The sad walk covers kSadWalkSpeed times the frame time, so a frame of 0.02 s gives 0.02
    // units whatever the frame rate.
    if (_mood != Mood::sad) return;
    engine::Node& node = GetNode();
    node.Translate(node.Forward() * (kSadWalkSpeed * engine::Time::DeltaTime()));
}

// Anything without a CharacterAim is ignored. The mood is not tested here; SetMood and DisableAnim
// switch the root box on and off instead.
void AnimationToRagdoll::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other) return;
    auto* aim = other->GetComponent<CharacterAim>();
    // The player's collider may sit on a child of the object that carries its body.
    if (!aim && collision.rigidBody)
        aim = collision.rigidBody->GetGameObject().GetComponent<CharacterAim>();
    if (!aim) return;
    aim->InvokeDeath();
    // With the box off, the root stops reporting contacts through it, so the same touch does not
    // invoke the death again.
    if (auto* box = RootCollider()) box->SetEnabled(false);
}

}  // namespace game
