// CpuPlasma's per-pixel loop on SSE2, which every x86-64 processor has.
#define QUENDRAL_PLASMA_ROW_LANES
#include "render/cpu_plasma_row.h"

#include <emmintrin.h>

namespace {

// Sse2Lanes supplies the operations that packPlasmaRowWith needs, each a single SSE2 intrinsic on
// four floats or four 32-bit integers.
struct Sse2Lanes {
    using F = __m128;
    using I = __m128i;
    // The loop steps four columns at a time; a row 10 wide stores columns 0..7 whole and copies
    // the last two lanes through a local buffer.
    static constexpr int kWidth = 4;
    static F splat(float value) { return _mm_set1_ps(value); }
    static F load(const float* at) { return _mm_loadu_ps(at); }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F min(F a, F b) { return _mm_min_ps(a, b); }
    static F max(F a, F b) { return _mm_max_ps(a, b); }
    static F sqrt(F a) { return _mm_sqrt_ps(a); }
    // To the nearest integer, halves to even, as the GL's conversion.
    static I round(F a) { return _mm_cvtps_epi32(a); }
    // Red goes to bits 16..23 and green to 8..15, with blue left at 0..7; after clamping, each
    // rounded value is 0..255, so the fields never overlap.
    static I shiftLeft16(I a) { return _mm_slli_epi32(a, 16); }
    static I shiftLeft8(I a) { return _mm_slli_epi32(a, 8); }
    static I orBits(I a, I b) { return _mm_or_si128(a, b); }
    static void storeUnaligned(uint32_t* at, I a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), a); }
};

}  // namespace

void packPlasmaRowSse2(const PlasmaRow& row, uint32_t* pixels)
{
    packPlasmaRowWith<Sse2Lanes>(row, pixels);
}
