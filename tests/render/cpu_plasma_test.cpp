// The CPU renderer's pixels held against the CPU twin of the shader, at
// every pixel, seams included, on each instruction set this processor has.
#include "render/cpu_plasma.h"
#include "tools/plasma_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PixelCase {
    int width;
    int height;
};

std::vector<PixelKernel> kernelsOfThisProcessor()
{
    std::vector<PixelKernel> kernels {PixelKernel::Sse2};
    if (processorHasAvx2())
        kernels.push_back(PixelKernel::Avx2);
    return kernels;
}

const char* kernelName(PixelKernel kernel)
{
    return kernel == PixelKernel::Avx2 ? "AVX2" : "SSE2";
}

// Every channel of every pixel within 1/255 of the reference; the byte above
// red is 0.  Returns a description of the first pixel that is not, or "".
std::string firstWrongPixel(const std::vector<uint32_t>& pixels, int width, int height, float time,
                            const std::vector<PlasmaColor>& reference)
{
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const uint32_t got = pixels[static_cast<size_t>(row) * width + x];
            const PlasmaColor& want = reference[static_cast<size_t>(row) * width + x];
            const float gotChannels[3] = {((got >> 16) & 0xff) / 255.0f, ((got >> 8) & 0xff) / 255.0f,
                                          (got & 0xff) / 255.0f};
            const float wantChannels[3] = {want.r, want.g, want.b};
            for (int k = 0; k < 3; ++k) {
                if ((got >> 24) != 0 || std::fabs(gotChannels[k] - wantChannels[k]) > 1.0f / 255.0f + 1e-6f) {
                    std::ostringstream where;
                    where << width << "x" << height << " at " << time << " s: column " << x << ", row " << row
                          << " is 0x" << std::hex << got << std::dec << ", channel " << k << " wants "
                          << wantChannels[k] * 255.0f << "/255";
                    return where.str();
                }
            }
        }
    }
    return "";
}

class CpuPlasmaPixels : public ::testing::TestWithParam<PixelCase> {
};

// The pixel tests' sizes (a screen, a 4K screen, the Windows preview),
// portrait, and a size whose width is neither a multiple of a cell nor of a
// vector, at the pixel tests' times.  Each kernel paints into a buffer of
// exactly width × height pixels, so that a store past the last pixel of a
// row shows under AddressSanitizer.
TEST_P(CpuPlasmaPixels, MatchTheReferenceAtEveryPixel)
{
    const PixelCase c = GetParam();
    const float w = static_cast<float>(c.width);
    const float h = static_cast<float>(c.height);
    for (float time : {0.0f, 3.7f, 123.25f}) {
        std::vector<PlasmaColor> reference(static_cast<size_t>(c.width) * c.height);
        for (int row = 0; row < c.height; ++row)
            for (int x = 0; x < c.width; ++x)
                reference[static_cast<size_t>(row) * c.width + x] =
                    plasmaColor(static_cast<float>(x) + 0.5f, h - static_cast<float>(row) - 0.5f, w, h, time);
        for (PixelKernel kernel : kernelsOfThisProcessor()) {
            CpuPlasma plasma(kernel);
            std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height, 0xdeadbeef);
            plasma.paint(c.width, c.height, time, pixels.data(), static_cast<size_t>(c.width) * 4);
            EXPECT_EQ(firstWrongPixel(pixels, c.width, c.height, time, reference), "") << kernelName(kernel);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CpuPlasmaPixels,
                         ::testing::Values(PixelCase {1920, 1080}, PixelCase {3840, 2160}, PixelCase {152, 112},
                                           PixelCase {600, 1000}, PixelCase {1001, 599}));

// One renderer through several sizes, as a window that is resized: each
// frame is the one a new renderer paints at that size.  Rows lie
// `rowBytes` apart with a gap after each, which stays as it was.
TEST(CpuPlasma, FollowsANewSizeAndKeepsToItsRows)
{
    for (PixelKernel kernel : kernelsOfThisProcessor()) {
        CpuPlasma resized(kernel);
        for (PixelCase c : {PixelCase {640, 360}, PixelCase {13, 7}, PixelCase {300, 400}, PixelCase {640, 360}}) {
            const size_t rowPixels = static_cast<size_t>(c.width) + 3;
            std::vector<uint32_t> strided(rowPixels * c.height, 0xdeadbeef);
            resized.paint(c.width, c.height, 42.0f, strided.data(), rowPixels * 4);

            CpuPlasma fresh(kernel);
            std::vector<uint32_t> packed(static_cast<size_t>(c.width) * c.height);
            fresh.paint(c.width, c.height, 42.0f, packed.data(), static_cast<size_t>(c.width) * 4);
            for (int row = 0; row < c.height; ++row) {
                ASSERT_EQ(std::memcmp(&strided[row * rowPixels], &packed[static_cast<size_t>(row) * c.width],
                                      static_cast<size_t>(c.width) * 4),
                          0)
                    << kernelName(kernel) << " " << c.width << "x" << c.height << " row " << row;
                for (size_t gap = c.width; gap < rowPixels; ++gap)
                    ASSERT_EQ(strided[row * rowPixels + gap], 0xdeadbeefu) << "row " << row;
            }
        }
    }
}

// A side of 0 paints nothing (a minimised window), and the next real size
// paints whole.
TEST(CpuPlasma, PaintsNothingOnAnEmptyArea)
{
    CpuPlasma plasma;
    uint32_t pixel = 0xdeadbeef;
    plasma.paint(0, 100, 1.0f, &pixel, 0);
    plasma.paint(100, 0, 1.0f, &pixel, 400);
    EXPECT_EQ(pixel, 0xdeadbeefu);
    plasma.paint(1, 1, 0.0f, &pixel, 4);
    EXPECT_NE(pixel, 0xdeadbeefu);
}

}  // namespace
