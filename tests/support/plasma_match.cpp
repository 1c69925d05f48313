/*
 * Checks a screen capture against the CPU reference of the plasma shader. fitFrameTime takes a
 * sparse, evenly spread sample of pixels away from cell seams and searches for the reference time
 * whose colours give the least summed channel error. countWrongPixels then compares every pixel
 * away from seams at that time within a tolerance. waitForScreenPlasma repeats capture, fit and
 * count until a capture has no wrong pixel. Picture rows count down from the top while the
 * reference's y counts up, so each pixel's centre is passed as (x + 0.5, h - row - 0.5).
 */
#include "support/plasma_match.h"

#include "tools/plasma_reference.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <thread>
#include <vector>

namespace {

bool differs(const unsigned char* got, const PlasmaColor& want, float tolerance)
{
    // True when any single channel, scaled to 0..1, is off by more than the tolerance: with 3/255
    // a byte of 128 passes against a reference of 130/255 but fails against 132/255.
    return std::fabs(got[0] / 255.0f - want.r) > tolerance || std::fabs(got[1] / 255.0f - want.g) > tolerance ||
           std::fabs(got[2] / 255.0f - want.b) > tolerance;
}

// The sum of absolute channel differences over the sample; it only ranks candidate times against
// one another, so lower is better and its scale does not matter.
float sampleError(const ScreenPicture& picture, const std::vector<std::pair<int, int>>& samples, float t)
{
    const float w = static_cast<float>(picture.width);
    const float h = static_cast<float>(picture.height);
    float error = 0;
    for (const auto& [x, row] : samples) {
        const PlasmaColor want = plasmaColor(x + 0.5f, h - row - 0.5f, w, h, t);
        const unsigned char* got = picture.at(x, row);
        error += std::fabs(got[0] / 255.0f - want.r) + std::fabs(got[1] / 255.0f - want.g) +
                 std::fabs(got[2] / 255.0f - want.b);
    }
    return error;
}

}  // namespace

float fitFrameTime(const ScreenPicture& picture, float from, float to)
{
    const float w = static_cast<float>(picture.width);
    const float h = static_cast<float>(picture.height);
    // Candidates on a grid of about 100 x 60 points, away from the seams by
    // two pixels, or by one where the cells are too small for that (a
    // preview); then about 500 of them, evenly spread.
    const int step = std::max(1, std::min(picture.width / 100, picture.height / 60));
    std::vector<std::pair<int, int>> samples;
    // The two-pixel margin is tried first, and the grid is rebuilt with one pixel only when it
    // leaves fewer than 200 candidates; if both leave fewer, the one-pixel set is used anyway. For
    // 1920 × 1080 the step is min(19, 18) = 18, so candidates start at 9.
    for (float margin : {2.0f, 1.0f}) {
        samples.clear();
        for (int row = step / 2; row < picture.height; row += step) {
            for (int x = step / 2; x < picture.width; x += step) {
                if (!nearCellSeam(x + 0.5f, h - row - 0.5f, w, h, margin))
                    samples.emplace_back(x, row);
            }
        }
        if (samples.size() >= 200)
            break;
    }
    // Thins the candidates to about 500: 1200 candidates give a stride of 2 and 600 samples, while
    // fewer than 1000 keep every candidate.
    const size_t stride = std::max<size_t>(1, samples.size() / 500);
    std::vector<std::pair<int, int>> spread;
    for (size_t i = 0; i < samples.size(); i += stride)
        spread.push_back(samples[i]);
    samples.swap(spread);

    float best = from;
    float bestError = 1e30f;
    // Coarse pass in steps of 2 ms of frame time, 30000 evaluations over the default minute; with
    // an empty sample every error is 0, so the first time, `from`, wins.
    for (float t = from; t < to; t += 0.002f) {
        const float error = sampleError(picture, samples, t);
        if (error < bestError) {
            bestError = error;
            best = t;
        }
    }
    const float coarse = best;
    // Fine pass 3 ms either side of the coarse best in 0.02 ms steps; bestError carries over, so a
    // time replaces the coarse one only when it is strictly better.
    for (float t = coarse - 0.003f; t < coarse + 0.003f; t += 0.00002f) {
        const float error = sampleError(picture, samples, t);
        if (error < bestError) {
            bestError = error;
            best = t;
        }
    }
    return best;
}

long countWrongPixels(const ScreenPicture& picture, float t, float tolerance, long* compared)
{
    const float w = static_cast<float>(picture.width);
    const float h = static_cast<float>(picture.height);
    long wrong = 0;
    *compared = 0;
    for (int row = 0; row < picture.height; ++row) {
        for (int x = 0; x < picture.width; ++x) {
            // Seams are always skipped with a one-pixel margin here, whatever margin the sample
            // used.
            if (nearCellSeam(x + 0.5f, h - row - 0.5f, w, h, 1.0f))
                continue;
            ++*compared;
            if (differs(picture.at(x, row), plasmaColor(x + 0.5f, h - row - 0.5f, w, h, t), tolerance))
                ++wrong;
        }
    }
    return wrong;
}

ScreenPlasmaFit waitForScreenPlasma(const X11Screen& screen)
{
    return waitForScreenPlasma([&] { return screen.grabAll(); });
}

ScreenPlasmaFit waitForScreenPlasma(const std::function<ScreenPicture()>& capture)
{
    ScreenPlasmaFit fit;
    // fit.wrong starts at -1, so at least one capture is taken; the loop ends after a capture with
    // no wrong pixel or after 20 tries, about 6 s of waiting.
    for (int attempt = 0; attempt < 20 && fit.wrong != 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const ScreenPicture shot = capture();
        if (shot.empty()) {
            // Resetting drops a previous capture's fit, so a run ending on an empty capture
            // reports wrong = -1.
            fit = ScreenPlasmaFit {};
            continue;
        }
        fit.t = fitFrameTime(shot);
        fit.wrong = countWrongPixels(shot, fit.t, 3.0f / 255.0f, &fit.compared);
        // Widening to long before multiplying keeps the product of int sizes from overflowing.
        fit.pixels = static_cast<long>(shot.width) * shot.height;
    }
    return fit;
}
