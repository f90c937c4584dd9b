#pragma once
// Internal: one direct solve of the distance constraints along a rope.
//
// The constraints of a chain couple only neighbours, so the linearised system
// (J W Jᵀ + α) λ = −C is tridiagonal and is solved exactly in linear time (Thomas
// algorithm). Solving the whole chain at once is what keeps a light rope from stretching
// under a heavy load: the load's pull reaches the far end within the same substep instead
// of creeping along one segment per iteration. Ends pinned to a body take part through the
// body's inverse mass at the pin, along the end segment.
namespace engine::detail {

class BodyProxies;
struct RopeState;

/// `compliance` is the blueprint's stretch compliance divided by h², `h` the substep length
/// in seconds. Answers whether an error it corrected was large (over 5 % of its segment's
/// rest length): the linearisation was then rough, and another pass pays.
bool SolveChain(RopeState& s, BodyProxies& proxies, float compliance, float h);

}  // namespace engine::detail
