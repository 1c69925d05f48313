// The CPU renderer's pixels held against the CPU twin of the shader, at
// every pixel, seams included, on each instruction set this processor has.
#include "render/cpu_plasma.h"
#include "tools/plasma_reference.h"

#include <gtest/gtest.h>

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

// Every channel of every pixel of one row within 1/255 of the reference;
// the byte above red is 0.  Returns a description of the first pixel that
// is not, or "".
std::string firstWrongPixel(const uint32_t* got, const PlasmaColor* want, int width, int row, int height,
                            float time)
{
    const float tolerance = 1.0f / 255.0f + 1e-6f;
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = got[x];
        const float gotChannels[3] = {static_cast<float>((pixel >> 16) & 0xff) / 255.0f,
                                      static_cast<float>((pixel >> 8) & 0xff) / 255.0f,
                                      static_cast<float>(pixel & 0xff) / 255.0f};
        const float wantChannels[3] = {want[x].r, want[x].g, want[x].b};
        for (int k = 0; k < 3; ++k) {
            const float difference = gotChannels[k] - wantChannels[k];
            if ((pixel >> 24) != 0 || difference > tolerance || difference < -tolerance) {
                std::ostringstream where;
                where << width << "x" << height << " at " << time << " s: column " << x << ", row " << row
                      << " is 0x" << std::hex << pixel << std::dec << ", channel " << k << " wants "
                      << wantChannels[k] * 255.0f << "/255";
                return where.str();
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
// row shows under AddressSanitizer.  The frames are made once and the
// reference is computed a row at a time: the sanitizers' build pays dearly
// for every page of memory it touches anew.
TEST_P(CpuPlasmaPixels, MatchTheReferenceAtEveryPixel)
{
    const PixelCase c = GetParam();
    const float w = static_cast<float>(c.width);
    const float h = static_cast<float>(c.height);
    const std::vector<PixelKernel> kernels = kernelsOfThisProcessor();
    std::vector<std::vector<uint32_t>> frames(kernels.size(),
                                              std::vector<uint32_t>(static_cast<size_t>(c.width) * c.height,
                                                                    0xdeadbeef));
    std::vector<PlasmaColor> reference(static_cast<size_t>(c.width));
    for (float time : {0.0f, 3.7f, 123.25f}) {
        for (size_t k = 0; k < kernels.size(); ++k) {
            CpuPlasma plasma(kernels[k]);
            plasma.paint(c.width, c.height, time, frames[k].data(), static_cast<size_t>(c.width) * 4);
        }
        std::vector<std::string> wrong(kernels.size());
        for (int row = 0; row < c.height; ++row) {
            PlasmaColor* want = reference.data();
            for (int x = 0; x < c.width; ++x)
                *want++ = plasmaColor(static_cast<float>(x) + 0.5f, h - static_cast<float>(row) - 0.5f, w, h, time);
            for (size_t k = 0; k < kernels.size(); ++k) {
                if (wrong[k].empty())
                    wrong[k] = firstWrongPixel(&frames[k][static_cast<size_t>(row) * c.width], reference.data(),
                                               c.width, row, c.height, time);
            }
        }
        for (size_t k = 0; k < kernels.size(); ++k)
            EXPECT_EQ(wrong[k], "") << kernelName(kernels[k]);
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
