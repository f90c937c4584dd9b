#pragma once
// Internal: the rope's four-lane helpers on the x86-64 processors' SSE2. The browser build
// has no SSE2 and takes each pass's one-at-a-time form instead.

// The passes over every particle are also built for processors with AVX, picked when the
// program starts: the same SSE2 operations in the three-operand form, which spares the
// register copies the two-operand form needs, so the same numbers come out with fewer
// instructions. (No fused multiply-add: every sum is rounded as before.) GCC on Linux makes
// the choice through its resolver; elsewhere there is the one form.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
#define ROPE_LANES_CLONES __attribute__((target_clones("avx", "default")))
#else
#define ROPE_LANES_CLONES
#endif

#if defined(__SSE2__)
#include <emmintrin.h>

namespace engine::detail {

/// Four nodes as three lanes of four, [x0 y0 z0 x1] [y1 z1 x2 y2] [z2 x3 y3 z3], to their
/// x, y and z.
inline void Transpose(__m128 a, __m128 b, __m128 c, __m128& xs, __m128& ys, __m128& zs) {
    const __m128 u = _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 1, 0, 2));
    xs = _mm_shuffle_ps(a, u, _MM_SHUFFLE(2, 0, 3, 0));
    const __m128 p = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 0, 1));
    const __m128 q = _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 2, 0, 3));
    ys = _mm_shuffle_ps(p, q, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 r = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 1, 0, 2));
    zs = _mm_shuffle_ps(r, c, _MM_SHUFFLE(3, 0, 2, 0));
}

/// Per lane: `yes` where `mask` is all ones, else `no`.
inline __m128 Select(__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

}  // namespace engine::detail
#endif
