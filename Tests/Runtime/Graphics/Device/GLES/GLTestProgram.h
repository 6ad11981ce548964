#pragma once

#include <GLES3/gl3.h>

#include <utility>

// Links a test's own program from its two sources on the current context,
// with vertex attribute 0 bound to "p": the program, or 0 (deleted) when it
// did not link.
inline GLuint LinkTestProgram(const char* vertex, const char* fragment)
{
    const GLuint program = glCreateProgram();
    for (const auto& [stage, text] :
         {std::pair{GLenum(GL_VERTEX_SHADER), vertex}, std::pair{GLenum(GL_FRAGMENT_SHADER), fragment}})
    {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != 0)
        return program;
    glDeleteProgram(program);
    return 0;
}
