// A test picture for the pixel presenters: every pixel tells its place
// apart from its neighbours' in every channel, so a frame read back from a
// window shows a wrong row stride, a swapped channel or an offset.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

inline uint32_t patternAt(int x, int y)
{
    return (static_cast<uint32_t>(x * 7 + y * 3) & 0xff) << 16 | (static_cast<uint32_t>(x + y * 11) & 0xff) << 8 |
           (static_cast<uint32_t>(x * 5 ^ y) & 0xff);
}

// Paints the pattern into the presenter's width × height frame and presents
// it.  False when the presenter gives no frame.
inline bool presentPattern(platform::PixelPresenter& presenter, int width, int height)
{
    uint32_t* pixels = presenter.frame(width, height);
    if (!pixels)
        return false;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(pixels) + y * presenter.rowBytes());
        for (int x = 0; x < width; ++x)
            row[x] = patternAt(x, y);
    }
    presenter.present();
    return true;
}

// The first pixel of a width × height frame read back (0x..RRGGBB from
// `readPixel`, its top byte ignored) that is not the pattern's, or "".
inline std::string firstPixelOffPattern(int width, int height, const std::function<uint32_t(int, int)>& readPixel)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t got = readPixel(x, y) & 0xffffff;
            if (got != patternAt(x, y)) {
                std::ostringstream where;
                where << width << "x" << height << ": column " << x << ", row " << y << " is 0x" << std::hex << got
                      << ", not 0x" << patternAt(x, y);
                return where.str();
            }
        }
    }
    return "";
}
