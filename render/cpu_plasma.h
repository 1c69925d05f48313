// The plasma drawn by the CPU, without OpenGL: the same picture as the
// fragment shader, pixel for pixel within 1/255 per channel, for machines
// where no usable OpenGL context can be had or where OpenGL is itself a
// software rasteriser.
//
// What depends only on a pixel's place (its column's and its row's cell,
// seam factor and distance from the centre) is made once per size; each
// frame computes the colour of every cell at the cell's point, as the shader
// does, in single precision; each pixel is then its cell's colour times its
// seam factor, times its vignette factor, clamped and packed, in the
// shader's order.  The per-pixel loop runs on SSE2, which every x86-64 has,
// or on AVX2 where the processor has it.  It does not present the pixels:
// platform::PixelPresenter does that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The instruction set of the per-pixel loop.
enum class PixelKernel { Sse2, Avx2 };

// True when this processor runs AVX2 code.
bool processorHasAvx2();

// AVX2 where the processor has it, else SSE2.
PixelKernel fastestPixelKernel();

class CpuPlasma {
public:
    explicit CpuPlasma(PixelKernel kernel = fastestPixelKernel());

    // Paints the frame at `time` seconds of a drawing area of width × height
    // pixels: rows from the top, each `rowBytes` bytes apart, each pixel a
    // 32-bit little-endian 0x00RRGGBB (bytes blue, green, red, 0), which an
    // X11 24- or 32-bit TrueColor image and a Windows 32-bit DIB take as it
    // stands.  A new size remakes the per-size tables first.  Nothing is
    // painted when a side is 0 or less.
    void paint(int width, int height, float time, uint32_t* pixels, size_t rowBytes);

    PixelKernel kernel() const { return kernel_; }

private:
    void makeTablesFor(int width, int height);
    void computeCellColours(float time);

    PixelKernel kernel_;
    int width_ = 0;
    int height_ = 0;
    // Per column, padded to whole vectors: the index of its cell within the
    // cells' columns, its seam factor and its squared distance from the
    // centre (in the picture's 0..1 coordinates).
    std::vector<int> columnCell_;
    std::vector<float> columnSeam_;
    std::vector<float> columnDistance2_;
    // The same per row, top row first.
    std::vector<int> rowCell_;
    std::vector<float> rowSeam_;
    std::vector<float> rowDistance2_;
    // The cells the tables reach: their first index on each axis and their
    // count; the frame's colour of each, red, green and blue, row by row.
    float firstCellX_ = 0;
    float firstCellY_ = 0;
    int cellColumns_ = 0;
    int cellRows_ = 0;
    std::vector<float> cellColours_;
    // The colour of each column in the row of cells being painted.
    std::vector<float> red_;
    std::vector<float> green_;
    std::vector<float> blue_;
};
