/*
 * Compiles and links small GLSL programs on a real ES context and checks what the wrapper reports,
 * prints and leaves behind on success and on failure. CheckShader and CheckProgram take the name
 * by reference and overwrite it with kUnknown on failure, so tests that still need the GL name
 * copy it first. Console output is captured around the call under test. One test swaps a driver
 * entry point to force a failure that has no log.
 */
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const kVertex = "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
const char* const kFragment =
    "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
// The undeclared identifier makes the compile fail and gives the tests a word to find in the
// driver's log.
const char* const kBrokenFragment =
    "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = undefinedThing; }\n";

TEST(GLShaderChecks, FailedCompilePrintsSourceStageAndTheDriversLogAndInvalidatesTheName)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    GLWrapperGLES& gl = *context.wrapper;
    ConsoleCapture capture;
    uint32_t shader = gl.CreateShader(4, kBrokenFragment);
    // CheckShader replaces the variable on failure, so this copy is what lets glIsShader confirm
    // that the GL object is gone.
    const uint32_t created = shader;
    EXPECT_FALSE(gl.CheckShader(shader));
    EXPECT_EQ(shader, GLWrapperGLES::kUnknown);
    EXPECT_FALSE(glIsShader(created));

    const std::string& text = capture.Text();
    const size_t header = text.find("-------- Shader compilation failed\n");
    const size_t source = text.find("void main() { c = undefinedThing; }\n");
    const size_t failed = text.find("-------- failed compiling:\nfragment evaluation shader\n");
    // The identifier also appears in the printed source, so the search starts at the stage header
    // and can match just the log after it.
    const size_t log = text.find("undefinedThing", failed);
    // A missing part cannot slip through the comparisons below: npos is the largest size_t, so a
    // missing source fails the second comparison, and a missing stage header makes the log search
    // return npos as well.
    ASSERT_NE(header, std::string::npos) << text;
    EXPECT_LT(header, source);
    EXPECT_LT(source, failed);
    EXPECT_NE(log, std::string::npos) << "the driver's log follows the stage name: " << text;
    // Also an error of the log, so a run counts it: the program will not draw.
    EXPECT_NE(text.find("GLSL compilation failed (fragment evaluation shader): "), std::string::npos) << text;
}

TEST(GLShaderChecks, CompiledShaderPassesAndKeepsItsName)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t shader = gl.CreateShader(0, kVertex);
    const uint32_t created = shader;
    EXPECT_TRUE(gl.CheckShader(shader));
    EXPECT_EQ(shader, created);
    gl.DeleteShader(shader);
    EXPECT_EQ(shader, GLWrapperGLES::kUnknown);
    gl.DeleteShader(shader); // an invalid name is left alone
}

GLint s_Status = 0;
// Gives the same answer to whatever is queried, so compile status and log length both read 0.
void FakeGetShaderiv(GLuint, GLenum, GLint* value)
{
    *value = s_Status;
}

TEST(GLShaderChecks, FailedCompileWithoutLogSaysSoAndDeletesTheShader)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t shader = gl.CreateShader(0, kVertex);
    const uint32_t created = shader;
    const PFNGLGETSHADERIVPROC real = gl.gl.GetShaderiv;
    gl.gl.GetShaderiv = FakeGetShaderiv; // status 0 and an empty log
    ConsoleCapture capture;
    EXPECT_FALSE(gl.CheckShader(shader));
    // The driver's function goes back as soon as the check has run.
    gl.gl.GetShaderiv = real;
    EXPECT_NE(capture.Text().find("GLSL compilation failed, no infolog provided"), std::string::npos)
        << capture.Text();
    EXPECT_EQ(capture.Text().find("-------- Shader compilation failed"), std::string::npos);
    EXPECT_FALSE(glIsShader(created));
}

TEST(GLShaderChecks, FailedLinkOfTheCurrentProgramLeavesProgramZeroInUse)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(2));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    uint32_t vertex = gl.CreateShader(0, kVertex);
    uint32_t fragment = gl.CreateShader(4, kFragment);
    ASSERT_TRUE(gl.CheckShader(vertex));
    ASSERT_TRUE(gl.CheckShader(fragment));
    uint32_t program = gl.CreateProgram(vertex, 0, 0, 0, fragment);
    gl.LinkProgram(program);
    ASSERT_TRUE(gl.CheckProgram(program));
    gl.UseProgram(program);
    // The program has to be current here, else the failed link below would not exercise the in-use
    // case.
    ASSERT_EQ(gl.GetInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(program));

    // Without its fragment stage the program no longer links.
    glDetachShader(program, fragment);
    gl.LinkProgram(program);
    ConsoleCapture capture;
    EXPECT_FALSE(gl.CheckProgram(program));
    EXPECT_EQ(program, GLWrapperGLES::kUnknown);
    // GL merely flags a current program for deletion and goes on reporting it, so the wrapper must
    // switch to program 0; the cache and the driver are both asked.
    EXPECT_EQ(gl.GetCurrentProgram(), 0u);
    EXPECT_EQ(gl.GetInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_NE(capture.Text().find("-------- GLSL link"), std::string::npos) << capture.Text();
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
}
} // namespace
