// Inside CpuPlasma: the per-pixel loop over one row, written once for any
// width of vector and compiled once per instruction set (cpu_plasma_sse2.cpp,
// cpu_plasma_avx2.cpp, the latter with AVX2 enabled).  Each of those files
// defines its vector operations in an unnamed namespace and instantiates
// packPlasmaRow with them, so no code made for AVX2 can be shared with the
// SSE2 path through an inline function of another header.
#pragma once

#include <cstddef>
#include <cstdint>

// One row's inputs: per column (padded to whole vectors of 8) the colour of
// its cell in this row, its seam factor and its squared distance from the
// centre; the row's own seam factor and squared distance.
struct PlasmaRow {
    const float* red;
    const float* green;
    const float* blue;
    const float* columnSeam;
    const float* columnDistance2;
    float rowSeam;
    float rowDistance2;
    int width;
};

void packPlasmaRowSse2(const PlasmaRow& row, uint32_t* pixels);
void packPlasmaRowAvx2(const PlasmaRow& row, uint32_t* pixels);

#ifdef QUENDRAL_PLASMA_ROW_LANES
namespace {

// Each pixel, in the shader's order: the vignette amount 1 - |place - 0.5|,
// the colour times the seam factor (the smaller of the column's and the
// row's), times the vignette factor, clamped to 0..1 and rounded to 8 bits.
// `Lanes` supplies a vector of floats `F`, of integers `I`, and their
// operations; kWidth is the number of lanes.
template <class Lanes>
void packPlasmaRowWith(const PlasmaRow& row, uint32_t* pixels)
{
    using F = typename Lanes::F;
    using I = typename Lanes::I;
    const F rowSeam = Lanes::splat(row.rowSeam);
    const F rowDistance2 = Lanes::splat(row.rowDistance2);
    const F one = Lanes::splat(1.0f);
    const F zero = Lanes::splat(0.0f);
    const F tenth = Lanes::splat(0.1f);
    const F two = Lanes::splat(2.0f);
    const F pointThree = Lanes::splat(0.3f);
    const F full = Lanes::splat(255.0f);
    const auto channel = [&](F colour, F seam, F vignette) {
        const F value = Lanes::mul(Lanes::mul(colour, seam), vignette);
        return Lanes::round(Lanes::mul(Lanes::max(Lanes::min(value, one), zero), full));
    };
    for (int x = 0; x < row.width; x += Lanes::kWidth) {
        const F distance = Lanes::sqrt(Lanes::add(Lanes::load(row.columnDistance2 + x), rowDistance2));
        const F vignetteAmount = Lanes::sub(one, distance);
        const F vignette = Lanes::sub(Lanes::mul(Lanes::add(vignetteAmount, tenth), two), pointThree);
        const F seam = Lanes::min(Lanes::load(row.columnSeam + x), rowSeam);
        const I red = channel(Lanes::load(row.red + x), seam, vignette);
        const I green = channel(Lanes::load(row.green + x), seam, vignette);
        const I blue = channel(Lanes::load(row.blue + x), seam, vignette);
        const I packed = Lanes::orBits(Lanes::orBits(Lanes::shiftLeft16(red), Lanes::shiftLeft8(green)), blue);
        if (row.width - x >= Lanes::kWidth) {
            Lanes::storeUnaligned(pixels + x, packed);
        } else {
            // The last, partial vector: the caller's row may end right after
            // its last pixel.
            alignas(32) uint32_t last[Lanes::kWidth];
            Lanes::storeUnaligned(last, packed);
            for (int i = 0; i < row.width - x; ++i)
                pixels[x + i] = last[i];
        }
    }
}

}  // namespace
#endif
