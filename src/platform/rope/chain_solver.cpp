#include "rope/chain_solver.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "rope/body_proxy.h"
#include "rope/rope_state.h"

namespace engine::detail {
namespace {

// A little give on the diagonal keeps the system solvable when the rope is pulled straight
// between two immovable ends (the system is then singular along an even stretch).
constexpr float kRegularisation = 1e-5f;
// Ends pulled farther apart than the rope is long get this much slack on top, so that the
// rope lies straight without being exactly taut.
constexpr float kTautSlack = 1e-3f;
// An error larger than this share of a segment's rest length is too rough for one pass.
constexpr float kRoughError = 0.05f;

}  // namespace

bool SolveChain(RopeState& s, BodyProxies& proxies, float compliance, float h) {
    const int n = s.Count();
    const int m = n - 1;
    if (m < 1) return false;
    glm::vec3* x = s.position.data();
    glm::vec3* dir = s.direction.data();
    const float* w = s.inverseMass.data();
    const float* rest = s.rest.data();
    float* diag = s.diagonal.data();
    float* up = s.upper.data();
    float* sweep = s.sweep.data();
    float* rhs = s.rhs.data();          // the right-hand side, then λ
    float* tension = s.tension.data();  // 1 / length, then tension over length

    for (int i = 0; i < m; ++i) {
        const glm::vec3 d = x[i + 1] - x[i];
        const float dd = glm::dot(d, d);
        if (dd > 1e-12f) {
            const float inv = 1.0f / std::sqrt(dd);
            dir[i] = d * inv;
            rhs[i] = dd * inv;
            tension[i] = inv;
        } else {
            dir[i] = i > 0 ? dir[i - 1] : glm::vec3(0, 1, 0);
            rhs[i] = std::sqrt(dd);
            tension[i] = 1e6f;
        }
    }
    // The ends' inverse masses along their segments: a pinned body's depends on where and
    // which way it is pulled. A body is pushed at its pin, even while the end is still
    // closing a gap to it.
    RopeEnd& first = s.ends[0];
    RopeEnd& last = s.ends[1];
    const float w0 = first.mode == EndMode::Body
                         ? proxies[first.proxy].InverseMassAt(x[0] - first.offset, dir[0])
                         : w[0];
    const float wn = last.mode == EndMode::Body
                         ? proxies[last.proxy].InverseMassAt(x[m] - last.offset, dir[m - 1])
                         : w[m];
    const float length = s.RestLength();
    float scale = length > 0.0f ? (length + s.extraNow) / length : 1.0f;
    if (w0 <= 0.0f && wn <= 0.0f) {
        if (m == 1) return false;  // nothing between two immovable ends
        const float gap = glm::distance(x[0], x[m]);
        if (gap > length * scale && length > 0.0f) scale = gap / length * (1.0f + kTautSlack);
    }

    bool rough = false;
    for (int i = 0; i < m; ++i) {
        const float wa = i == 0 ? w0 : w[i];
        const float wb = i + 1 == m ? wn : w[i + 1];
        diag[i] = (wa + wb) * (1.0f + kRegularisation) + compliance + 1e-20f;
        up[i] = i + 1 < m ? -wb * glm::dot(dir[i], dir[i + 1]) : 0.0f;
        const float target = rest[i] * scale;
        rhs[i] = target - rhs[i];
        rough |= std::abs(rhs[i]) > kRoughError * target;
    }
    // Thomas: forward sweep, then back substitution into rhs.
    {
        const float inv = 1.0f / diag[0];
        sweep[0] = up[0] * inv;
        rhs[0] *= inv;
    }
    for (int i = 1; i < m; ++i) {
        const float inv = 1.0f / (diag[i] - up[i - 1] * sweep[i - 1]);
        sweep[i] = up[i] * inv;
        rhs[i] = (rhs[i] - up[i - 1] * rhs[i - 1]) * inv;
    }
    for (int i = m - 2; i >= 0; --i) rhs[i] -= sweep[i] * rhs[i + 1];

    // Each node takes the impulses of its two segments (tension: λ < 0). Along the rope a
    // node moves by its inverse mass. Across it, a light particle between two segments
    // under a heavy load would be flung past the line and back, growing each substep (the
    // sideways wave outruns the substep); the sideways part is therefore taken implicitly
    // against the tension, (M + K) Δy = P⊥, where K is the chain's Laplacian weighted by
    // each segment's tension over its length. K passes momentum between neighbours only,
    // so momentum is kept; smooth bends, which carry little tension per unit of mass,
    // move as before.
    const float* lambda = rhs;
    glm::vec3* push = s.push.data();
    glm::vec3* side = s.side.data();
    float* lateralSweep = s.lateralSweep.data();
    for (int i = 0; i < m; ++i) tension[i] *= std::max(-lambda[i], 0.0f);
    push[0] = -dir[0] * lambda[0];
    for (int i = 1; i < m; ++i) push[i] = dir[i - 1] * lambda[i - 1] - dir[i] * lambda[i];
    push[m] = dir[m - 1] * lambda[m - 1];

    const int lo = first.mode == EndMode::Loose ? 0 : 1;
    const int hi = last.mode == EndMode::Loose ? m : m - 1;
    if (hi >= lo) {
        // Every node that moves freely is a particle of the same mass.
        const float mass = 1.0f / w[lo];
        // Split each node's impulse along the rope's tangent there and across it.
        for (int i = lo; i <= hi; ++i) {
            glm::vec3 t = i == 0 ? dir[0] : i == m ? dir[m - 1] : dir[i - 1] + dir[i];
            float tt = glm::dot(t, t);
            if (tt < 1e-6f) t = dir[std::min(i, m - 1)], tt = 1.0f;
            const glm::vec3 along = t * (glm::dot(t, push[i]) / tt);
            side[i] = push[i] - along;
            x[i] += w[i] * along;
        }
        // Thomas again, on the nodes that move freely, with three right-hand sides.
        const auto diagonalAt = [&](int i) {
            return mass + (i > 0 ? tension[i - 1] : 0.0f) + (i < m ? tension[i] : 0.0f);
        };
        float inv = 1.0f / diagonalAt(lo);
        lateralSweep[lo] = (lo < hi ? -tension[lo] : 0.0f) * inv;
        side[lo] *= inv;
        for (int i = lo + 1; i <= hi; ++i) {
            const float below = -tension[i - 1];
            inv = 1.0f / (diagonalAt(i) - below * lateralSweep[i - 1]);
            lateralSweep[i] = (i < hi ? -tension[i] : 0.0f) * inv;
            side[i] = (side[i] - below * side[i - 1]) * inv;
        }
        for (int i = hi - 1; i >= lo; --i) side[i] -= lateralSweep[i] * side[i + 1];
        for (int i = lo; i <= hi; ++i) x[i] += side[i];
    }

    // The ends: a pinned body takes its end's impulse, and the pull of the sideways step on
    // its neighbour, so that no momentum is lost at the pin.
    glm::vec3 p0 = push[0], pn = push[m];
    if (lo == 1 && hi >= 1) p0 += tension[0] * side[1];
    if (hi == m - 1 && hi >= lo) pn += tension[m - 1] * side[m - 1];
    if (first.mode == EndMode::Body) {
        BodyProxy& body = proxies[first.proxy];
        body.Push(x[0] - first.offset, p0, h);
        x[0] = body.PointNow(first.pointAtEnd) + first.offset;
    }
    if (last.mode == EndMode::Body) {
        BodyProxy& body = proxies[last.proxy];
        body.Push(x[m] - last.offset, pn, h);
        x[m] = body.PointNow(last.pointAtEnd) + last.offset;
    }
    return rough;
}

}  // namespace engine::detail
