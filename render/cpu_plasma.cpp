#include "render/cpu_plasma.h"

#include "render/cpu_plasma_row.h"

#include <algorithm>
#include <cmath>

namespace {

// The shader's constants, made as the shader makes them.
const float kPixelSize = 0.025f * 10.0f;  // the side of a cell in uv units
const float kPi2 = 3.14159f * 2.0f;
const float kBoxSide = 10.0f;  // the picture's height in uv units

float nsin(float a) { return (std::sin(a) + 1.0f) / 2.0f; }
float ncos(float a) { return (std::cos(a) + 1.0f) / 2.0f; }

// A column's or a row's share of a pixel: the index of its cell, its seam
// factor (the power of the cosine; the power is monotonic, so the smaller of
// a column's and a row's is the pixel's), and its squared distance from the
// centre in the picture's 0..1 coordinates.
struct AxisPlace {
    float cell;
    float seam;
    float distance2;
};

// `place` is the pixel centre's place across the axis (0..1), `uv` its uv
// coordinate on that axis, both computed as the shader computes them.
AxisPlace axisPlace(float place, float uv)
{
    const float fromCentre = place - 0.5f;
    return {std::floor(uv / kPixelSize + 0.5f), std::pow(ncos(uv / kPixelSize * kPi2), 0.1f), fromCentre * fromCentre};
}

float triStep(float lbound, float ubound, float value)
{
    const float halfRange = (ubound - lbound) / 2.0f;
    return std::clamp((halfRange - std::fabs(value - lbound - halfRange)) / halfRange, 0.0f, 1.0f);
}

size_t paddedToVectors(int count)
{
    return (static_cast<size_t>(count) + 7) & ~static_cast<size_t>(7);
}

}  // namespace

// ---------------------------------------------------------------------------
// Public
// ---------------------------------------------------------------------------

bool processorHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

PixelKernel fastestPixelKernel()
{
    return processorHasAvx2() ? PixelKernel::Avx2 : PixelKernel::Sse2;
}

CpuPlasma::CpuPlasma(PixelKernel kernel) : kernel_(kernel) {}

void CpuPlasma::paint(int width, int height, float time, uint32_t* pixels, size_t rowBytes)
{
    if (width <= 0 || height <= 0)
        return;
    if (width != width_ || height != height_)
        makeTablesFor(width, height);
    computeCellColours(time);

    void (*packRow)(const PlasmaRow&, uint32_t*) = kernel_ == PixelKernel::Avx2 ? packPlasmaRowAvx2 : packPlasmaRowSse2;
    PlasmaRow row {red_.data(), green_.data(), blue_.data(), columnSeam_.data(), columnDistance2_.data(), 0, 0, width};
    int colouredCellRow = -1;
    unsigned char* rowStart = reinterpret_cast<unsigned char*>(pixels);
    for (int y = 0; y < height; ++y, rowStart += rowBytes) {
        const int cellRow = rowCell_[y];
        if (cellRow != colouredCellRow) {
            const float* colours = &cellColours_[static_cast<size_t>(cellRow) * cellColumns_ * 3];
            for (size_t x = 0; x < red_.size(); ++x) {
                const float* colour = colours + static_cast<size_t>(columnCell_[x]) * 3;
                red_[x] = colour[0];
                green_[x] = colour[1];
                blue_[x] = colour[2];
            }
            colouredCellRow = cellRow;
        }
        row.rowSeam = rowSeam_[y];
        row.rowDistance2 = rowDistance2_[y];
        packRow(row, reinterpret_cast<uint32_t*>(rowStart));
    }
}

// ---------------------------------------------------------------------------
// Internal
// ---------------------------------------------------------------------------

// The per-size tables, each value computed from the pixel centre as the
// shader's getuv_centerX computes it: the picture is 10 units high, centred
// across, y growing downwards from the top edge.
void CpuPlasma::makeTablesFor(int width, int height)
{
    const float screenWidth = static_cast<float>(width);
    const float screenHeight = static_cast<float>(height);
    const float aspect = screenWidth / screenHeight;
    const float newWidth = kBoxSide * aspect;
    const float left = 0.0f - (newWidth - kBoxSide) / 2.0f;

    std::vector<AxisPlace> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        const float place = (static_cast<float>(x) + 0.5f) / screenWidth;
        float uv = place * kBoxSide;
        uv *= aspect;
        columns[x] = axisPlace(place, uv + left);
    }
    std::vector<AxisPlace> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const float fragY = screenHeight - static_cast<float>(y) - 0.5f;
        const float place = (screenHeight - fragY) / screenHeight;
        rows[y] = axisPlace(place, place * kBoxSide + 0.0f);
    }

    const auto byCell = [](const AxisPlace& a, const AxisPlace& b) { return a.cell < b.cell; };
    const auto [firstColumn, lastColumn] = std::minmax_element(columns.begin(), columns.end(), byCell);
    const auto [firstRow, lastRow] = std::minmax_element(rows.begin(), rows.end(), byCell);
    firstCellX_ = firstColumn->cell;
    firstCellY_ = firstRow->cell;
    cellColumns_ = static_cast<int>(lastColumn->cell - firstCellX_) + 1;
    cellRows_ = static_cast<int>(lastRow->cell - firstCellY_) + 1;
    cellColours_.assign(static_cast<size_t>(cellColumns_) * cellRows_ * 3, 0.0f);

    // Column tables are padded to whole vectors with cell 0, no seam factor
    // and no distance: the padding's pixels are computed and never stored.
    const size_t padded = paddedToVectors(width);
    columnCell_.assign(padded, 0);
    columnSeam_.assign(padded, 0.0f);
    columnDistance2_.assign(padded, 0.0f);
    red_.assign(padded, 0.0f);
    green_.assign(padded, 0.0f);
    blue_.assign(padded, 0.0f);
    for (int x = 0; x < width; ++x) {
        columnCell_[x] = static_cast<int>(columns[x].cell - firstCellX_);
        columnSeam_[x] = columns[x].seam;
        columnDistance2_[x] = columns[x].distance2;
    }
    rowCell_.resize(static_cast<size_t>(height));
    rowSeam_.resize(static_cast<size_t>(height));
    rowDistance2_.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rowCell_[y] = static_cast<int>(rows[y].cell - firstCellY_);
        rowSeam_[y] = rows[y].seam;
        rowDistance2_[y] = rows[y].distance2;
    }
    width_ = width;
    height_ = height;
}

// The colour of every cell the tables reach, computed at the cell's point as
// the shader's plasma_a and a_to_color compute it.
void CpuPlasma::computeCellColours(float time)
{
    const float lbound = 0.0f;
    const float ubound = kBoxSide;
    const float p1x = nsin(1.3f * time) * (ubound - lbound) + lbound;
    const float p1y = nsin(1.9f * time) * (ubound - lbound) + lbound;
    const float p2x = nsin(1.2f * time) * (ubound - lbound) + lbound;
    const float p2y = nsin(2.2f * time) * (ubound - lbound) + lbound;
    float* colour = cellColours_.data();
    for (int j = 0; j < cellRows_; ++j) {
        const float v = (static_cast<float>(j) + firstCellY_) * kPixelSize;
        const float rowTerm = nsin(v / 2.0f);
        for (int i = 0; i < cellColumns_; ++i, colour += 3) {
            const float u = (static_cast<float>(i) + firstCellX_) * kPixelSize;
            const float d1x = p1x - u;
            const float d1y = p1y - v;
            const float d2x = p2x - u;
            const float d2y = p2y - v;
            const float a = (nsin(std::sqrt(d1x * d1x + d1y * d1y)) + nsin(std::sqrt(d2x * d2x + d2y * d2y))
                             + nsin(u / 3.0f) + rowTerm)
                            / 4.0f;
            const float b = 1.0f - a;
            colour[0] = triStep(0.0f, 0.75f, b);
            colour[1] = triStep(0.12f, 0.95f, b);
            colour[2] = triStep(0.4f, 1.0f, b);
        }
    }
}
