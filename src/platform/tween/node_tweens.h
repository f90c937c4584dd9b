#pragma once
// Tweens of a scene node: moves, turns, scales, punches and paths. The node's object is
// the tween's target, so destroying the object ends its tweens, and KillAll(node) stops
// them where they stand. Angles are Euler angles in degrees (z, then x, then y).
#include <glm/vec3.hpp>
#include <span>

#include "tween/tween_handle.h"

namespace engine {

class Node;

/// How a turn to Euler angles goes.
enum class RotateMode {
    /// The shortest turn from where the node stands to that rotation.
    Shortest,
    /// Each angle runs from its current value (0..360) to the given one, so 0 to 270 turns
    /// three quarters round.
    AllTheWay,
};

/// The axes a turn added to the current rotation is measured in.
enum class RotateSpace {
    /// The node's own axes.
    Local,
    World,
};

namespace Tween {

/// World position to `to` (units) over `seconds`.
TweenHandle Move(Node& node, const glm::vec3& to, float seconds);
/// One axis of the world position; the other two are left to whatever else moves them.
TweenHandle MoveX(Node& node, float to, float seconds);
TweenHandle MoveY(Node& node, float to, float seconds);
TweenHandle MoveZ(Node& node, float to, float seconds);
/// Position in the parent's space (units).
TweenHandle LocalMove(Node& node, const glm::vec3& to, float seconds);
TweenHandle LocalMoveX(Node& node, float to, float seconds);
TweenHandle LocalMoveY(Node& node, float to, float seconds);
TweenHandle LocalMoveZ(Node& node, float to, float seconds);

/// World rotation to Euler angles `degrees`.
TweenHandle Rotate(Node& node, const glm::vec3& degrees, float seconds,
                   RotateMode mode = RotateMode::Shortest);
/// Local rotation to Euler angles `degrees`.
TweenHandle LocalRotate(Node& node, const glm::vec3& degrees, float seconds,
                        RotateMode mode = RotateMode::Shortest);
/// Turns by Euler angles `degrees` added to the rotation the node has when the tween
/// starts, the whole amount (a turn of 360 goes round once).
TweenHandle RotateBy(Node& node, const glm::vec3& degrees, float seconds,
                     RotateSpace space = RotateSpace::Local);

/// Local scale to `to`.
TweenHandle Scale(Node& node, const glm::vec3& to, float seconds);
TweenHandle Scale(Node& node, float to, float seconds);
/// Kicks the local scale by `punch` and lets it swing back to where it was (see
/// PunchWave: `vibrato` swings, `elasticity` 0..1 for how far they go past the start).
TweenHandle PunchScale(Node& node, const glm::vec3& punch, float seconds, int vibrato = 10,
                       float elasticity = 1.0f);

/// Moves the world position along a Catmull-Rom curve from where the node is when the
/// tween starts through `waypoints` (world, at least one), at an even speed found by
/// sampling each segment `resolution` times. A speed-based path covers the curve's length.
TweenHandle Path(Node& node, std::span<const glm::vec3> waypoints, float seconds,
                 int resolution = 10);

/// Stops every tween of the node's object (see TweenSystem::KillAll).
int KillAll(const Node& node, bool complete = false);

}  // namespace Tween
}  // namespace engine
