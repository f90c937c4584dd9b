#include "rope/chain_solver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/geometric.hpp>

#include "rope/body_proxy.h"
#include "rope/lanes.h"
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
// Rows of the forward sweep between rescalings of its minors; the sideways sweep's only
// grow, and are rescaled once past this.
constexpr int kRescaleEvery = 16;
constexpr float kSideLargest = 0x1p60f;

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

// Every segment measured: its unit direction, 1 / length and error against `scale` times
// its rest length. Answers whether an error was rough and whether a segment was too short
// to have a direction (its lanes then hold no direction yet).
struct Measured {
    bool rough = false, degenerate = false;
};

// A vector's x, y and z worked on at once: in the lanes of one register where the processor
// has them (a fourth lane rides along unused), one by one otherwise, with the same result.
struct Triple {
#if defined(__SSE2__)
    __m128 v;
#else
    float v[3];
#endif
};

#if defined(__SSE2__)
inline Triple Splat(float a) {
    return {_mm_set1_ps(a)};
}
// Four aligned floats, the fourth unused (a store writes it too).
inline Triple Load(const float* p) {
    return {_mm_load_ps(p)};
}
inline void Store(float* p, Triple a) {
    _mm_store_ps(p, a.v);
}
inline Triple Load(const glm::vec3& p) {
    return {_mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&p.x)),
                          _mm_load_ss(&p.z))};
}
inline void Store(glm::vec3& p, Triple a) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&p.x), a.v);
    _mm_store_ss(&p.z, _mm_movehl_ps(a.v, a.v));
}
inline Triple operator+(Triple a, Triple b) {
    return {_mm_add_ps(a.v, b.v)};
}
inline Triple operator-(Triple a, Triple b) {
    return {_mm_sub_ps(a.v, b.v)};
}
inline Triple operator*(Triple a, Triple b) {
    return {_mm_mul_ps(a.v, b.v)};
}
inline glm::vec3 Vec(Triple a) {
    alignas(16) float f[4];
    _mm_store_ps(f, a.v);
    return {f[0], f[1], f[2]};
}
#else
inline Triple Splat(float a) {
    return {{a, a, a}};
}
inline Triple Load(const float* p) {
    return {{p[0], p[1], p[2]}};
}
inline void Store(float* p, Triple a) {
    for (int c = 0; c < 3; ++c) p[c] = a.v[c];
}
inline Triple Load(const glm::vec3& p) {
    return {{p.x, p.y, p.z}};
}
inline void Store(glm::vec3& p, Triple a) {
    p = glm::vec3(a.v[0], a.v[1], a.v[2]);
}
inline Triple operator+(Triple a, Triple b) {
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]}};
}
inline Triple operator-(Triple a, Triple b) {
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
}
inline Triple operator*(Triple a, Triple b) {
    return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2]}};
}
inline glm::vec3 Vec(Triple a) {
    return {a.v[0], a.v[1], a.v[2]};
}
#endif

[[gnu::always_inline]] inline Measured MeasureSegments(RopeState& s, float scale) {
    const int m = s.Segments();
    const float* x = &s.position.data()->x;
    const float* rest = s.rest.data();
    float* __restrict ux = s.dirX.data();
    float* __restrict uy = s.dirY.data();
    float* __restrict uz = s.dirZ.data();
    float* __restrict inverse = s.tension.data();
    float* __restrict error = s.error.data();
    ChainDirection* __restrict dirs = s.directions.data();
    Measured out;
    int i = 0;
#if defined(__SSE2__)
    {
        const __m128 shortest = _mm_set1_ps(kDegenerate), one = _mm_set1_ps(1.0f);
        const __m128 none = _mm_set1_ps(1e6f), roughShare = _mm_set1_ps(kRoughError);
        const __m128 scales = _mm_set1_ps(scale);
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        int rough = 0, whole = 0xF;
        // The last four may overlap the four before: they come out the same again.
        for (int next = 0; m >= 4 && i < m; next += 4) {
            i = std::min(next, m - 4);
            const float* xi = x + 3 * i;
            __m128 d[3];
            for (int c = 0; c < 3; ++c)
                d[c] = _mm_sub_ps(_mm_loadu_ps(xi + 3 + 4 * c), _mm_loadu_ps(xi + 4 * c));
            __m128 dx, dy, dz;
            Transpose(d[0], d[1], d[2], dx, dy, dz);
            const __m128 dd =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            const __m128 ok = _mm_cmpgt_ps(dd, shortest);
            whole &= _mm_movemask_ps(ok);
            const __m128 root = _mm_sqrt_ps(dd);
            const __m128 inv = Select(ok, _mm_div_ps(one, root), none);
            const __m128 length = Select(ok, _mm_mul_ps(dd, inv), root);
            __m128 u0 = _mm_mul_ps(dx, inv), u1 = _mm_mul_ps(dy, inv);
            __m128 u2 = _mm_mul_ps(dz, inv), u3 = _mm_setzero_ps();
            _mm_storeu_ps(ux + i, u0);
            _mm_storeu_ps(uy + i, u1);
            _mm_storeu_ps(uz + i, u2);
            _MM_TRANSPOSE4_PS(u0, u1, u2, u3);
            _mm_store_ps(&dirs[i].x, u0);
            _mm_store_ps(&dirs[i + 1].x, u1);
            _mm_store_ps(&dirs[i + 2].x, u2);
            _mm_store_ps(&dirs[i + 3].x, u3);
            _mm_storeu_ps(inverse + i, inv);
            const __m128 target = _mm_mul_ps(_mm_loadu_ps(rest + i), scales);
            const __m128 e = _mm_sub_ps(target, length);
            _mm_storeu_ps(error + i, e);
            rough |= _mm_movemask_ps(
                _mm_cmpgt_ps(_mm_and_ps(e, magnitude), _mm_mul_ps(roughShare, target)));
            i += 4;
        }
        out.rough = rough != 0;
        out.degenerate = whole != 0xF;
    }
#endif
    for (; i < m; ++i) {
        const float* xi = x + 3 * i;
        const float dx = xi[3] - xi[0], dy = xi[4] - xi[1], dz = xi[5] - xi[2];
        const float dd = (dx * dx + dy * dy) + dz * dz;
        const bool ok = dd > kDegenerate;
        const float root = std::sqrt(dd);
        const float inv = ok ? 1.0f / root : 1e6f;
        const float length = ok ? dd * inv : root;
        ux[i] = dx * inv;
        uy[i] = dy * inv;
        uz[i] = dz * inv;
        dirs[i] = {ux[i], uy[i], uz[i], 0.0f};
        inverse[i] = inv;
        const float target = rest[i] * scale;
        const float e = target - length;
        error[i] = e;
        out.rough |= std::abs(e) > kRoughError * target;
        out.degenerate |= !ok;
    }
    // A segment too short for a direction takes the one below it (the first one: up).
    if (out.degenerate) {
        for (i = 0; i < m; ++i) {
            const float* xi = x + 3 * i;
            const float dx = xi[3] - xi[0], dy = xi[4] - xi[1], dz = xi[5] - xi[2];
            if ((dx * dx + dy * dy) + dz * dz > kDegenerate) continue;
            ux[i] = i > 0 ? ux[i - 1] : 0.0f;
            uy[i] = i > 0 ? uy[i - 1] : 1.0f;
            uz[i] = i > 0 ? uz[i - 1] : 0.0f;
            dirs[i] = {ux[i], uy[i], uz[i], 0.0f};
        }
    }
    return out;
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
    float y = 0.0f;

    // Row `row` with k diag, its coupling `up` to the next row, the row before's coupling
    // and k² times its square, and the row's error.
    [[gnu::always_inline]] void Eliminate(ChainRow& row, float kDiag, float up, float upBefore,
                                          float aBefore, float error) {
        const float q = kDiag * q1 - aBefore * q2;
        const float inv = (k * q1) / q;
        row.sweep = up * inv;
        y = error * inv - (upBefore * inv) * y;
        row.rhs = y;
        q2 = q1;
        q1 = q;
    }
    // Two rows between free particles (k diag `kDiag` both), each minor and right-hand side
    // straight from those of the row before the first, so that the wait between pairs is
    // one multiply and one subtraction.
    [[gnu::always_inline]] void EliminatePair(ChainRow& row0, ChainRow& row1, float kDiag,
                                              float up0, float up1, float upBefore, float aBefore,
                                              float a0, float error0, float error1) {
        const float q0 = kDiag * q1 - aBefore * q2;
        const float qn = (kDiag * kDiag - a0) * q1 - (kDiag * aBefore) * q2;
        const float inv0 = (k * q1) / q0, inv1 = (k * q0) / qn;
        row0.sweep = up0 * inv0;
        row1.sweep = up1 * inv1;
        const float b0 = error0 * inv0, c0 = upBefore * inv0;
        const float b1 = error1 * inv1, c1 = up0 * inv1;
        row0.rhs = b0 - c0 * y;
        y = (b1 - c1 * b0) + (c1 * c0) * y;
        row1.rhs = y;
        q2 = q0;
        q1 = qn;
    }
    void Rescale() {
        const float f = InversePowerOfTwo(q1);
        q1 *= f;
        q2 *= f;
    }
};

// The cosine at each node between its segments, and the coupling of their rows,
// −w cos (w the particles' inverse mass), with k² times its square. Answers whether the
// rope folds back on itself anywhere.
[[gnu::always_inline]] inline bool CoupleSegments(RopeState& s, float w, float k) {
    const int pairs = s.Segments() - 1;
    const float* __restrict ux = s.dirX.data();
    const float* __restrict uy = s.dirY.data();
    const float* __restrict uz = s.dirZ.data();
    float* __restrict cosine = s.cosine.data();
    float* __restrict coupling = s.coupling.data();
    float* __restrict couplingSq = s.couplingSq.data();
    bool folds = false;
    int i = 0;
#if defined(__SSE2__)
    {
        const __m128 minusW = _mm_set1_ps(-w), ks = _mm_set1_ps(k);
        const __m128 one = _mm_set1_ps(1.0f), fold = _mm_set1_ps(kFold);
        int folded = 0;
        // The last four may overlap the four before: they come out the same again.
        for (int next = 0; pairs >= 4 && i < pairs; next += 4) {
            i = std::min(next, pairs - 4);
            const __m128 c =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(ux + i), _mm_loadu_ps(ux + i + 1)),
                                      _mm_mul_ps(_mm_loadu_ps(uy + i), _mm_loadu_ps(uy + i + 1))),
                           _mm_mul_ps(_mm_loadu_ps(uz + i), _mm_loadu_ps(uz + i + 1)));
            _mm_storeu_ps(cosine + i, c);
            folded |= _mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(one, c), fold));
            const __m128 up = _mm_mul_ps(minusW, c);
            _mm_storeu_ps(coupling + i, up);
            const __m128 ku = _mm_mul_ps(ks, up);
            _mm_storeu_ps(couplingSq + i, _mm_mul_ps(ku, ku));
            i += 4;
        }
        folds = folded != 0;
    }
#endif
    for (; i < pairs; ++i) {
        const float c = (ux[i] * ux[i + 1] + uy[i] * uy[i + 1]) + uz[i] * uz[i + 1];
        cosine[i] = c;
        folds |= 1.0f + c < kFold;
        const float up = -w * c;
        coupling[i] = up;
        const float ku = k * up;
        couplingSq[i] = ku * ku;
    }
    return folds;
}

// The sideways system's rows from the top down, the same way: the pivots
// e_i = D_i − t_i² / e_{i+1} as ratios of minors Q_i = D_i Q_{i+1} − t_i² Q_{i+2}. The
// row's numbers come scaled by k (every pivot is at least a particle's mass, which k brings
// into [1, 2), so the minors never shrink), and 1 / e_i = k Q_{i+1} / Q_i takes it off again.
struct SideSweep {
    float q1 = 1.0f, q2 = 0.0f;
    Triple step = Splat(0.0f);  // the side step of the node above

    // A node's row: k times its mass plus its segments' tensions over length (below and
    // above), k times those tensions, and k times its impulse across the rope (`scale`
    // times `across`). Keeps the row of the sweep positive: the pass back up adds it.
    [[gnu::always_inline]] void Eliminate(ChainRow& row, float kDiag, float ktBelow, float ktAbove,
                                          float scale, Triple across) {
        const float q = kDiag * q1 - (ktAbove * ktAbove) * q2;
        const float r = q1 / q;
        const float carry = ktAbove * r, push = scale * r;
        step = across * Splat(push) + Splat(carry) * step;
        Store(row.side, step);
        row.side[3] = ktBelow * r;
        q2 = q1;
        q1 = q;
        if (q1 > kSideLargest) {
            const float f = InversePowerOfTwo(q1);
            q1 *= f;
            q2 *= f;
        }
    }
};

// One pass down the rope from node `from` to node 1: back substitution gives λ one segment
// ahead of the node that needs it; the node's impulse is split, its step along the rope
// kept for the pass back up, and its row of the sideways system eliminated (with k: see
// SideSweep). `Folds`: whether any node between may fold back on itself. `ktAbove` is k
// times the tension over length of the segment above.
template <bool Folds>
[[gnu::always_inline]] inline void DownTheRope(RopeState& s, int from, float wFree, float k,
                                               float kMass, float& lambdaAbove, float& ktAbove,
                                               SideSweep& side) {
    ChainRow* __restrict c = s.chain.data();
    const ChainDirection* __restrict dirs = s.directions.data();
    const float* __restrict inverse = s.tension.data();
    const float* __restrict cosine = s.cosine.data();
    float la = lambdaAbove, kta = ktAbove;
    const float halfW = 0.5f * wFree, halfK = 0.5f * k, minusK = -k;
    for (int i = from; i >= 1; --i) {
        ChainRow& below = c[i - 1];
        ChainRow& here = c[i];
        const float lb = below.rhs - below.sweep * la;
        below.rhs = lb;
        // k times the tension over length: λ < 0 pulls.
        const float ktb = (minusK * inverse[i - 1]) * std::min(lb, 0.0f);
        const Triple a = Load(&dirs[i].x), b = Load(&dirs[i - 1].x);
        // Along the tangent, times the particle's inverse mass; across it, k times.
        Triple along, across;
        float scale;
        if (!Folds || 1.0f + cosine[i - 1] >= kFold) {
            along = (b + a) * Splat(halfW * (lb - la));
            across = b - a;
            scale = halfK * (lb + la);
        } else {  // folded back on itself: along the segment above
            const Triple p = b * Splat(lb) - a * Splat(la);
            const glm::vec3 av = Vec(a), pv = Vec(p);
            const Triple d = Splat(av.x * pv.x + av.y * pv.y + av.z * pv.z);
            along = Splat(wFree) * (a * d);
            across = Splat(k) * (p - a * d);
            scale = 1.0f;
        }
        Store(here.along, along);
        side.Eliminate(here, kMass + ktb + kta, ktb, kta, scale, across);
        la = lb;
        kta = ktb;
    }
    lambdaAbove = la;
    ktAbove = kta;
}

}  // namespace

ROPE_LANES_CLONES
bool SolveChain(RopeState& s, BodyProxies& proxies, float compliance, float h) {
    const int n = s.Count();
    const int m = n - 1;
    if (m < 1) return false;
    glm::vec3* __restrict x = s.position.data();
    ChainRow* __restrict c = s.chain.data();
    const float* __restrict w = s.inverseMass.data();
    const float* __restrict ux = s.dirX.data();
    const float* __restrict uy = s.dirY.data();
    const float* __restrict uz = s.dirZ.data();
    float* __restrict tension = s.tension.data();  // 1 / length, then tension over length
    const float* __restrict error = s.error.data();

    RopeEnd& first = s.ends[0];
    RopeEnd& last = s.ends[1];
    const float length = s.restNow;
    float scale = length > 0.0f ? (length + s.extraNow) / length : 1.0f;
    if (Immovable(first, proxies, w[0]) && Immovable(last, proxies, w[m])) {
        if (m == 1) return false;  // nothing between two immovable ends
        const float gap = glm::distance(x[0], x[m]);
        if (gap > length * scale && length > 0.0f) scale = gap / length * (1.0f + kTautSlack);
    }
    const Measured measured = MeasureSegments(s, scale);

    // The ends' inverse masses along their segments: a pinned body's depends on where and
    // which way it is pulled. A body is pushed at its pin, even while the end is still
    // closing a gap to it.
    const auto endMass = [&](const RopeEnd& end, int node, int segment) {
        return end.mode == EndMode::Body
                   ? proxies[end.proxy].InverseMassAt(
                         x[node] - end.offset, glm::vec3(ux[segment], uy[segment], uz[segment]))
                   : w[node];
    };
    // Every particle between the ends has the same mass.
    const float wFree = m > 1 ? w[1] : 0.0f;
    const float diagFree = 2.0f * wFree * (1.0f + kRegularisation) + compliance + 1e-20f;
    Sweep sweep;
    sweep.k = m > 1 ? InversePowerOfTwo(diagFree) : 1.0f;
    const float k = sweep.k;

    const bool folds = CoupleSegments(s, wFree, k);
    const float* __restrict coupling = s.coupling.data();
    const float* __restrict couplingSq = s.couplingSq.data();

    // One pass up the rope eliminating the rows; those up to the last one are between free
    // particles but for the first end's.
    const float kDiagFree = k * diagFree;
    if (m > 1) {
        sweep.Eliminate(
            c[0],
            k * ((endMass(first, 0, 0) + wFree) * (1.0f + kRegularisation) + compliance + 1e-20f),
            coupling[0], 0.0f, 0.0f, error[0]);
        for (int from = 1; from + 1 < m; from += kRescaleEvery) {
            const int to = std::min(from + kRescaleEvery, m - 1);
            int i = from;
            for (; i + 1 < to; i += 2)
                sweep.EliminatePair(c[i], c[i + 1], kDiagFree, coupling[i], coupling[i + 1],
                                    coupling[i - 1], couplingSq[i - 1], couplingSq[i], error[i],
                                    error[i + 1]);
            if (i < to)
                sweep.Eliminate(c[i], kDiagFree, coupling[i], coupling[i - 1], couplingSq[i - 1],
                                error[i]);
            sweep.Rescale();
        }
    }
    {
        const float wa = m > 1 ? wFree : endMass(first, 0, 0);
        const float wb = endMass(last, m, m - 1);
        const float kDiag = k * ((wa + wb) * (1.0f + kRegularisation) + compliance + 1e-20f);
        if (m > 1)
            sweep.Eliminate(c[m - 1], kDiag, 0.0f, coupling[m - 2], couplingSq[m - 2],
                            error[m - 1]);
        else
            sweep.Eliminate(c[0], kDiag, 0.0f, 0.0f, 0.0f, error[0]);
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
    // One pass down the rope, eliminating the sideways system (free nodes only) from the top
    // down, then one pass up solves it.
    const int lo = first.mode == EndMode::Loose ? 0 : 1;
    const int hi = last.mode == EndMode::Loose ? m : m - 1;
    const bool sideways = hi >= lo;
    // Every node that moves freely is a particle of the same mass.
    const float mass = sideways ? 1.0f / w[lo] : 0.0f;
    SideSweep side;
    const float ks = sideways ? InversePowerOfTwo(mass) : 1.0f;
    const float kMass = ks * mass;
    float lambdaAbove = c[m - 1].rhs;
    float tAbove = tension[m - 1] * std::max(-lambdaAbove, 0.0f);
    tension[m - 1] = tAbove;
    float ktAbove = ks * tAbove;
    const glm::vec3 pLast = glm::vec3(ux[m - 1], uy[m - 1], uz[m - 1]) * lambdaAbove;
    // The last node, the nodes between the ends, then the first node; the ends have no step
    // along the rope to keep.
    const Triple none = Splat(0.0f);
    if (hi == m) {
        x[m] += w[m] * pLast;
        Store(c[m].along, none);
        side.Eliminate(c[m], kMass + ktAbove, ktAbove, 0.0f, 0.0f, none);
    }
    if (folds)
        DownTheRope<true>(s, m - 1, wFree, ks, kMass, lambdaAbove, ktAbove, side);
    else
        DownTheRope<false>(s, m - 1, wFree, ks, kMass, lambdaAbove, ktAbove, side);
    if (m > 1) tension[0] *= std::max(-lambdaAbove, 0.0f);
    const glm::vec3 pFirst = -glm::vec3(ux[0], uy[0], uz[0]) * lambdaAbove;
    if (lo == 0) {
        x[0] += w[0] * pFirst;
        Store(c[0].along, none);
        side.Eliminate(c[0], kMass + ktAbove, 0.0f, ktAbove, 0.0f, none);
    }
    // The pass back up: each free node takes its step along the rope and across it.
    glm::vec3 sideFirst(0.0f), sideLast(0.0f);
    if (sideways) {
        Triple step = Load(c[lo].side);
        sideFirst = Vec(step);
        Store(x[lo], Load(x[lo]) + (Load(c[lo].along) + step));
        // Two nodes at a time: the second's step straight from the one before the first, so
        // that the wait between pairs is one multiply and one addition.
        int i = lo + 1;
        for (; i + 1 <= hi; i += 2) {
            const ChainRow& r0 = c[i];
            const ChainRow& r1 = c[i + 1];
            const Triple s0 = Load(r0.side), s1 = Load(r1.side);
            const float l0 = r0.side[3], l1 = r1.side[3];
            const Triple mid = s0 + Splat(l0) * step;
            step = (s1 + Splat(l1) * s0) + Splat(l1 * l0) * step;
            Store(x[i], Load(x[i]) + (Load(r0.along) + mid));
            Store(x[i + 1], Load(x[i + 1]) + (Load(r1.along) + step));
        }
        for (; i <= hi; ++i) {
            const ChainRow& r = c[i];
            step = Load(r.side) + Splat(r.side[3]) * step;
            Store(x[i], Load(x[i]) + (Load(r.along) + step));
        }
        sideLast = Vec(step);
    }

    // The ends: a pinned body takes its end's impulse, and the pull of the sideways step on
    // its neighbour, so that no momentum is lost at the pin.
    glm::vec3 p0 = pFirst, pn = pLast;
    if (lo == 1 && hi >= 1) p0 += tension[0] * sideFirst;
    if (hi == m - 1 && hi >= lo) pn += tension[m - 1] * sideLast;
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
    return measured.rough;
}

}  // namespace engine::detail
