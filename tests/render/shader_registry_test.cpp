// The shader registry against the recording OpenGL fake: what it asks of
// OpenGL while building a program, the location cache and the registry's
// name lookup.
#include "render/glfw_program.h"
#include "render/shader_registry.h"
#include "render/text_resource.h"
#include "support/fake_gl.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kPlasmaVertex = 137;
constexpr uint16_t kPlasmaFragment = 136;

// Loads a text resource the way the program is expected to send it. The vector starts zero-filled,
// and the string is taken up to its first zero byte, so the result is the zero-terminated source
// that glShaderSource is checked against below.
std::string textOf(uint16_t id)
{
    std::vector<char> buffer(kTextResourceBufferSize);
    loadTextResource(id, buffer.data(), kTextResourceCapacity);
    return buffer.data();
}

// The program object is created before any shader, and both shaders are compiled and their status
// checked before either is attached. The fake records every call in order, so any reordering fails
// the comparison with the expected list.
TEST(GLFWProgramTest, CompilesVertexThenFragmentAndLinksThemIntoOneProgram)
{
    FakeGl gl;
    GLFWProgram program(kPlasmaVertex, kPlasmaFragment);

    const std::vector<std::string> expected = {
        "glCreateProgram",  "glCreateShader",  "glShaderSource", "glCompileShader", "glGetShaderiv",
        "glCreateShader",   "glShaderSource",  "glCompileShader", "glGetShaderiv",  "glAttachShader",
        "glAttachShader",   "glLinkProgram",   "glGetProgramiv"};
    ASSERT_EQ(gl.callNames(), expected);

    const std::vector<GlCall>& calls = gl.calls();
    // Indices into calls follow the expected list: 0 creates the program, 1 and 5 create the
    // vertex and fragment shaders, 2 and 6 give their sources, 4 and 8 check compile status, 9 and
    // 10 attach, 11 links and 12 reads the link status.
    const int64_t programId = calls[0].ints[0];
    EXPECT_EQ(program.programId(), programId);
    const int64_t vertexShader = calls[1].ints[1];
    const int64_t fragmentShader = calls[5].ints[1];
    EXPECT_EQ(calls[1].ints[0], GL_VERTEX_SHADER);
    EXPECT_EQ(calls[5].ints[0], GL_FRAGMENT_SHADER);

    // One zero-terminated string per shader, with no length array.
    EXPECT_EQ(calls[2].ints, (std::vector<int64_t> {vertexShader, 1, 0}));
    EXPECT_EQ(calls[2].text, textOf(kPlasmaVertex));
    // rfind with a start of 0 only looks for a match at position 0, so this checks that the text
    // starts with the version line.
    EXPECT_EQ(calls[2].text.rfind("#version 110", 0), 0u);
    EXPECT_EQ(calls[6].ints, (std::vector<int64_t> {fragmentShader, 1, 0}));
    EXPECT_EQ(calls[6].text, textOf(kPlasmaFragment));

    EXPECT_EQ(calls[4].ints, (std::vector<int64_t> {vertexShader, GL_COMPILE_STATUS}));
    EXPECT_EQ(calls[8].ints, (std::vector<int64_t> {fragmentShader, GL_COMPILE_STATUS}));
    EXPECT_EQ(calls[9].ints, (std::vector<int64_t> {programId, vertexShader}));
    EXPECT_EQ(calls[10].ints, (std::vector<int64_t> {programId, fragmentShader}));
    EXPECT_EQ(calls[11].ints, (std::vector<int64_t> {programId}));
    EXPECT_EQ(calls[12].ints, (std::vector<int64_t> {programId, GL_LINK_STATUS}));
}

// A shader that does not compile is reported to the caller, with its log;
// the build stops at that shader and the process goes on.
TEST(GLFWProgramTest, ACompileErrorIsReportedWithItsLogAndStopsTheBuild)
{
    struct Case {
        const char* name;
        GLenum failing;
        ProgramBuildFailure::Stage stage;
        std::vector<std::string> calls;
    };
    // A vertex failure ends the build before any fragment shader is created, while a fragment
    // failure first goes through the whole vertex path. In both cases no attach and no link
    // follow: after the compile status come a second glGetShaderiv, the info log and one
    // glDeleteShader.
    const std::vector<Case> cases = {
        {"vertex", GL_VERTEX_SHADER, ProgramBuildFailure::Stage::VertexShader,
         {"glCreateProgram", "glCreateShader", "glShaderSource", "glCompileShader", "glGetShaderiv",
          "glGetShaderiv", "glGetShaderInfoLog", "glDeleteShader"}},
        {"fragment", GL_FRAGMENT_SHADER, ProgramBuildFailure::Stage::FragmentShader,
         {"glCreateProgram", "glCreateShader", "glShaderSource", "glCompileShader", "glGetShaderiv",
          "glCreateShader", "glShaderSource", "glCompileShader", "glGetShaderiv", "glGetShaderiv",
          "glGetShaderInfoLog", "glDeleteShader"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGl gl;
        // The fake fails only this shader type and hands back this log, which the failure must
        // carry word for word.
        gl.setCompileSucceeds(c.failing, false);
        gl.setInfoLog(c.failing, "0:1(1): error: broken");
        ShaderRegistry registry;
        const std::optional<ProgramBuildFailure> failure = registry.addProgram("Broken", kPlasmaVertex, kPlasmaFragment);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->stage, c.stage);
        EXPECT_EQ(failure->log, "0:1(1): error: broken");
        EXPECT_EQ(gl.callNames(), c.calls);
        // A failed build is still registered under its name, and failure() on it is non-null, so a
        // caller can tell it apart from a working program.
        ASSERT_NE(registry.program("Broken"), nullptr);
        EXPECT_NE(registry.program("Broken")->failure(), nullptr);
    }

    FakeGl gl;
    ShaderRegistry registry;
    EXPECT_FALSE(registry.addProgram("Plasma", kPlasmaVertex, kPlasmaFragment).has_value());
    GLFWProgram* first = registry.program("Plasma");
    EXPECT_EQ(first->failure(), nullptr);

    // A second program of a registered name is still built, so that its
    // broken text is reported; the first stays registered.
    gl.setCompileSucceeds(GL_FRAGMENT_SHADER, false);
    const std::optional<ProgramBuildFailure> duplicate = registry.addProgram("Plasma", kPlasmaVertex, kPlasmaFragment);
    ASSERT_TRUE(duplicate.has_value());
    EXPECT_EQ(duplicate->stage, ProgramBuildFailure::Stage::FragmentShader);
    // The failure came from the second build, yet the lookup still returns the pointer that the
    // first add registered.
    EXPECT_EQ(registry.program("Plasma"), first);
}

// A fragment shader of several texts: joined in order, each later one on a
// line of its own and with its "#version" line made a comment, so that only
// the first text's version counts.
TEST(GLFWProgramTest, FragmentShaderOfSeveralTextsJoinsThemInOrder)
{
    FakeGl gl;
    GLFWProgram program(kPlasmaVertex, std::vector<uint16_t> {145, kPlasmaFragment, 142});
    const std::vector<GlCall> sources = gl.callsTo("glShaderSource");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[1].ints.at(1), 3) << "three strings, no copy";
    std::string plasma = textOf(kPlasmaFragment);
    ASSERT_EQ(plasma.rfind("#version 130", 0), 0u);
    // Between the first and second text go a newline and "//", which turn the second text's
    // leading "#version 130" line into a line comment; the third text is preceded only by a
    // newline.
    EXPECT_EQ(sources[1].text, textOf(145) + "\n//" + plasma + "\n" + textOf(142));
    EXPECT_EQ(program.failure(), nullptr);
}

TEST(GLFWProgramTest, UseMakesTheProgramCurrent)
{
    FakeGl gl;
    GLFWProgram program(kPlasmaVertex, kPlasmaFragment);
    gl.clearCalls();
    program.use();
    ASSERT_EQ(gl.calls().size(), 1u);
    EXPECT_EQ(gl.calls()[0].name, "glUseProgram");
    EXPECT_EQ(gl.calls()[0].ints, (std::vector<int64_t> {program.programId()}));
}

// A sequence of lookups and what each returns; the cache must answer all but
// the first lookup of each name without OpenGL.
struct LookupStep {
    bool attribute;  // attribLocation, else uniformLocation
    const char* name;
    // The location the lookup must return: -1 for a name the fake was given no location for.
    GLint expected;
};

struct CacheCase {
    const char* title;
    std::vector<LookupStep> steps;
    // Each OpenGL call made during the steps, in order, written as its name, a space and the name
    // it asked about.
    std::vector<std::string> expectedQueries;
};

// The cases show that the cache is keyed by name alone: a name asked as an attribute answers a
// later uniform lookup, and the reverse, with one query. A -1 answer is cached as well, so an
// unknown uniform is asked once however often it is looked up.
TEST(GLFWProgramTest, LocationCacheAsksOpenGlOncePerName)
{
    const CacheCase cases[] = {
        {"uniform twice", {{false, "iTime", 3}, {false, "iTime", 3}}, {"glGetUniformLocation iTime"}},
        {"unknown uniform stays -1",
         {{false, "viewportWidth", -1}, {false, "viewportWidth", -1}, {false, "viewportWidth", -1}},
         {"glGetUniformLocation viewportWidth"}},
        {"attribute first, then the same name as a uniform",
         {{true, "position", 0}, {false, "position", 0}},
         {"glGetAttribLocation position"}},
        {"uniform first, then the same name as an attribute",
         {{false, "iTime", 3}, {true, "iTime", 3}},
         {"glGetUniformLocation iTime"}},
        {"distinct names each asked once",
         {{true, "position", 0}, {true, "position_tex", 1}, {false, "iTime", 3}, {true, "position_tex", 1}},
         {"glGetAttribLocation position", "glGetAttribLocation position_tex", "glGetUniformLocation iTime"}},
    };
    for (const CacheCase& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        FakeGl gl;
        // The locations the fake answers with: iTime as a uniform at 3, and position and
        // position_tex as attributes at 0 and 1.
        gl.setUniformLocation("iTime", 3);
        gl.setAttribLocation("position", 0);
        gl.setAttribLocation("position_tex", 1);
        GLFWProgram program(kPlasmaVertex, kPlasmaFragment);
        gl.clearCalls();

        for (const LookupStep& step : testCase.steps) {
            const GLint location = step.attribute ? program.attribLocation(step.name)
                                                  : program.uniformLocation(step.name);
            EXPECT_EQ(location, step.expected) << step.name;
        }
        std::vector<std::string> queries;
        for (const GlCall& call : gl.calls()) {
            // Every query must carry only this program's id, so no lookup goes to another program.
            EXPECT_EQ(call.ints, (std::vector<int64_t> {program.programId()})) << call.name;
            queries.push_back(call.name + " " + call.text);
        }
        EXPECT_EQ(queries, testCase.expectedQueries);
    }
}

// Lookup is by exact name: a different case or an empty name finds nothing, and two registered
// names lead to two distinct program ids.
TEST(ShaderRegistryTest, FindsProgramsByNameAndNullForAnUnknownName)
{
    FakeGl gl;
    ShaderRegistry registry;
    EXPECT_EQ(registry.program("BackgroundProgram"), nullptr);
    registry.addProgram("BackgroundProgram", kPlasmaVertex, kPlasmaFragment);
    registry.addProgram("Other", kPlasmaVertex, kPlasmaFragment);
    GLFWProgram* background = registry.program("BackgroundProgram");
    GLFWProgram* other = registry.program("Other");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(background->programId(), other->programId());
    EXPECT_EQ(registry.program("backgroundprogram"), nullptr);
    EXPECT_EQ(registry.program(""), nullptr);
}

TEST(ShaderRegistryTest, AddingANameTwiceKeepsTheFirstProgram)
{
    FakeGl gl;
    ShaderRegistry registry;
    registry.addProgram("BackgroundProgram", kPlasmaVertex, kPlasmaFragment);
    const GLuint firstId = static_cast<GLuint>(gl.callsTo("glCreateProgram").at(0).ints[0]);
    registry.addProgram("BackgroundProgram", kPlasmaVertex, kPlasmaFragment);

    // The second program was built, but the name still leads to the first.
    ASSERT_EQ(gl.callsTo("glCreateProgram").size(), 2u);
    ASSERT_NE(registry.program("BackgroundProgram"), nullptr);
    EXPECT_EQ(registry.program("BackgroundProgram")->programId(), firstId);
    gl.clearCalls();
    registry.useProgram("BackgroundProgram");
    ASSERT_EQ(gl.callsTo("glUseProgram").size(), 1u);
    // useProgram makes the first program current, never the one built second.
    EXPECT_EQ(gl.callsTo("glUseProgram")[0].ints[0], firstId);
}

TEST(ShaderRegistryTest, UseProgramWithAnUnknownNameMakesNoCall)
{
    FakeGl gl;
    ShaderRegistry registry;
    registry.addProgram("BackgroundProgram", kPlasmaVertex, kPlasmaFragment);
    gl.clearCalls();
    // An unknown name makes no OpenGL call at all, not even glUseProgram; the known name then
    // makes exactly one.
    registry.useProgram("NoSuchProgram");
    EXPECT_TRUE(gl.calls().empty());
    registry.useProgram("BackgroundProgram");
    EXPECT_EQ(gl.callNames(), std::vector<std::string> {"glUseProgram"});
}

TEST(GLFWProgramTest, SuccessfulCompileShowsNoLog)
{
    FakeGl gl;
    // Even with compile success set explicitly, the info log is never read, because the build asks
    // for it only when a shader fails, as the failure cases show.
    gl.setCompileSucceeds(GL_VERTEX_SHADER, true);
    GLFWProgram program(kPlasmaVertex, kPlasmaFragment);
    EXPECT_TRUE(gl.callsTo("glGetShaderInfoLog").empty());
}

}  // namespace
