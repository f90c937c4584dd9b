#include "rope/rope_contacts.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "rope/body_proxy.h"
#include "rope/rope_state.h"

namespace engine::detail {
namespace {

// Contacts are kept a little before the segment could reach the surface, in m.
constexpr float kSkin = 1e-3f;
// A segment found inside a shape (laid out there, or put there by the game) comes out no
// faster than this, in m/s, instead of being flung out in one substep.
constexpr float kOutSpeed = 2.0f;
// A contact whose point the rope's two nodes could move only this little (a point next
// to an immovable end) is left out: pushing it out would fling the other node.
constexpr float kLeastShare = 0.2f;
// Steps of the search for where a node's path meets a shape; a path that grazes a surface
// closes in on it slowly and is taken as meeting it when the steps run out.
constexpr int kSweepSteps = 12;
// A segment whose ends moved less than this share of the rope's radius since its closest
// approach was worked out keeps it, and is pushed out of the plane found then: over so
// short a move the surface is as good as flat (a rope at rest on something, and the later
// passes over a contact, move far less).
constexpr float kStillShare = 0.1f;

bool Overlaps(const glm::vec3& lo, const glm::vec3& hi, const RopeShape& s) {
    return lo.x <= s.boundsMax.x && hi.x >= s.boundsMin.x && lo.y <= s.boundsMax.y &&
           hi.y >= s.boundsMin.y && lo.z <= s.boundsMax.z && hi.z >= s.boundsMin.z;
}

// Moves the point at `t` of segment i apart from the body (if any) by `amount` m along unit
// `u`, shared by inverse mass; false when the rope cannot move that point.
bool Shift(RopeState& s, int i, float t, const glm::vec3& u, float amount, BodyProxy* body,
           const glm::vec3& point, float h) {
    const float wa = s.inverseMass[i], wb = s.inverseMass[i + 1];
    const float rope = wa * (1.0f - t) * (1.0f - t) + wb * t * t;
    if (rope < kLeastShare * std::max(wa, wb) || rope <= 0.0f) return false;
    const float total = rope + (body ? body->InverseMassAt(point, u) : 0.0f);
    const float k = amount / total;
    s.position[i] += u * (wa * (1.0f - t) * k);
    s.position[i + 1] += u * (wb * t * k);
    if (body) body->Push(point, -u * k, h);
    return true;
}

// A node's path from `from` to `to` against a shape, by conservative advancement: the
// distance to a convex shape changes no faster than the point moves, so stepping by it
// never steps over the surface. `distanceAt(p, k)` measures the k-th point of the search
// and keeps where it meets the shape. Answers whether the node reaches the shape (within
// the skin).
template <typename DistanceAt>
bool Advance(const glm::vec3& from, const glm::vec3& to, float radius, DistanceAt distanceAt) {
    const float length = glm::distance(from, to);
    float f = 0.0f;
    for (int k = 0; k < kSweepSteps; ++k) {
        const float gap = distanceAt(from + (to - from) * f, k) - radius;
        if (gap < kSkin) return true;
        if (length <= 0.0f) return false;
        f += gap / length;
        if (f > 1.0f) return false;
    }
    return true;  // still closing in on the surface: as good as there
}

// A node's path against any shape; `hit` is where it meets it first.
bool SweepNode(const glm::vec3& from, const glm::vec3& to, const RopeShape& shape, float radius,
               SegmentContact& hit) {
    return Advance(from, to, radius, [&](const glm::vec3& p, int) {
        hit = ClosestToShape(p, p, shape);
        return hit.distance;
    });
}

// SweepNode against a box, with the path's start already in the box's axes: each step of
// the search is worked out there, and so is where it meets the box (`hit`, turned back by
// the caller only if it keeps it).
bool SweepNodeInBox(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fromInBox,
                    const RopeShape& shape, float radius, BoxApproach& hit) {
    return Advance(from, to, radius, [&](const glm::vec3& p, int k) {
        const glm::vec3 local = k == 0 && SameBits(p, from) ? fromInBox : IntoBox(shape, p);
        hit = ClosestInBox(local, local, shape.halfExtents);
        return hit.distance;
    });
}

// The nodes of a rope in one box's axes, one segment after another: the node a segment
// ends on is where the next one starts.
struct InBox {
    int node = -1;
    glm::vec3 at{0.0f};
};
constexpr int kBoxesRemembered = 8;

}  // namespace

void FindContacts(RopeState& s, float radius) {
    s.contacts.clear();
    if (s.shapes.empty()) return;
    const int m = s.Segments();
    const int shapes = static_cast<int>(s.shapes.size());
    InBox inBox[kBoxesRemembered];
    for (int i = 0; i < m; ++i) {
        const glm::vec3 &a0 = s.previous[i], &b0 = s.previous[i + 1];
        const glm::vec3 &a1 = s.position[i], &b1 = s.position[i + 1];
        const glm::vec3 lo = glm::min(glm::min(a0, b0), glm::min(a1, b1)) - glm::vec3(radius);
        const glm::vec3 hi = glm::max(glm::max(a0, b0), glm::max(a1, b1)) + glm::vec3(radius);
        const float move = std::max(glm::distance(a0, a1), glm::distance(b0, b1));
        for (int j = 0; j < shapes; ++j) {
            const RopeShape& shape = s.shapes[static_cast<std::size_t>(j)];
            if (!Overlaps(lo, hi, shape)) continue;
            const bool box = shape.kind == ShapeKind::Box;
            glm::vec3 a0InBox(0.0f), b0InBox(0.0f);
            SegmentContact c;
            if (box) {
                InBox* known = j < kBoxesRemembered ? &inBox[j] : nullptr;
                a0InBox = known && known->node == i ? known->at : IntoBox(shape, a0);
                b0InBox = SameBits(a0, b0) ? a0InBox : IntoBox(shape, b0);
                if (known) *known = {i + 1, b0InBox};
                const BoxApproach near = ClosestInBox(a0InBox, b0InBox, shape.halfExtents);
                if (near.distance >= radius + move + kSkin) continue;
                c = FromBox(near, shape);
            } else {
                c = ClosestToShape(a0, b0, shape);
                if (c.distance >= radius + move + kSkin) continue;
            }
            if (s.contacts.size() + 3 > s.contacts.capacity()) return;  // never grows in a step
            // The closest approach found here is the first pass's while the segment has
            // barely moved since the start of the substep (a rope at rest on something).
            s.contacts.push_back({i, c.t, j, c.normal, c.surface,
                                  std::max(radius - c.distance, 0.0f), false, c.t, c.normal,
                                  c.surface, a0, b0});
            // The segment's nodes on their own: a sharp fold pulled across a thin shape
            // leads with its node, and the segments beside it meet the shape edge on, each
            // pushed aside rather than back. A node whose path meets the shape is held
            // behind the surface plane where it met it.
            for (int e = 0; e < 2; ++e) {
                const int node = i + e;
                if (e == 0 && i > 0) continue;  // the segment before took it
                if (s.inverseMass[node] <= 0.0f) continue;
                const glm::vec3& from = s.previous[node];
                const glm::vec3& to = s.position[node];
                SegmentContact at;
                if (box) {
                    BoxApproach meets;
                    if (!SweepNodeInBox(from, to, e == 0 ? a0InBox : b0InBox, shape, radius,
                                        meets) ||
                        meets.distance < radius - kSkin)
                        continue;  // as below
                    at = FromBox(meets, shape);
                } else if (!SweepNode(from, to, shape, radius, at) ||
                           at.distance < radius - kSkin) {
                    continue;  // misses it, or was already inside (the segment's contact)
                }
                s.contacts.push_back(
                    {i, static_cast<float>(e), j, at.normal, at.surface, 0.0f, true});
            }
        }
    }
}

float ResolveContacts(RopeState& s, BodyProxies& proxies, float radius, float friction,
                      float h) {
    float deepest = 0.0f;
    const float stillSq = kStillShare * kStillShare * radius * radius;
    for (RopeContact& c : s.contacts) {
        const RopeShape& shape = s.shapes[static_cast<std::size_t>(c.shape)];
        BodyProxy* body = shape.proxy >= 0 ? &proxies[shape.proxy] : nullptr;
        const int i = c.segment;
        // Out of the shape itself while the segment is still on the side it came from, so
        // that it wraps round curved shapes; out of the plane it was found against once it
        // has gone past the middle, so that it comes back the way it came.
        float t = c.t, depth = 0.0f;
        glm::vec3 normal = c.normal;
        if (!c.atNode) {
            const glm::vec3 &a = s.position[i], &b = s.position[i + 1];
            if (glm::dot(a - c.nowFrom, a - c.nowFrom) > stillSq ||
                glm::dot(b - c.nowTo, b - c.nowTo) > stillSq) {
                const SegmentContact now = ClosestToShape(a, b, shape);
                c.nowT = now.t;
                c.nowNormal = now.normal;
                c.nowSurface = now.surface;
                c.nowFrom = a;
                c.nowTo = b;
            }
            t = c.nowT;
            normal = c.nowNormal;
            const glm::vec3 at = s.position[i] + (s.position[i + 1] - s.position[i]) * t;
            depth = radius - glm::dot(at - c.nowSurface, c.nowNormal);
        }
        if (c.atNode || glm::dot(c.nowNormal, c.normal) <= 0.0f) {
            const glm::vec3 point = s.position[i] + (s.position[i + 1] - s.position[i]) * t;
            normal = c.normal;
            depth = radius - glm::dot(point - c.surface, c.normal);
        }
        // Never deeper than it started, and out no faster than kOutSpeed.
        depth -= std::max(c.startDepth - kOutSpeed * h, 0.0f);
        if (depth <= 0.0f) continue;
        const glm::vec3 point = s.position[i] + (s.position[i + 1] - s.position[i]) * t;
        if (!Shift(s, i, t, normal, depth, body, point, h)) continue;
        deepest = std::max(deepest, depth);
        if (friction <= 0.0f) continue;

        // Friction: take back the sliding along the surface, up to friction times the push.
        const glm::vec3 after = s.position[i] + (s.position[i + 1] - s.position[i]) * t;
        const glm::vec3 before = s.previous[i] + (s.previous[i + 1] - s.previous[i]) * t;
        glm::vec3 slide = after - before;
        if (body)
            slide -= (body->velocity + glm::cross(body->angularVelocity, after - body->centre)) * h;
        slide -= normal * glm::dot(slide, normal);
        const float length = glm::length(slide);
        if (length < 1e-9f) continue;
        Shift(s, i, t, -slide / length, std::min(length, friction * depth), body, after, h);
    }
    return deepest;
}

}  // namespace engine::detail
