#include "rope/particle_passes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "rope/rope_state.h"

namespace engine::detail {
namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "a node is three floats in a row");

float* Flat(std::vector<glm::vec3>& v) {
    return &v.data()->x;
}

#if defined(__SSE__)
// Four nodes as three lanes of four, [x0 y0 z0 x1] [y1 z1 x2 y2] [z2 x3 y3 z3], to their
// x, y and z.
inline void Transpose(__m128 a, __m128 b, __m128 c, __m128& xs, __m128& ys, __m128& zs) {
    const __m128 u = _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 1, 0, 2));
    xs = _mm_shuffle_ps(a, u, _MM_SHUFFLE(2, 0, 3, 0));
    const __m128 p = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 0, 1));
    const __m128 q = _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 2, 0, 3));
    ys = _mm_shuffle_ps(p, q, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 r = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 1, 0, 2));
    zs = _mm_shuffle_ps(r, c, _MM_SHUFFLE(3, 0, 2, 0));
}
#endif

}  // namespace

void PredictParticles(RopeState& s, const glm::vec3& fall, float keep, float h) {
    const int n = s.Count();
    if (n == 0) return;
    // Only the ends can be attached; they are put back as they were.
    const int last = n - 1;
    const bool pinned[2] = {s.inverseMass[0] <= 0.0f, s.inverseMass[last] <= 0.0f};
    const glm::vec3 kept[4] = {s.position[0], s.velocity[0], s.position[last], s.velocity[last]};

    float* x = Flat(s.position);
    float* p = Flat(s.previous);
    float* v = Flat(s.velocity);
    const int floats = 3 * n;
    const float f[3] = {fall.x, fall.y, fall.z};
    int j = 0;
#if defined(__SSE__)
    {
        const __m128 f0 = _mm_setr_ps(f[0], f[1], f[2], f[0]);
        const __m128 f1 = _mm_setr_ps(f[1], f[2], f[0], f[1]);
        const __m128 f2 = _mm_setr_ps(f[2], f[0], f[1], f[2]);
        const __m128 k = _mm_set1_ps(keep), dt = _mm_set1_ps(h);
        const auto lane = [&](int at, __m128 fl) {
            const __m128 xs = _mm_loadu_ps(x + at);
            _mm_storeu_ps(p + at, xs);
            const __m128 vs = _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(v + at), fl), k);
            _mm_storeu_ps(v + at, vs);
            _mm_storeu_ps(x + at, _mm_add_ps(xs, _mm_mul_ps(vs, dt)));
        };
        for (; j + 12 <= floats; j += 12) {
            lane(j, f0);
            lane(j + 4, f1);
            lane(j + 8, f2);
        }
    }
#endif
    for (; j < floats; ++j) {
        p[j] = x[j];
        v[j] = (v[j] + f[j % 3]) * keep;
        x[j] = x[j] + v[j] * h;
    }

    if (pinned[0]) {
        s.position[0] = kept[0];
        s.velocity[0] = kept[1];
    }
    if (pinned[1]) {
        s.position[last] = kept[2];
        s.velocity[last] = kept[3];
    }
}

void MoveVelocities(RopeState& s, float perSecond) {
    const float* x = Flat(s.position);
    const float* p = Flat(s.previous);
    float* v = Flat(s.velocity);
    const int floats = 3 * s.Count();
    int j = 0;
#if defined(__SSE__)
    const __m128 r = _mm_set1_ps(perSecond);
    for (; j + 4 <= floats; j += 4)
        _mm_storeu_ps(v + j, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(x + j), _mm_loadu_ps(p + j)), r));
#endif
    for (; j < floats; ++j) v[j] = (x[j] - p[j]) * perSecond;
}

bool MoveVelocitiesAndSurvey(RopeState& s, float perSecond, float seconds) {
    const int n = s.Count();
    RopeSurvey& out = s.survey;
    out = RopeSurvey();
    s.surveyed = true;
    if (n == 0) return true;
    const float* x = Flat(s.position);
    const float* p = Flat(s.previous);
    float* v = Flat(s.velocity);

    constexpr float kInf = std::numeric_limits<float>::infinity();
    float lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
    float fastest = 0.0f, sum = 0.0f;
    // The segments' lengths, added up in four lanes over whole groups of four nodes (the
    // segment above each), then one by one.
    float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const auto node = [&](int i) {
        const float* xi = x + 3 * i;
        float vs[3], a[3];
        for (int c = 0; c < 3; ++c) {
            vs[c] = (xi[c] - p[3 * i + c]) * perSecond;
            v[3 * i + c] = vs[c];
            a[c] = xi[c] + vs[c] * seconds;
            lo[c] = std::min(lo[c], std::min(xi[c], a[c]));
            hi[c] = std::max(hi[c], std::max(xi[c], a[c]));
            sum += xi[c] + vs[c];
        }
        fastest = std::max(fastest, vs[0] * vs[0] + vs[1] * vs[1] + vs[2] * vs[2]);
    };
    const auto segment = [&](int i) {
        const float* xi = x + 3 * i;
        const float dx = xi[3] - xi[0], dy = xi[4] - xi[1], dz = xi[5] - xi[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };

    int i = 0;
#if defined(__SSE__)
    if (n > 4) {
        const __m128 r = _mm_set1_ps(perSecond), dt = _mm_set1_ps(seconds);
        __m128 low[3], high[3], total[3];
        for (int c = 0; c < 3; ++c) {
            low[c] = _mm_set1_ps(kInf);
            high[c] = _mm_set1_ps(-kInf);
            total[c] = _mm_setzero_ps();
        }
        __m128 fast = _mm_setzero_ps(), along = _mm_setzero_ps();
        for (; i + 4 < n; i += 4) {
            const float* xi = x + 3 * i;
            __m128 vs[3], dd[3];
            for (int c = 0; c < 3; ++c) {
                const __m128 xs = _mm_loadu_ps(xi + 4 * c);
                vs[c] = _mm_mul_ps(_mm_sub_ps(xs, _mm_loadu_ps(p + 3 * i + 4 * c)), r);
                _mm_storeu_ps(v + 3 * i + 4 * c, vs[c]);
                const __m128 a = _mm_add_ps(xs, _mm_mul_ps(vs[c], dt));
                low[c] = _mm_min_ps(low[c], _mm_min_ps(xs, a));
                high[c] = _mm_max_ps(high[c], _mm_max_ps(xs, a));
                total[c] = _mm_add_ps(total[c], _mm_add_ps(xs, vs[c]));
                const __m128 d = _mm_sub_ps(_mm_loadu_ps(xi + 3 + 4 * c), xs);
                dd[c] = _mm_mul_ps(d, d);
                vs[c] = _mm_mul_ps(vs[c], vs[c]);
            }
            __m128 qx, qy, qz;
            Transpose(vs[0], vs[1], vs[2], qx, qy, qz);
            fast = _mm_max_ps(fast, _mm_add_ps(_mm_add_ps(qx, qy), qz));
            Transpose(dd[0], dd[1], dd[2], qx, qy, qz);
            along = _mm_add_ps(along, _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(qx, qy), qz)));
        }
        alignas(16) float l[12], hgh[12], t[12], f[4];
        for (int c = 0; c < 3; ++c) {
            _mm_store_ps(l + 4 * c, low[c]);
            _mm_store_ps(hgh + 4 * c, high[c]);
            _mm_store_ps(t + 4 * c, total[c]);
        }
        for (int k = 0; k < 12; ++k) {
            lo[k % 3] = std::min(lo[k % 3], l[k]);
            hi[k % 3] = std::max(hi[k % 3], hgh[k]);
            sum += t[k];
        }
        _mm_store_ps(f, fast);
        for (float q : f) fastest = std::max(fastest, q);
        _mm_storeu_ps(lanes, along);
    }
#endif
    for (; i + 4 < n; i += 4)
        for (int j = 0; j < 4; ++j) {
            node(i + j);
            lanes[j] += segment(i + j);
        }
    float length = ((lanes[0] + lanes[1]) + lanes[2]) + lanes[3];
    for (; i < n; ++i) {
        node(i);
        if (i + 1 < n) length += segment(i);
    }
    out.length = length;
    out.lo = glm::vec3(lo[0], lo[1], lo[2]);
    out.hi = glm::vec3(hi[0], hi[1], hi[2]);
    out.fastestSq = fastest;
    out.seconds = seconds;
    return std::isfinite(sum);
}

}  // namespace engine::detail
