// The bot's aiming: what it sees ahead, which target it chases, and how it steers the
// pointer until the aim cast meets that target.
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/bot.h"
#include "base/log.h"
#include "base/screen.h"
#include "camera/camera.h"
#include "game/aim/character_aim.h"
#include "game/objects/animation_to_ragdoll.h"
#include "game/objects/archer_target.h"
#include "game/objects/lava.h"
#include "game/objects/target.h"
#include "game/objects/trampline.h"
#include "loop/time.h"
#include "physics/collider.h"
#include "physics/raycast_hit.h"
#include "physics/rigid_body.h"
#include "scene/game_object.h"
#include "scene/world.h"

namespace heartstring {
namespace {

std::uint64_t IdOf(const engine::Object& o) {
    const engine::ObjectId id = o.Id();
    return (std::uint64_t{id.slot} << 32) | id.serial;
}

std::optional<bot::Kind> KindOf(game::Gender gender) {
    switch (gender) {
        case game::Gender::man:
        case game::Gender::woman:
            return bot::Kind::person;
        case game::Gender::key:
            return bot::Kind::key;
        case game::Gender::gate:
            return bot::Kind::gate;
        case game::Gender::targetLava:
            return bot::Kind::lavaAnchor;
        case game::Gender::bonus:
            return bot::Kind::bonus;
        default:
            return std::nullopt;
    }
}

// The aim window of the archer: the aim point stays inside it (world units, at z = player
// z + kAimAhead). A little inside the edges, so that a target on the edge is not chased.
constexpr float kAimAhead = 6.0f;
constexpr float kMinX = -3.4f, kMaxX = 3.4f, kMinY = -1.4f, kMaxY = 4.9f;
// Frames between searches of the whole world for targets.
constexpr long long kTargetScanFrames = 6;
// The id of the road's stand-in candidate; no object id has a zero serial.
constexpr std::uint64_t kGroundId = 0xffffffff00000000ull;

// Whether the line from the camera through `point` crosses the aim window.
bool Reachable(const glm::vec3& camera, const glm::vec3& point, float windowZ) {
    const float dz = point.z - camera.z;
    if (dz < 0.5f || windowZ <= camera.z) return false;
    const glm::vec3 q = camera + (point - camera) * ((windowZ - camera.z) / dz);
    return q.x >= kMinX && q.x <= kMaxX && q.y >= kMinY && q.y <= kMaxY;
}

// Where a thing that is not a person is hit: the middle of its first solid collider (the
// target's node is often its foot, on the ground or in the lava). None when it has no
// collider to hit, or while it is hidden (the lava anchor before it pops up).
std::optional<glm::vec3> AimPointOf(const game::Target& target,
                                    std::vector<engine::Collider*>& colliders) {
    const engine::Node& node = target.GetNode();
    if (glm::length(node.LossyScale()) < 0.5f) return std::nullopt;
    colliders.clear();
    target.GetGameObject().GetComponentsInChildren(colliders);
    for (const engine::Collider* c : colliders) {
        if (c->IsTrigger() || !c->Enabled()) continue;
        const engine::Node& n = c->GetNode();
        return n.Position() + n.Rotation() * (n.LossyScale() * c->Center());
    }
    return std::nullopt;
}

// A pop-up target is worth a shot once it stands up, until it is pinned.
bool IsStanding(const game::Target& target) {
    const game::ArcherTarget* popUp =
        target.GetGameObject().GetComponentInParent<game::ArcherTarget>();
    if (!popUp || !popUp->IsShowed() || popUp->IsHit()) return false;
    return (target.GetNode().Rotation() * glm::vec3(0.0f, 1.0f, 0.0f)).y > 0.9f;
}

}  // namespace

void BotPlayer::Gather(const game::CharacterAim& aim) {
    _candidates.clear();
    _targets.clear();
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    const glm::vec3 eye = camera->GetNode().Position();
    const glm::vec2 screen = engine::Screen::Size();
    const float playerZ = aim.GetNode().Position().z;
    // The whole world is searched for targets a few times a second; in between the last
    // search's targets that are still there and awake are looked at. A search of a world
    // that nothing came to, left or was switched in since the last one would find the same.
    const long long frame = engine::Time::FrameCount();
    const engine::World& world = engine::World::Current();
    const bool due = frame - _targetScanFrame >= kTargetScanFrames || frame < _targetScanFrame;
    if (due) _targetScanFrame = frame;
    if (due && world.StructureVersion() != _targetScanVersion) {
        _targetScanVersion = world.StructureVersion();
        for (engine::GameObject* root : world.Roots()) root->GetComponentsInChildren(_targets);
        _knownTargets.assign(_targets.begin(), _targets.end());
    } else {
        for (const engine::Handle<game::Target>& h : _knownTargets)
            if (game::Target* t = h.Get(); t && t->GetGameObject().ActiveInHierarchy())
                _targets.push_back(t);
    }
    for (game::Target* target : _targets) {
        const std::optional<bot::Kind> kind = KindOf(target->Gender());
        if (!kind) continue;
        const std::uint64_t id = IdOf(*target);
        if (WasShot(id) || IsSkipped(id)) continue;
        if (aim.LaunchNumber() == 1 && id == _firstPinId) continue;  // the waiting rope holds it
        bot::Candidate c;
        c.id = id;
        c.kind = *kind;
        c.position = target->GetNode().Position();
        if (c.kind == bot::Kind::bonus && !IsStanding(*target)) continue;
        if (c.kind != bot::Kind::person) {
            const std::optional<glm::vec3> at = AimPointOf(*target, _colliders);
            if (!at) continue;
            c.position = *at;
        } else {
            const game::AnimationToRagdoll* person = target->GetAnimationToRagdoll();
            if (!person) person = target->GetGameObject().GetComponent<game::AnimationToRagdoll>();
            if (person) {
                // A ragdoll is pinned already; the middle of the live bodies is the torso.
                glm::vec3 sum{0.0f};
                int bodies = 0;
                bool limp = false;
                for (const auto& handle : person->Rigidbodies()) {
                    const engine::RigidBody* body = handle.Get();
                    if (!body) continue;
                    limp = limp || !body->IsKinematic();
                    sum += body->GetNode().Position();
                    ++bodies;
                }
                if (limp) continue;
                c.sad = person->GetMood() == game::Mood::sad;
                if (bodies)
                    c.position = sum / static_cast<float>(bodies);
                else
                    c.position.y += 1.0f;
            } else {
                c.position.y += 1.0f;
            }
        }
        const float ahead = c.position.z - playerZ;
        if (ahead < _settings.minAhead || ahead > _settings.maxAhead) continue;
        const glm::vec3 s = camera->WorldToScreenPoint(c.position);
        c.reachable = s.z > 0.0f && s.x >= 0.0f && s.x < screen.x && s.y >= 0.0f &&
                      s.y < screen.y && Reachable(eye, c.position, playerZ + kAimAhead);
        _candidates.push_back(c);
    }
    // The road a few units ahead, off the middle where walkers and gates stand.
    bot::Candidate road;
    road.id = kGroundId;
    road.kind = bot::Kind::ground;
    road.position = {2.5f, 0.0f, playerZ + 9.0f};
    road.reachable = Reachable(eye, road.position, playerZ + kAimAhead);
    _candidates.push_back(road);
}

int BotPlayer::IndexOf(std::uint64_t id) const {
    for (int i = 0; i < static_cast<int>(_candidates.size()); ++i)
        if (_candidates[i].id == id) return i;
    return -1;
}

void BotPlayer::HandleAiming(long long frame, game::CharacterAim& aim) {
    Gather(aim);
    bot::RopeState rope;
    rope.launchNumber = aim.LaunchNumber();
    if (rope.launchNumber == 1) {
        rope.firstPin = _firstPin;
        rope.firstPinPosition = _firstPinPosition;
        rope.awaitingPin =
            _firstPin && (*_firstPin == bot::Kind::lavaAnchor || *_firstPin == bot::Kind::bonus) &&
            Since(_releaseTime) < _settings.pinWaitSeconds;
    }
    const float playerZ = aim.GetNode().Position().z;
    // The level's springboard, looked for about once a second until it is found (the
    // generated level builds its finale as it goes).
    if (!_springboardZ && frame - _springboardLook >= 60) {
        _springboardLook = frame;
        for (const game::Trampline* t : engine::FindObjectsOfType<game::Trampline>())
            if (const float z = t->GetNode().Position().z;
                t->GetGameObject().ActiveInHierarchy() && z > playerZ)
                _springboardZ = std::min(z, _springboardZ.value_or(z));
    }
    rope.finaleNear = _springboardZ && *_springboardZ - playerZ < _settings.finaleNear;
    // A lava pool close ahead that is still to be crossed: its anchor needs a rope's first end.
    if (frame - _poolLook >= 30) {
        _poolLook = frame;
        _pools.clear();
        for (const game::Lava* lava : engine::FindObjectsOfType<game::Lava>())
            if (lava->GetGameObject().ActiveInHierarchy()) _pools.push_back(lava);
    }
    for (const engine::Handle<game::Lava>& h : _pools)
        if (const game::Lava* lava = h.Get(); lava && !lava->RopeAttachedToTarget()) {
            const float before = lava->GetNode().Position().z - playerZ;
            rope.poolNear = rope.poolNear || (before > 0.0f && before < _settings.poolNear);
        }

    if (_phase != Phase::aiming) {
        _down = false;
        if (Since(_releaseTime) < _settings.shotPauseSeconds) return;
        const int i = bot::ChooseTarget(_candidates, rope, playerZ);
        if (i < 0) return;
        _chosen = _candidates[i].id;
        _chaseStart = _now;
        _pressFrame = frame;
        std::optional<glm::vec2> toward;
        if (_settings.pressTowardTarget) toward = PressToward(aim, _candidates[i].position);
        _position = toward.value_or(PressPoint());
        _down = true;
        _haveLast = false;
        _phase = Phase::aiming;
        return;
    }

    // Held. Keep the chase unless a sad walker needs pinning first or the target is gone;
    // give up on a target that cannot be hit in time.
    int chosen = IndexOf(_chosen);
    if (chosen >= 0 && Since(_chaseStart) > _settings.chaseSeconds) {
        std::erase_if(_skips, [this](const Skip& s) { return s.until <= _now; });
        _skips.push_back({_chosen, _now + _settings.skipSeconds});
        _candidates[chosen].reachable = false;
        chosen = -1;
    }
    const int best = bot::ChooseTarget(_candidates, rope, playerZ);
    if (chosen < 0 || !_candidates[chosen].reachable ||
        (best >= 0 && best != chosen && _candidates[best].sad && !_candidates[chosen].sad)) {
        if (best < 0) return;  // nothing to shoot at: hold on, a release would waste the rope
        chosen = best;
        _chosen = _candidates[chosen].id;
        _chaseStart = _now;
    }
    const bot::Candidate& target = _candidates[chosen];

    // The shot goes where the last cast hit; one frame on the target is enough.
    if (frame > _pressFrame && aim.HasHookAttachment()) {
        const engine::GameObject* hitObject = aim.HookAttachment().GetGameObject();
        const game::Target* hit =
            hitObject ? hitObject->GetComponentInParent<game::Target>() : nullptr;
        const int h = hit ? IndexOf(IdOf(*hit)) : -1;
        if (h == chosen) return Release(frame, aim, target);
        const bool onGround = hitObject && (!hit || hit->Gender() == game::Gender::ground ||
                                            hit->Gender() == game::Gender::none);
        if (target.kind == bot::Kind::ground && onGround) return Release(frame, aim, target);
        // Something else that fits this shot stands in the way: take it, once the chase
        // has had a moment, unless a sad walker is the one that must go.
        if (h >= 0 && !target.sad && Since(_chaseStart) >= _settings.anyFitSeconds) {
            const bot::Candidate& other = _candidates[h];
            const bool fits =
                rope.launchNumber == 1
                    ? bot::Completes(rope.firstPin.value_or(bot::Kind::person), other.kind)
                    : true;
            if (fits) return Release(frame, aim, other);
        }
    }
    Steer(aim, target);
}

std::optional<glm::vec2> BotPlayer::PressToward(const game::CharacterAim& aim,
                                                const glm::vec3& target) const {
    // A press moves the aim point from where it stands by the press point's ray scaled to
    // the aim point's depth (docs/player.md): pick the ray that lands it on the sight line.
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Node* aimPoint = aim.AimPoint();
    if (!camera || !aimPoint) return std::nullopt;
    const glm::vec3 eye = camera->GetNode().Position();
    const float windowZ = aim.GetNode().Position().z + kAimAhead;
    const float depth = windowZ - eye.z;
    if (depth <= 0.5f || target.z - eye.z <= 0.5f) return std::nullopt;
    // From idle the press first puts the aim point at the window's rest spot.
    const glm::vec3 from = aim.IsAiming() ? aimPoint->Position() : glm::vec3(0.0f, 3.0f, windowZ);
    const glm::vec3 wanted = eye + (target - eye) * (depth / (target.z - eye.z));
    const glm::vec3 ray{(wanted.x - from.x) / depth, (wanted.y - from.y) / depth, 1.0f};
    const glm::vec3 s = camera->WorldToScreenPoint(eye + ray);
    const glm::vec2 size = engine::Screen::Size();
    const glm::vec2 p{s.x, s.y};
    if (s.z <= 0.0f || p.x < 1.0f || p.y < 1.0f || p.x > size.x - 1.0f || p.y > size.y - 1.0f ||
        engine::Ui::IsOverControl(p))
        return std::nullopt;
    return p;
}

void BotPlayer::Steer(const game::CharacterAim& aim, const bot::Candidate& target) {
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Node* aimPoint = aim.AimPoint();
    if (!camera || !aimPoint) return;
    const glm::vec3 wanted = camera->WorldToScreenPoint(target.position);
    const glm::vec3 now = camera->WorldToScreenPoint(aimPoint->Position());
    if (wanted.z <= 0.0f || now.z <= 0.0f) return;
    const glm::vec2 aimScreen{now.x, now.y};
    // How far the aim point moves on the screen per pixel of pointer, measured from the
    // last move (about 2: the drag reads the pointer at twice the aim point's depth).
    if (_haveLast) {
        const glm::vec2 moved = _position - _lastPointer;
        const glm::vec2 followed = aimScreen - _lastAimScreen;
        for (int axis = 0; axis < 2; ++axis) {
            if (std::abs(moved[axis]) < 2.0f) continue;
            const float g = followed[axis] / moved[axis];
            if (g >= 0.5f && g <= 16.0f) _gain[axis] = 0.7f * _gain[axis] + 0.3f * g;
        }
    }
    _lastPointer = _position;
    _lastAimScreen = aimScreen;
    _haveLast = true;
    const glm::vec2 error = glm::vec2(wanted.x, wanted.y) - aimScreen;
    const glm::vec2 step =
        glm::clamp(error * _settings.pointerGain / _gain, glm::vec2(-_settings.maxPointerStep),
                   glm::vec2(_settings.maxPointerStep));
    _position = glm::clamp(_position + step, glm::vec2(1.0f), engine::Screen::Size() - 1.0f);
}

void BotPlayer::Release(long long frame, const game::CharacterAim& aim,
                        const bot::Candidate& shot) {
    _down = false;
    _phase = Phase::idle;
    _releaseTime = _now;
    ++_shots;
    // A key or a gate is done with only once it is joined to its partner: a rope end spent
    // on one alone (cut short by a sad walker, say) leaves it to be pinned again.
    const bool lockPart = shot.kind == bot::Kind::key || shot.kind == bot::Kind::gate;
    if (shot.kind != bot::Kind::ground && !lockPart) _shotIds.push_back(shot.id);
    if (lockPart && aim.LaunchNumber() == 1 && _firstPin && bot::Completes(*_firstPin, shot.kind)) {
        _shotIds.push_back(shot.id);
        _shotIds.push_back(_firstPinId);
    }
    static constexpr const char* kNames[] = {"person",      "key",           "gate",
                                             "lava anchor", "pop-up target", "ground"};
    const bool first = aim.LaunchNumber() == 0;
    engine::Log::Info("bot: shot " + std::to_string(_shots) + " at frame " + std::to_string(frame) +
                      (first ? " (first end)" : " (second end)") + " on a " +
                      (shot.sad ? "sad " : "") + kNames[static_cast<int>(shot.kind)] +
                      ", aimed for " + std::to_string(frame - _pressFrame) +
                      (frame - _pressFrame == 1 ? " frame" : " frames"));
    if (aim.LaunchNumber() == 0) {
        _firstPin = shot.kind;
        _firstPinId = shot.id;
        _firstPinPosition = shot.position;
    } else {
        _firstPin.reset();
    }
}

}  // namespace heartstring
