#pragma once
// Internal: collisions of rope segments with shapes.
//
// Contacts are found at the start of each substep, between the segment where it was (out
// of every shape) and the shapes where they are now, with a margin as wide as the
// segment's move in the substep. Each contact then keeps the segment out of its shape
// while the segment is on the side it came from, and behind the surface plane it was found
// against once it has got past the shape's middle. So a segment that would cross a thin
// shape within one substep is stopped at its surface instead of passing it, and a thin
// limb between two particles is caught by the segment between them.
namespace engine::detail {

class BodyProxies;
struct RopeState;

/// Finds the contacts of this substep; `radius` is the rope's, in m.
void FindContacts(RopeState& s, float radius);
/// Pushes the segments out of the planes of their contacts, with friction; bodies that the
/// rope may move take their share. `h` is the substep length in seconds.
void ResolveContacts(RopeState& s, BodyProxies& proxies, float radius, float friction, float h);

}  // namespace engine::detail
