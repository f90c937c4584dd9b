/*
 * Turns calls on a scene node into tweens that target the node's owner object. Plain values go to
 * To with a getter and setter pair; added turns, punches and paths supply a TweenTrack of their
 * own and fill in the record that Create hands back. A track's begin reads the start from the node
 * once the delay is over, apply then writes the node at each update, and distance is asked for
 * only by speed-based tweens. Filling the record after Create is in time, because a new tween
 * first waits for an update to start it.
 */
#include "tween/node_tweens.h"

#include <string>
#include <vector>

#include "base/log.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "tween/punch.h"
#include "tween/tween.h"
#include "tween/tween_record.h"

namespace engine::Tween {
namespace {

// The cast is unchecked. It relies on the tweens here being made with node.Owner() as their
// target, which TweenHandle::SetTarget refuses to swap for another object.
Node& NodeOf(Object& target) {
    return static_cast<GameObject&>(target).GetNode();
}

// --- accessors for value tweens ------------------------------------------------------------

glm::vec3 WorldPosition(Object& o) {
    return NodeOf(o).Position();
}
void SetWorldPosition(Object& o, const glm::vec3& p) {
    NodeOf(o).SetPosition(p);
}
glm::vec3 LocalPosition(Object& o) {
    return NodeOf(o).LocalPosition();
}
void SetLocalPosition(Object& o, const glm::vec3& p) {
    NodeOf(o).SetLocalPosition(p);
}

template <int Axis>
float WorldAxis(Object& o) {
    return NodeOf(o).Position()[Axis];
}
// Reads the whole position again at each write and replaces one component, so tweens on different
// axes can run together. With the node at (1, 2, 3), writing 5 to axis 1 gives (1, 5, 3). Keeping
// a position from the start instead would undo what others did to the other two axes.
template <int Axis>
void SetWorldAxis(Object& o, const float& v) {
    Node& node = NodeOf(o);
    glm::vec3 p = node.Position();
    p[Axis] = v;
    node.SetPosition(p);
}
template <int Axis>
float LocalAxis(Object& o) {
    return NodeOf(o).LocalPosition()[Axis];
}
// Same read, replace and write as SetWorldAxis, but in the parent's space; getter and setter must
// use the same space.
template <int Axis>
void SetLocalAxis(Object& o, const float& v) {
    Node& node = NodeOf(o);
    glm::vec3 p = node.LocalPosition();
    p[Axis] = v;
    node.SetLocalPosition(p);
}

glm::quat WorldRotation(Object& o) {
    return NodeOf(o).Rotation();
}
void SetWorldRotation(Object& o, const glm::quat& q) {
    NodeOf(o).SetRotation(q);
}
glm::quat LocalRotation(Object& o) {
    return NodeOf(o).LocalRotation();
}
void SetLocalRotation(Object& o, const glm::quat& q) {
    NodeOf(o).SetLocalRotation(q);
}
glm::vec3 WorldEuler(Object& o) {
    return NodeOf(o).EulerAngles();
}
void SetWorldEuler(Object& o, const glm::vec3& d) {
    NodeOf(o).SetEulerAngles(d);
}
glm::vec3 LocalEuler(Object& o) {
    return NodeOf(o).LocalEulerAngles();
}
void SetLocalEuler(Object& o, const glm::vec3& d) {
    NodeOf(o).SetLocalEulerAngles(d);
}

glm::vec3 LocalScale(Object& o) {
    return NodeOf(o).LocalScale();
}
void SetLocalScale(Object& o, const glm::vec3& s) {
    NodeOf(o).SetLocalScale(s);
}

// --- turns added to the current rotation -----------------------------------------------------
// extra.x: 0 for the node's own axes, 1 for world axes; base: the rotation at the start.

void RotateByBegin(TweenRecord& t, Object* target) {
    Node& node = NodeOf(*target);
    // The space read here has to match the one RotateByApply writes, or the node would jump by its
    // parent's rotation at the first update.
    t.base = t.extra.x == 0.0f ? node.LocalRotation() : node.Rotation();
}
// Builds the rotation from the stored base each time instead of adding to the last one, so
// rounding does not pile up and a backward yoyo run retraces the same turn. The angles are scaled
// before they become a quaternion: 360 degrees at an eased 0.5 gives a half turn, while a full
// turn converted first would equal no turn at all.
void RotateByApply(TweenRecord& t, Object* target, float time) {
    const glm::quat turn = EulerToQuat(glm::vec3(t.to) * EvaluateEase(t.ease, time));
    Node& node = NodeOf(*target);
    // The order of the product picks the axes: a turn on the right of base goes about the node's
    // own axes, one on the left about the world's.
    if (t.extra.x == 0.0f)
        node.SetLocalRotation(t.base * turn);
    else
        node.SetRotation(turn * t.base);
}
// Length of the angle vector in degrees, so a speed means degrees per second: (0, 90, 0) at speed
// 45 lasts 2 seconds.
float RotateByDistance(const TweenRecord& t) {
    return glm::length(glm::vec3(t.to));
}
constexpr TweenTrack kRotateByTrack{&RotateByBegin, &RotateByApply, &RotateByDistance};

// --- punches: extra.x vibrato, extra.y elasticity, to the punch, from the start scale ------

void PunchBegin(TweenRecord& t, Object* target) {
    // Saves the scale that the swings are measured from and that the punch comes back to.
    t.from = glm::vec4(NodeOf(*target).LocalScale(), 0.0f);
}
// Adds the punch times the wave to the start scale; the wave is 0 at both ends, so the scale ends
// where it began. The ease goes into PunchWave and shapes each swing, not the whole run. With
// vibrato 1, start scale 1 and punch 0.5, the scale is 1.5 at time 0.5.
void PunchApply(TweenRecord& t, Object* target, float time) {
    const float wave = PunchWave(time, static_cast<int>(t.extra.x), t.extra.y, t.ease);
    NodeOf(*target).SetLocalScale(glm::vec3(t.from + t.to * wave));
}
// Size of the punch itself, not the sum of its swings, so vibrato does not alter a speed-based
// duration.
float PunchDistance(const TweenRecord& t) {
    return glm::length(glm::vec3(t.to));
}
constexpr TweenTrack kPunchTrack{&PunchBegin, &PunchApply, &PunchDistance};

// --- paths -----------------------------------------------------------------------------------

void PathBegin(TweenRecord& t, Object* target) {
    // Replaces the placeholder first point set by Path. The system calls begin before distance, so
    // the length is asked for after the start has moved.
    t.path.MoveStart(NodeOf(*target).Position());
}
void PathApply(TweenRecord& t, Object* target, float time) {
    NodeOf(*target).SetPosition(t.path.PointAt(EvaluateEase(t.ease, time)));
}
float PathDistance(const TweenRecord& t) {
    return t.path.Length();
}
constexpr TweenTrack kPathTrack{&PathBegin, &PathApply, &PathDistance};

// Without a tween system this returns null and leaves the handle as it was, so callers must test
// the pointer before they fill in the record.
TweenRecord* Create(const TweenTrack& track, Node& node, float seconds, TweenHandle& handle) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Log::Error("Tween: there is no tween system; the tween is not made");
        return nullptr;
    }
    return system->Create(track, &node.Owner(), seconds, handle);
}

}  // namespace

TweenHandle Move(Node& node, const glm::vec3& to, float seconds) {
    return To<glm::vec3>(node.Owner(), &WorldPosition, &SetWorldPosition, to, seconds);
}
TweenHandle MoveX(Node& node, float to, float seconds) {
    return To<float>(node.Owner(), &WorldAxis<0>, &SetWorldAxis<0>, to, seconds);
}
TweenHandle MoveY(Node& node, float to, float seconds) {
    return To<float>(node.Owner(), &WorldAxis<1>, &SetWorldAxis<1>, to, seconds);
}
TweenHandle MoveZ(Node& node, float to, float seconds) {
    return To<float>(node.Owner(), &WorldAxis<2>, &SetWorldAxis<2>, to, seconds);
}
TweenHandle LocalMove(Node& node, const glm::vec3& to, float seconds) {
    return To<glm::vec3>(node.Owner(), &LocalPosition, &SetLocalPosition, to, seconds);
}
TweenHandle LocalMoveX(Node& node, float to, float seconds) {
    return To<float>(node.Owner(), &LocalAxis<0>, &SetLocalAxis<0>, to, seconds);
}
TweenHandle LocalMoveY(Node& node, float to, float seconds) {
    return To<float>(node.Owner(), &LocalAxis<1>, &SetLocalAxis<1>, to, seconds);
}
TweenHandle LocalMoveZ(Node& node, float to, float seconds) {
    return To<float>(node.Owner(), &LocalAxis<2>, &SetLocalAxis<2>, to, seconds);
}

// The mode picks the type that is blended. Shortest blends quaternions, so going from 0 to 270
// about one axis turns 90 degrees the other way; AllTheWay blends the three angles as plain
// numbers and passes 135 halfway at even speed.
TweenHandle Rotate(Node& node, const glm::vec3& degrees, float seconds, RotateMode mode) {
    if (mode == RotateMode::Shortest)
        return To<glm::quat>(node.Owner(), &WorldRotation, &SetWorldRotation, EulerToQuat(degrees),
                             seconds);
    return To<glm::vec3>(node.Owner(), &WorldEuler, &SetWorldEuler, degrees, seconds);
}

TweenHandle LocalRotate(Node& node, const glm::vec3& degrees, float seconds, RotateMode mode) {
    if (mode == RotateMode::Shortest)
        return To<glm::quat>(node.Owner(), &LocalRotation, &SetLocalRotation, EulerToQuat(degrees),
                             seconds);
    return To<glm::vec3>(node.Owner(), &LocalEuler, &SetLocalEuler, degrees, seconds);
}

TweenHandle RotateBy(Node& node, const glm::vec3& degrees, float seconds, RotateSpace space) {
    TweenHandle handle;
    if (TweenRecord* t = Create(kRotateByTrack, node, seconds, handle)) {
        t->to = glm::vec4(degrees, 0.0f);
        // RotateByBegin and RotateByApply compare this with exactly 0 to tell local from world.
        t->extra.x = space == RotateSpace::Local ? 0.0f : 1.0f;
    }
    return handle;
}

TweenHandle Scale(Node& node, const glm::vec3& to, float seconds) {
    return To<glm::vec3>(node.Owner(), &LocalScale, &SetLocalScale, to, seconds);
}
TweenHandle Scale(Node& node, float to, float seconds) {
    return Scale(node, glm::vec3(to), seconds);
}

TweenHandle PunchScale(Node& node, const glm::vec3& punch, float seconds, int vibrato,
                       float elasticity) {
    if (vibrato < 1) {
        Log::Error("Tween: a punch needs at least 1 swing, got " + std::to_string(vibrato));
        vibrato = 1;
    }
    // Written as a negated range test so that NaN, which fails both comparisons, is replaced too.
    if (!(elasticity >= 0.0f && elasticity <= 1.0f)) {
        Log::Warning("Tween: a punch's elasticity lies in 0..1, got " + std::to_string(elasticity) +
                     "; using 1");
        elasticity = 1.0f;
    }
    TweenHandle handle;
    if (TweenRecord* t = Create(kPunchTrack, node, seconds, handle)) {
        t->to = glm::vec4(punch, 0.0f);
        // The swing count travels as a float in the record and PunchApply casts it back to int.
        t->extra = glm::vec4(static_cast<float>(vibrato), elasticity, 0.0f, 0.0f);
    }
    return handle;
}

TweenHandle Path(Node& node, std::span<const glm::vec3> waypoints, float seconds, int resolution) {
    // Checked before Create, so that no tween without a path is left in the system and front()
    // below has an element to read.
    if (waypoints.empty()) {
        Log::Error("Tween: a path needs at least one waypoint");
        return {};
    }
    TweenHandle handle;
    TweenRecord* t = Create(kPathTrack, node, seconds, handle);
    if (!t) return {};
    // The first point is a stand-in for the start, which is read when the tween starts.
    std::vector<glm::vec3> points;
    // One point more than the waypoints: A and B are built as A, A, B, and PathBegin later moves
    // the first A to the node.
    points.reserve(waypoints.size() + 1);
    points.push_back(waypoints.front());
    points.insert(points.end(), waypoints.begin(), waypoints.end());
    t->path.Build(points, resolution);
    return handle;
}

// Works on the owner object, so it also stops number tweens and delayed calls tied to that object
// with SetTarget.
int KillAll(const Node& node, bool complete) {
    return KillAll(node.Owner(), complete);
}

}  // namespace engine::Tween
