#pragma once

#include <memory>
#include <string>

namespace appkit
{
class GLESContext;
}

// Compiles and links OpenGL ES sub-programs at build time on a headless
// OpenGL ES context (Mesa's, where the machine has one), so a shader that
// would fail in the player fails the build at its line instead. Without a
// context nothing is compiled and Available() is false: the build then
// checks only what the engine's shader parser checks.
class GlslCheck
{
public:
    GlslCheck();
    ~GlslCheck();
    GlslCheck(const GlslCheck&) = delete;
    GlslCheck& operator=(const GlslCheck&) = delete;

    bool Available() const { return m_Context != nullptr; }

    struct Failure
    {
        std::string message; // "vertex program: 0:4(9): error: ..."
        int codeLine = 0;    // the line of code the driver names (0 when it names none)
    };
    // Compiles a sub-program's GLSL (its stages in "#ifdef VERTEX" / "#ifdef
    // FRAGMENT" blocks, as the player's device splits them) and links it. An
    // OpenGL ES 2 program gets the fragment precision line the device adds.
    // True when it compiles and links, or when no context is available.
    bool Check(const std::string& code, bool gles2, Failure& failure);

private:
    std::unique_ptr<appkit::GLESContext> m_Context;
    struct Functions;
    std::unique_ptr<Functions> m_GL;
};
