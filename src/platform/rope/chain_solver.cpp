#include "rope/chain_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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
// A segment shorter than this (squared, m²) has no direction of its own: it takes its
// neighbour's.
constexpr float kDegenerate = 1e-12f;
// A node where the rope folds back on itself this sharply (1 + the cosine between its
// segments) has no tangent between them: its impulse is split along the segment above.
constexpr float kFold = 5e-7f;
// Rows of the forward sweep between rescalings of its minors.
constexpr int kRescaleEvery = 16;

// For a positive, normal x, the power of two that brings it into [1, 2): multiplying by it
// is exact.
inline float InversePowerOfTwo(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = 0x7F000000u - (bits & 0x7F800000u);
    float out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

// Whether an end cannot be moved by the rope at all.
bool Immovable(const RopeEnd& end, const BodyProxies& proxies, float w) {
    if (end.mode != EndMode::Body) return w <= 0.0f;
    const BodyProxy& body = proxies[end.proxy];
    return body.inverseMass <= 0.0f && body.inverseInertia == glm::mat3(0.0f);
}

// Segment d's unit direction u, length and 1 / length; a degenerate one keeps the u given.
[[gnu::always_inline]] inline void Measure(float dx, float dy, float dz, float& ux, float& uy,
                                           float& uz, float& length, float& inverse) {
    const float dd = dx * dx + dy * dy + dz * dz;
    if (dd > kDegenerate) {
        inverse = 1.0f / std::sqrt(dd);
        length = dd * inverse;
        ux = dx * inverse;
        uy = dy * inverse;
        uz = dz * inverse;
    } else {
        length = std::sqrt(dd);
        inverse = 1e6f;
    }
}

// Thomas' forward sweep, one row at a time.
//
// The pivots d_i = diag_i − up²_{i−1} / d_{i−1} are ratios q_i / q_{i−1} of the leading
// minors, q_i = diag_i q_{i−1} − up²_{i−1} q_{i−2}: that recurrence waits on a multiply and
// a subtraction per row instead of a division, and each row's division (1 / d_i =
// q_{i−1} / q_i) is off the path. The minors are kept in range by powers of two, which
// change no digit: k on the coefficients (the pivots between free particles lie within a
// factor of two of their diagonal), and a rescaling every few rows.
struct Sweep {
    float k;
    float q1 = 1.0f, q2 = 0.0f;  // the minors of the two rows before, scaled alike
    float a = 0.0f;              // k² up² of the row before
    float y = 0.0f, upBefore = 0.0f;
    bool rough = false;

    // Row `row` with k diag, its coupling `up` to the next row, and its error.
    [[gnu::always_inline]] void Eliminate(ChainRow& row, float kDiag, float up, float target,
                                          float measured) {
        const float error = target - measured;
        rough |= std::abs(error) > kRoughError * target;
        const float q = kDiag * q1 - a * q2;
        const float inv = (k * q1) / q;
        row.sweep = up * inv;
        y = error * inv - (upBefore * inv) * y;
        row.rhs = y;
        q2 = q1;
        q1 = q;
        upBefore = up;
        a = (k * up) * (k * up);
    }
    void Rescale() {
        const float f = InversePowerOfTwo(q1);
        q1 *= f;
        q2 *= f;
    }
};

}  // namespace

bool SolveChain(RopeState& s, BodyProxies& proxies, float compliance, float h) {
    const int n = s.Count();
    const int m = n - 1;
    if (m < 1) return false;
    glm::vec3* __restrict x = s.position.data();
    ChainRow* __restrict c = s.chain.data();
    const float* __restrict w = s.inverseMass.data();
    const float* __restrict rest = s.rest.data();

    RopeEnd& first = s.ends[0];
    RopeEnd& last = s.ends[1];
    const float length = s.restNow;
    float scale = length > 0.0f ? (length + s.extraNow) / length : 1.0f;
    if (Immovable(first, proxies, w[0]) && Immovable(last, proxies, w[m])) {
        if (m == 1) return false;  // nothing between two immovable ends
        const float gap = glm::distance(x[0], x[m]);
        if (gap > length * scale && length > 0.0f) scale = gap / length * (1.0f + kTautSlack);
    }

    // The ends' inverse masses along their segments: a pinned body's depends on where and
    // which way it is pulled. A body is pushed at its pin, even while the end is still
    // closing a gap to it.
    const auto endMass = [&](const RopeEnd& end, int node, int segment) {
        const ChainRow& r = c[segment];
        return end.mode == EndMode::Body ? proxies[end.proxy].InverseMassAt(
                                               x[node] - end.offset, glm::vec3(r.ux, r.uy, r.uz))
                                         : w[node];
    };
    // Every particle between the ends has the same mass.
    const float wFree = m > 1 ? w[1] : 0.0f;
    const float diagFree = 2.0f * wFree * (1.0f + kRegularisation) + compliance + 1e-20f;
    Sweep sweep;
    sweep.k = m > 1 ? InversePowerOfTwo(diagFree) : 1.0f;
    const float k = sweep.k;

    // One pass up the rope: each segment is measured one ahead of the row that needs it, and
    // its row of the system built and eliminated at once.
    float ux = 0.0f, uy = 1.0f, uz = 0.0f, measured = 0.0f, inverse = 0.0f;
    float px = x[1].x, py = x[1].y, pz = x[1].z;  // the top of the segment measured last
    Measure(px - x[0].x, py - x[0].y, pz - x[0].z, ux, uy, uz, measured, inverse);
    c[0].ux = ux;
    c[0].uy = uy;
    c[0].uz = uz;
    c[0].tension = inverse;
    // The rows up to the last one, between free particles but for the first end's.
    const float kDiagFirst =
        k * ((endMass(first, 0, 0) + wFree) * (1.0f + kRegularisation) + compliance + 1e-20f);
    const float kDiagFree = k * diagFree;
    for (int from = 0; from + 1 < m; from += kRescaleEvery) {
        const int to = std::min(from + kRescaleEvery, m - 1);
        for (int i = from; i < to; ++i) {
            const glm::vec3 top = x[i + 2];
            float vx = ux, vy = uy, vz = uz, nextMeasured, nextInverse;
            Measure(top.x - px, top.y - py, top.z - pz, vx, vy, vz, nextMeasured, nextInverse);
            px = top.x;
            py = top.y;
            pz = top.z;
            ChainRow& next = c[i + 1];
            next.ux = vx;
            next.uy = vy;
            next.uz = vz;
            next.tension = nextInverse;
            const float cosine = ux * vx + uy * vy + uz * vz;
            next.bend = cosine;
            sweep.Eliminate(c[i], i == 0 ? kDiagFirst : kDiagFree, -wFree * cosine,
                            rest[i] * scale, measured);
            ux = vx;
            uy = vy;
            uz = vz;
            measured = nextMeasured;
        }
        sweep.Rescale();
    }
    {
        const float wa = m > 1 ? wFree : endMass(first, 0, 0);
        const float wb = endMass(last, m, m - 1);
        sweep.Eliminate(c[m - 1],
                        k * ((wa + wb) * (1.0f + kRegularisation) + compliance + 1e-20f), 0.0f,
                        rest[m - 1] * scale, measured);
    }

    // Each node takes the impulses of its two segments (tension: λ < 0). Along the rope a
    // node moves by its inverse mass. Across it, a light particle between two segments
    // under a heavy load would be flung past the line and back, growing each substep (the
    // sideways wave outruns the substep); the sideways part is therefore taken implicitly
    // against the tension, (M + K) Δy = P⊥, where K is the chain's Laplacian weighted by
    // each segment's tension over its length. K passes momentum between neighbours only,
    // so momentum is kept; smooth bends, which carry little tension per unit of mass,
    // move as before.
    //
    // A node between unit directions a (below) and b (above) takes p = a λ_below − b λ_above;
    // along its tangent a + b that is (a + b)(λ_below − λ_above) / 2 and across it
    // (a − b)(λ_below + λ_above) / 2, with no division.
    //
    // One pass down the rope: back substitution gives λ one segment ahead of the node that
    // needs it; the node's impulse is split, and its row of the sideways system (free
    // nodes only) eliminated from the top down. Then one pass up solves it.
    const int lo = first.mode == EndMode::Loose ? 0 : 1;
    const int hi = last.mode == EndMode::Loose ? m : m - 1;
    // Every node that moves freely is a particle of the same mass.
    const float mass = hi >= lo ? 1.0f / w[lo] : 0.0f;
    float lambdaAbove = c[m - 1].rhs;
    float tAbove = c[m - 1].tension * std::max(-lambdaAbove, 0.0f);
    c[m - 1].tension = tAbove;
    // The node above, once eliminated: 1 / its pivot and its side step (0 when not free).
    float invAbove = 0.0f, sx = 0.0f, sy = 0.0f, sz = 0.0f;
    float ax = c[m - 1].ux, ay = c[m - 1].uy, az = c[m - 1].uz;
    const glm::vec3 pLast = glm::vec3(ax, ay, az) * lambdaAbove;
    // The last node, the nodes between the ends, then the first node.
    if (hi == m) {
        x[m] += w[m] * pLast;
        invAbove = 1.0f / (mass + tAbove);
        c[m].lateral = -tAbove * invAbove;
        c[m].sx = c[m].sy = c[m].sz = 0.0f;
    }
    for (int i = m - 1; i >= 1; --i) {
        ChainRow& below = c[i - 1];
        const float lambdaBelow = below.rhs - below.sweep * lambdaAbove;
        below.rhs = lambdaBelow;
        const float tBelow = below.tension * std::max(-lambdaBelow, 0.0f);
        below.tension = tBelow;
        const float bx = below.ux, by = below.uy, bz = below.uz;
        float lx, ly, lz, cx, cy, cz;  // along the tangent and across it
        if (1.0f + c[i].bend >= kFold) {
            const float al = 0.5f * (lambdaBelow - lambdaAbove);
            const float ac = 0.5f * (lambdaBelow + lambdaAbove);
            lx = (bx + ax) * al;
            ly = (by + ay) * al;
            lz = (bz + az) * al;
            cx = (bx - ax) * ac;
            cy = (by - ay) * ac;
            cz = (bz - az) * ac;
        } else {  // folded back on itself: along the segment above
            const float qx = bx * lambdaBelow - ax * lambdaAbove;
            const float qy = by * lambdaBelow - ay * lambdaAbove;
            const float qz = bz * lambdaBelow - az * lambdaAbove;
            const float d = ax * qx + ay * qy + az * qz;
            lx = ax * d;
            ly = ay * d;
            lz = az * d;
            cx = qx - lx;
            cy = qy - ly;
            cz = qz - lz;
        }
        glm::vec3& node = x[i];
        node.x += wFree * lx;
        node.y += wFree * ly;
        node.z += wFree * lz;
        // The node's row of the sideways system, the node above eliminated already.
        const float inv = 1.0f / (mass + tBelow + tAbove - tAbove * tAbove * invAbove);
        ChainRow& r = c[i];
        r.lateral = -tBelow * inv;
        sx = (cx + tAbove * sx) * inv;
        sy = (cy + tAbove * sy) * inv;
        sz = (cz + tAbove * sz) * inv;
        r.sx = sx;
        r.sy = sy;
        r.sz = sz;
        invAbove = inv;
        lambdaAbove = lambdaBelow;
        tAbove = tBelow;
        ax = bx;
        ay = by;
        az = bz;
    }
    const glm::vec3 pFirst = -glm::vec3(ax, ay, az) * lambdaAbove;
    if (lo == 0) {
        x[0] += w[0] * pFirst;
        const float inv = 1.0f / (mass + tAbove - tAbove * tAbove * invAbove);
        c[0].lateral = 0.0f;
        c[0].sx = tAbove * sx * inv;
        c[0].sy = tAbove * sy * inv;
        c[0].sz = tAbove * sz * inv;
    }
    glm::vec3 sideFirst(0.0f), sideLast(0.0f);
    if (hi >= lo) {
        sx = c[lo].sx;
        sy = c[lo].sy;
        sz = c[lo].sz;
        sideFirst = glm::vec3(sx, sy, sz);
        x[lo] += sideFirst;
        for (int i = lo + 1; i <= hi; ++i) {
            const ChainRow& r = c[i];
            sx = r.sx - r.lateral * sx;
            sy = r.sy - r.lateral * sy;
            sz = r.sz - r.lateral * sz;
            glm::vec3& node = x[i];
            node.x += sx;
            node.y += sy;
            node.z += sz;
        }
        sideLast = glm::vec3(sx, sy, sz);
    }

    // The ends: a pinned body takes its end's impulse, and the pull of the sideways step on
    // its neighbour, so that no momentum is lost at the pin.
    glm::vec3 p0 = pFirst, pn = pLast;
    if (lo == 1 && hi >= 1) p0 += c[0].tension * sideFirst;
    if (hi == m - 1 && hi >= lo) pn += c[m - 1].tension * sideLast;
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
    return sweep.rough;
}

}  // namespace engine::detail
