#pragma once

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

// Links a built-in shader's one GLSL text as the device does: the vertex
// stage with "#define VERTEX" after the first (version) line, the fragment
// stage with "#define FRAGMENT", and the four attribute names bound to
// locations 0 to 3. A stage that does not compile or a program that does
// not link fails the test and gives 0.
inline GLuint LinkBuiltinProgram(const std::string& code, const char* const (&attributes)[4])
{
    const size_t firstLine = code.find('\n') + 1;
    const GLuint program = glCreateProgram();
    for (const auto& [stage, define] : {std::pair{GLenum(GL_VERTEX_SHADER), "#define VERTEX\n"},
                                        std::pair{GLenum(GL_FRAGMENT_SHADER), "#define FRAGMENT\n"}})
    {
        const std::string text = code.substr(0, firstLine) + define + code.substr(firstLine);
        const char* texts[] = {text.c_str()};
        const GLuint object = glCreateShader(stage);
        glShaderSource(object, 1, texts, nullptr);
        glCompileShader(object);
        GLint compiled = 0;
        glGetShaderiv(object, GL_COMPILE_STATUS, &compiled);
        EXPECT_NE(compiled, 0) << define << text;
        glAttachShader(program, object);
        glDeleteShader(object);
    }
    for (GLuint i = 0; i < 4; ++i)
        glBindAttribLocation(program, i, attributes[i]);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_NE(linked, 0);
    return linked != 0 ? program : 0;
}
