#include "rope/chain_solver.h"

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

}  // namespace

void SolveChain(RopeState& s, BodyProxies& proxies, float compliance, float h) {
    const int n = s.Count();
    const int m = n - 1;
    if (m < 1) return;
    glm::vec3* x = s.position.data();
    glm::vec3* dir = s.direction.data();
    const float* w = s.inverseMass.data();
    const float* rest = s.rest.data();
    float* diag = s.diagonal.data();
    float* up = s.upper.data();
    float* sweep = s.sweep.data();
    float* rhs = s.rhs.data();  // the right-hand side, then λ

    for (int i = 0; i < m; ++i) {
        const glm::vec3 d = x[i + 1] - x[i];
        const float len = glm::length(d);
        dir[i] = len > 1e-9f ? d / len : (i > 0 ? dir[i - 1] : glm::vec3(0, 1, 0));
        rhs[i] = len;
    }
    // The ends' inverse masses along their segments: a pinned body's depends on where and
    // which way it is pulled.
    RopeEnd& first = s.ends[0];
    RopeEnd& last = s.ends[1];
    const float w0 =
        first.mode == EndMode::Body ? proxies[first.proxy].InverseMassAt(x[0], dir[0]) : w[0];
    const float wn =
        last.mode == EndMode::Body ? proxies[last.proxy].InverseMassAt(x[m], dir[m - 1]) : w[m];
    float scale = 1.0f;
    if (w0 <= 0.0f && wn <= 0.0f) {
        if (m == 1) return;  // nothing between two immovable ends
        const float gap = glm::distance(x[0], x[m]);
        const float length = s.RestLength();
        if (gap > length && length > 0.0f) scale = gap / length * (1.0f + kTautSlack);
    }

    const auto massOf = [&](int i) { return i == 0 ? w0 : i == m ? wn : w[i]; };
    for (int i = 0; i < m; ++i) {
        const float d = massOf(i) + massOf(i + 1);
        diag[i] = d * (1.0f + kRegularisation) + compliance + 1e-20f;
        up[i] = i + 1 < m ? -massOf(i + 1) * glm::dot(dir[i], dir[i + 1]) : 0.0f;
        rhs[i] = rest[i] * scale - rhs[i];
    }
    // Thomas: forward sweep, then back substitution into rhs.
    sweep[0] = up[0] / diag[0];
    rhs[0] /= diag[0];
    for (int i = 1; i < m; ++i) {
        const float inv = 1.0f / (diag[i] - up[i - 1] * sweep[i - 1]);
        sweep[i] = up[i] * inv;
        rhs[i] = (rhs[i] - up[i - 1] * rhs[i - 1]) * inv;
    }
    for (int i = m - 2; i >= 0; --i) rhs[i] -= sweep[i] * rhs[i + 1];

    // Each node moves by its inverse mass times the impulses of its two segments.
    for (int i = 1; i < m; ++i) x[i] += w[i] * (dir[i - 1] * rhs[i - 1] - dir[i] * rhs[i]);
    const glm::vec3 p0 = -dir[0] * rhs[0];
    const glm::vec3 pn = dir[m - 1] * rhs[m - 1];
    if (first.mode == EndMode::Body) {
        BodyProxy& body = proxies[first.proxy];
        body.Push(x[0], p0, h);
        x[0] = body.PointNow(first.pointAtEnd);
    } else {
        x[0] += w[0] * p0;
    }
    if (last.mode == EndMode::Body) {
        BodyProxy& body = proxies[last.proxy];
        body.Push(x[m], pn, h);
        x[m] = body.PointNow(last.pointAtEnd);
    } else {
        x[m] += w[m] * pn;
    }
}

}  // namespace engine::detail
