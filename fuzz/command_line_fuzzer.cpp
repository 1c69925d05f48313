// Feeds arbitrary bytes to the Windows switches' parser as the command line
// that WinMain receives: the text up to its terminating NUL, the one
// terminator the entry point guarantees.  Besides the sanitizers' findings,
// a result that breaks the parser's promises aborts: the mode is one of the
// four, the last lowercase switch letter after a '/' decides it, the
// handle is the low 32 bits, sign-extended, of the number that the last '/'
// reads, and -single-pass (one dash or two) at the start of a word draws in
// one pass.
#include "app/command_line.h"

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// The parser alone never takes the instance marker.
bool platform::acquireInstanceMarker(const char* /*name*/)
{
    std::abort();
}

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

bool isSwitch(char letter)
{
    return letter == 'p' || letter == 's' || letter == 'c';
}

SaverMode modeOf(char letter)
{
    return letter == 'p' ? Preview : letter == 's' ? Run : Configure;
}

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether a word of the text (a run between white space) starts with the
// option spelled with one dash or with two.
bool wordStartsWithOption(const char* text, const char* oneDash)
{
    const size_t length = std::strlen(oneDash);
    for (const char* word = text; *word; ++word) {
        if (isSpace(*word) || (word > text && !isSpace(word[-1])))
            continue;
        const char* at = word[0] == '-' && word[1] == '-' ? word + 1 : word;
        if (std::strncmp(at, oneDash, length) == 0)
            return true;
    }
    return false;
}

// The handle that `text` spells, worked out another way than the parser
// does: the digits as a decimal number modulo 2^32 in blocks of nine, then
// negated modulo 2^32 after a '-', then read as a signed 32-bit number.
int32_t expectedHandle(const char* text)
{
    while (isSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    uint64_t low = 0;
    while (*text >= '0' && *text <= '9') {
        uint64_t block = 0;
        uint64_t scale = 1;
        for (int digit = 0; digit < 9 && *text >= '0' && *text <= '9'; ++digit, ++text) {
            block = block * 10 + static_cast<uint64_t>(*text - '0');
            scale *= 10;
        }
        low = (low * scale + block) % (uint64_t {1} << 32);
    }
    if (negative)
        low = ((uint64_t {1} << 32) - low) % (uint64_t {1} << 32);
    return low < (uint64_t {1} << 31) ? static_cast<int32_t>(low)
                                      : static_cast<int32_t>(static_cast<int64_t>(low) - (int64_t {1} << 32));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A heap copy of exactly the bytes and their terminator, so that a read
    // past the NUL is a sanitizer finding.
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    const CommandLine parsed(text.get());

    require(parsed.mode == Preview || parsed.mode == Run || parsed.mode == Configure || parsed.mode == Default);
    require(parsed.singlePass == wordStartsWithOption(text.get(), "-single-pass"));

    // Reading backwards: the last switch letter decides the mode, and the
    // last '/' at or after the first switch reads the handle.
    const size_t length = std::strlen(text.get());
    const char* lastSwitch = nullptr;
    const char* firstSwitch = nullptr;
    for (size_t at = 0; at + 1 < length; ++at) {
        if (text[at] == '/' && isSwitch(text[at + 1])) {
            if (!firstSwitch)
                firstSwitch = &text[at];
            lastSwitch = &text[at];
        }
    }
    if (!firstSwitch) {
        require(parsed.mode == Default && parsed.windowHandle == 0);
        return 0;
    }
    require(parsed.mode == modeOf(lastSwitch[1]));
    const char* lastSlash = std::strrchr(text.get(), '/');
    const size_t after = static_cast<size_t>(lastSlash - text.get()) + 1;
    const int32_t handle = after + 2 > length ? 0 : expectedHandle(lastSlash + 3);
    require(parsed.windowHandle == handle);
    return 0;
}
