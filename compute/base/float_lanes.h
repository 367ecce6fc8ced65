// Four single-precision numbers operated on at once: each lane undergoes the
// correctly rounded operation that a float of its own would, so code written
// on lanes gives every lane the bits of the same code written on floats
// (with the same order of operations).
#pragma once

#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

constexpr int kLanes = 4;
typedef float Lanes __attribute__((vector_size(kLanes * sizeof(float))));

inline Lanes LoadLanes(const float* from) {
    Lanes v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

inline void StoreLanes(const Lanes& v, float* to) { std::memcpy(to, &v, sizeof v); }

inline Lanes SqrtLanes(Lanes x) {
#if defined(__SSE__)
    return _mm_sqrt_ps(x);
#else
    for (int l = 0; l < kLanes; ++l) x[l] = std::sqrt(x[l]);
    return x;
#endif
}

// a + (b - a) / span * along, lane by lane: linear interpolation from a at
// the grid value g0 to b at g1, span = g1 - g0 and along = x - g0.
inline Lanes LerpLanes(Lanes a, Lanes b, float span, float along) {
    return a + (b - a) / span * along;
}
