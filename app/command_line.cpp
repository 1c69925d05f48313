#include "app/command_line.h"

#include "platform/platform.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cctype>

CommandLine* commandLine = nullptr;

namespace {

// Reads a decimal integer as atoi does (leading white space, an optional
// sign, digits; 0 when no digit follows) and keeps its low 32 bits, read as
// a signed number: the host writes a handle, a 32-bit value, as an unsigned
// or a signed decimal, and both spellings must name the same window.  No
// number is too long for this; the digits past 32 bits just wrap.
int32_t readHandle(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    uint32_t low = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        low = low * 10u + static_cast<uint32_t>(*text - '0');
    if (negative)
        low = 0u - low;
    if (low <= static_cast<uint32_t>(INT32_MAX))
        return static_cast<int32_t>(low);
    return static_cast<int32_t>(low - 0x80000000u) + INT32_MIN;
}

// Where the last option `name` (spelled with its one dash, "-renderer")
// starts in the text, given with one dash or two, as X programs' options
// are: after the start or a space.  Null when it is not there.
const char* lastOption(const char* text, const char* name)
{
    const char* last = nullptr;
    for (const char* at = std::strstr(text, name); at; at = std::strstr(at + 1, name)) {
        const char* start = at > text && at[-1] == '-' ? at - 1 : at;
        if (start == text || std::isspace(static_cast<unsigned char>(start[-1])))
            last = at;
    }
    return last;
}

// The renderer named after the last "--renderer" (or "-renderer") of the
// text: "cpu" or "gl" after a space or '=', as a whole word.  Automatic for
// any other value.
RendererChoice readRendererChoice(const char* text)
{
    static const char kOption[] = "-renderer";
    const char* last = lastOption(text, kOption);
    if (!last)
        return RendererChoice::Automatic;
    const char* value = last + sizeof kOption - 1;
    if (*value != '=' && !std::isspace(static_cast<unsigned char>(*value)))
        return RendererChoice::Automatic;
    ++value;
    while (std::isspace(static_cast<unsigned char>(*value)))
        ++value;
    size_t length = 0;
    while (value[length] && !std::isspace(static_cast<unsigned char>(value[length])))
        ++length;
    if (length == 3 && std::strncmp(value, "cpu", 3) == 0)
        return RendererChoice::Cpu;
    if (length == 2 && std::strncmp(value, "gl", 2) == 0)
        return RendererChoice::Gl;
    return RendererChoice::Automatic;
}

}  // namespace

CommandLine::CommandLine(const char* text)
    : mode(Default), windowHandle(0), singlePass(false)
{
    if (!text)
        return;
    singlePass = lastOption(text, "-single-pass") != nullptr;
    renderer = singlePass ? RendererChoice::Gl : readRendererChoice(text);
    for (const char* at = text; *at; ++at) {
        if (*at != '/')
            continue;
        switch (at[1]) {
        case 'p': mode = Preview; break;
        case 's': mode = Run; break;
        case 'c': mode = Configure; break;
        default: break;
        }
        if (mode == Default)
            continue;
        // The handle starts after the switch letter and one separator; a
        // text that ends within those two characters has no handle.
        if (at[1] == '\0' || at[2] == '\0')
            windowHandle = 0;
        else
            windowHandle = readHandle(at + 3);
    }
}

int CommandLine::checkSingleInstance() const
{
    return platform::acquireInstanceMarker("K_OPENGL_SCREENSAVER") ? 1 : 0;
}
