#include "app/command_line.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

struct ParseCase {
    const char* text;
    SaverMode mode;
    int32_t windowHandle;
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, GivesModeAndHandle)
{
    const ParseCase& c = GetParam();
    const CommandLine parsed(c.text);
    EXPECT_EQ(parsed.mode, c.mode) << "\"" << c.text << "\"";
    EXPECT_EQ(parsed.windowHandle, c.windowHandle) << "\"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineParse,
    ::testing::Values(
        ParseCase {"", Default, 0},
        ParseCase {"/s", Run, 0},
        ParseCase {"/p 1234", Preview, 1234},
        ParseCase {"/c:1234", Configure, 1234},
        ParseCase {"/S", Default, 0},
        ParseCase {"/P 1234", Default, 0},
        ParseCase {"/C", Default, 0},
        ParseCase {"/s /c", Configure, 0},
        ParseCase {"/p 1234 /x", Preview, 0},  // the second '/' reads the handle again
        ParseCase {"/p", Preview, 0},
        ParseCase {"/p ", Preview, 0},
        ParseCase {"/p   -42", Preview, -42},  // atoi skips white space, reads a sign
        ParseCase {"/p 12abc", Preview, 12},
        ParseCase {"/x 55", Default, 0},      // no switch yet: nothing is read
        ParseCase {"/x /p 7", Preview, 7}));

// The host writes a handle, a 32-bit value, as a decimal number that may lie
// above 2^31; its low 32 bits, sign-extended, are the handle.
struct HandleCase {
    const char* number;
    int32_t windowHandle;
};

class WindowHandleDigits : public ::testing::TestWithParam<HandleCase> {};

TEST_P(WindowHandleDigits, KeepTheLow32BitsSignExtended)
{
    const HandleCase& c = GetParam();
    const std::string text = std::string("/p ") + c.number;
    const CommandLine parsed(text.c_str());
    EXPECT_EQ(parsed.mode, Preview) << "\"" << text << "\"";
    EXPECT_EQ(parsed.windowHandle, c.windowHandle) << "\"" << text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, WindowHandleDigits,
    ::testing::Values(
        HandleCase {"0", 0},
        HandleCase {"66022", 66022},
        HandleCase {"2147483647", INT32_MAX},                 // 2^31 - 1
        HandleCase {"2147483648", INT32_MIN},                 // 2^31
        HandleCase {"3221291162", -1073676134},               // 0xC001029A
        HandleCase {"4294967295", -1},                        // 2^32 - 1
        HandleCase {"4294967296", 0},                         // 2^32
        HandleCase {"4295033318", 66022},                     // 2^32 + 66022
        HandleCase {"99999999999", 1215752191},               // 0x174876E7FF
        HandleCase {"123456789012345678901234567890", 1312754386},  // wraps, never saturates
        HandleCase {"-1", -1},
        HandleCase {"-2147483648", INT32_MIN},
        HandleCase {"-2147483649", INT32_MAX},
        HandleCase {"-99999999999", -1215752191},
        HandleCase {"+66022", 66022},
        HandleCase {"3221291162xyz", -1073676134},            // garbage after the digits is not read
        HandleCase {"abc", 0}));

// "--renderer" beside the switches: cpu or gl forces one; anything else is
// ignored as the switches ignore what they do not know; "--single-pass"
// draws with OpenGL whatever "--renderer" says.
struct RendererCase {
    const char* text;
    RendererChoice renderer;
    bool singlePass;
    SaverMode mode;
};

class RendererOption : public ::testing::TestWithParam<RendererCase> {};

TEST_P(RendererOption, ChoosesTheRenderer)
{
    const RendererCase& c = GetParam();
    const CommandLine parsed(c.text);
    EXPECT_EQ(parsed.renderer, c.renderer) << "\"" << c.text << "\"";
    EXPECT_EQ(parsed.singlePass, c.singlePass) << "\"" << c.text << "\"";
    EXPECT_EQ(parsed.mode, c.mode) << "\"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Values, RendererOption,
    ::testing::Values(
        RendererCase {"", RendererChoice::Automatic, false, Default},
        RendererCase {"/s", RendererChoice::Automatic, false, Run},
        RendererCase {"/s --renderer cpu", RendererChoice::Cpu, false, Run},
        RendererCase {"--renderer gl /p 77", RendererChoice::Gl, false, Preview},
        RendererCase {"/s --renderer=cpu", RendererChoice::Cpu, false, Run},
        RendererCase {"--renderer  gl", RendererChoice::Gl, false, Default},
        RendererCase {"--renderer cpu --renderer gl", RendererChoice::Gl, false, Default},  // the last counts
        RendererCase {"/s --renderer", RendererChoice::Automatic, false, Run},              // no value
        RendererCase {"/s --renderer vulkan", RendererChoice::Automatic, false, Run},       // unknown value
        RendererCase {"--renderer cpux", RendererChoice::Automatic, false, Default},
        RendererCase {"--renderer CPU", RendererChoice::Automatic, false, Default},
        RendererCase {"--renderercpu", RendererChoice::Automatic, false, Default},
        RendererCase {"-root -renderer cpu", RendererChoice::Cpu, false, Default},  // one dash, as hosts spell them
        RendererCase {"-renderer=gl", RendererChoice::Gl, false, Default},
        RendererCase {"x-renderer gl", RendererChoice::Automatic, false, Default},  // not an option of its own
        RendererCase {"-single-pass", RendererChoice::Gl, true, Default},
        RendererCase {"/s --single-pass", RendererChoice::Gl, true, Run},
        RendererCase {"/s --renderer cpu --single-pass", RendererChoice::Gl, true, Run}));

TEST(CommandLine, NullTextIsDefault)
{
    const CommandLine parsed(nullptr);
    EXPECT_EQ(parsed.mode, Default);
    EXPECT_EQ(parsed.windowHandle, 0);
    EXPECT_EQ(parsed.renderer, RendererChoice::Automatic);
}

TEST(InstanceMarker, SecondHolderOfTheSameNameIsRefused)
{
    // A name of this test process alone, so that a running screensaver on the
    // machine does not disturb the test.
    const std::string name = "QUENDRAL_TEST_MARKER_" + std::to_string(::getpid());
    EXPECT_TRUE(platform::acquireInstanceMarker(name.c_str()));
    EXPECT_FALSE(platform::acquireInstanceMarker(name.c_str()));
    const std::string other = name + "_OTHER";
    EXPECT_TRUE(platform::acquireInstanceMarker(other.c_str()));
}

}  // namespace
