// CpuPlasma's per-pixel loop on AVX2.  This file alone is compiled with
// AVX2 enabled (see CMakeLists.txt); CpuPlasma calls it only after asking
// the processor, so the program still starts on any x86-64.  It includes
// nothing but the intrinsics and the row's declaration, so that no inline
// function of a shared header is compiled here for AVX2 and picked by the
// linker for the SSE2 path.
#define QUENDRAL_PLASMA_ROW_LANES
#include "render/cpu_plasma_row.h"

#include <immintrin.h>

namespace {

struct Avx2Lanes {
    using F = __m256;
    using I = __m256i;
    static constexpr int kWidth = 8;
    static F splat(float value) { return _mm256_set1_ps(value); }
    static F load(const float* at) { return _mm256_loadu_ps(at); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F min(F a, F b) { return _mm256_min_ps(a, b); }
    static F max(F a, F b) { return _mm256_max_ps(a, b); }
    static F sqrt(F a) { return _mm256_sqrt_ps(a); }
    // To the nearest integer, halves to even, as the GL's conversion.
    static I round(F a) { return _mm256_cvtps_epi32(a); }
    static I shiftLeft16(I a) { return _mm256_slli_epi32(a, 16); }
    static I shiftLeft8(I a) { return _mm256_slli_epi32(a, 8); }
    static I orBits(I a, I b) { return _mm256_or_si256(a, b); }
    static void storeUnaligned(uint32_t* at, I a) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), a); }
};

}  // namespace

void packPlasmaRowAvx2(const PlasmaRow& row, uint32_t* pixels)
{
    packPlasmaRowWith<Avx2Lanes>(row, pixels);
    // The SSE code that runs next (the C library's, ours) would pay for the
    // upper halves of the registers at every instruction.  An optimising
    // compiler clears them itself; an unoptimised build does not.
    _mm256_zeroupper();
}
