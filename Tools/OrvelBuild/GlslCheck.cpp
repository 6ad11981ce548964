/*
 * Compiles and links a GLSL program through OpenGL ES functions looked up at run time, and maps
 * the driver's first error back to a line of the code it was given. The constructor sets up a
 * context and the function table together or leaves both unset, and Check reports success without
 * compiling in the second case. The GL calls go to the context made current in the constructor, so
 * it has to stay current on the calling thread while Check is used.
 */
#include "Tools/OrvelBuild/GlslCheck.h"

#include "Platform/AppKitLinux/GLESContext.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"

#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>

struct GlslCheck::Functions
{
    PFNGLCREATESHADERPROC createShader;
    PFNGLSHADERSOURCEPROC shaderSource;
    PFNGLCOMPILESHADERPROC compileShader;
    PFNGLGETSHADERIVPROC getShaderiv;
    PFNGLGETSHADERINFOLOGPROC getShaderInfoLog;
    PFNGLDELETESHADERPROC deleteShader;
    PFNGLCREATEPROGRAMPROC createProgram;
    PFNGLATTACHSHADERPROC attachShader;
    PFNGLLINKPROGRAMPROC linkProgram;
    PFNGLGETPROGRAMIVPROC getProgramiv;
    PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog;
    PFNGLDELETEPROGRAMPROC deleteProgram;

    // Stores the address even when it is null; the result tells LoadAll to stop there.
    template <typename T> static bool Load(T& function, const char* name)
    {
        function = reinterpret_cast<T>(appkit::GetGLESProcAddress(name));
        return function != nullptr;
    }
    // True only when each function was found. The constructor keeps no table otherwise, so Check
    // can call the pointers without testing them.
    bool LoadAll()
    {
        return Load(createShader, "glCreateShader") && Load(shaderSource, "glShaderSource") &&
               Load(compileShader, "glCompileShader") && Load(getShaderiv, "glGetShaderiv") &&
               Load(getShaderInfoLog, "glGetShaderInfoLog") && Load(deleteShader, "glDeleteShader") &&
               Load(createProgram, "glCreateProgram") && Load(attachShader, "glAttachShader") &&
               Load(linkProgram, "glLinkProgram") && Load(getProgramiv, "glGetProgramiv") &&
               Load(getProgramInfoLog, "glGetProgramInfoLog") && Load(deleteProgram, "glDeleteProgram");
    }
};

namespace
{
// The first line of a driver's log, which names the first error.
std::string FirstLine(const std::vector<char>& log)
{
    // Reads up to the first zero byte, so the log must be terminated. Check allocates one zeroed
    // byte more than the driver asks for.
    std::string text(log.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
        text.pop_back();
    return text.substr(0, text.find('\n'));
}

// The line a log line names, as drivers write it: "0:12(5): error: ..." or "ERROR: 0:12: ...".
int LoggedLine(const std::string& line)
{
    const size_t colon = line.find("0:");
    if (colon == std::string::npos)
        return 0;
    // Skips the two characters of "0:" and reads digits up to the first other character: "0:12(5)"
    // gives 12. Without digits the result is 0, meaning no line.
    return std::atoi(line.c_str() + colon + 2);
}

// The line of `code` that holds the text of line `number` (from 1) of the compiled stage source,
// which the stage split assembled from the code's lines.
int CodeLineOf(const std::string& stage, int number, const std::string& code)
{
    // Moves begin to the start of the wanted line, or to npos when the stage has fewer lines.
    size_t begin = 0;
    for (int line = 1; line < number && begin != std::string::npos; ++line)
        begin =
            stage.find('\n', begin) == std::string::npos ? std::string::npos : stage.find('\n', begin) + 1;
    if (number <= 0 || begin == std::string::npos)
        return 0;
    const std::string text = stage.substr(begin, stage.find('\n', begin) - begin);
    int line = 1;
    // Whole lines are compared and the first equal one wins. A stage line that is not in the code,
    // such as an added precision line, gives 0.
    for (size_t at = 0; at <= code.size(); ++line)
    {
        // The last line may have no newline; find then returns npos, which the minimum turns into
        // the end of the code.
        const size_t end = std::min(code.find('\n', at), code.size());
        if (code.compare(at, end - at, text) == 0)
            return line;
        at = end + 1;
    }
    return 0;
}
} // namespace

GlslCheck::GlslCheck()
{
    appkit::GLESStatus status = appkit::GLESStatus::Ok;
    std::unique_ptr<appkit::GLESContext> context = appkit::GLESContext::Create(3, nullptr, status);
    if (context == nullptr || context->MakeCurrent() != appkit::GLESStatus::Ok)
        return;
    auto functions = std::make_unique<Functions>();
    if (!functions->LoadAll())
        return;
    // The members are set only once everything has worked, so a non-null m_Context, which
    // Available() tests, also means that m_GL is filled.
    m_Context = std::move(context);
    m_GL = std::move(functions);
}

GlslCheck::~GlslCheck()
{
    // The members are destroyed after this body, so the context is no longer current when it is
    // deleted.
    if (m_Context != nullptr)
        appkit::GLESContext::ClearCurrent();
}

bool GlslCheck::Check(const std::string& code, bool gles2, Failure& failure)
{
    if (!Available())
        return true;
    const Functions& gl = *m_GL;
    const GlslStageSources sources = SplitGlslStages(code);
    // Kept in a local because the stage table below holds references to the texts, not copies.
    const std::string fragment = gles2 ? AddFragmentPrecision(sources.fragment, true) : sources.fragment;
    const struct
    {
        const char* name;
        GLenum type;
        const std::string& text;
    } stages[] = {{"vertex", GL_VERTEX_SHADER, sources.vertex}, {"fragment", GL_FRAGMENT_SHADER, fragment}};
    const GLuint program = gl.createProgram();
    std::vector<GLuint> shaders;
    bool compiled = true;
    for (const auto& stage : stages)
    {
        const GLuint shader = gl.createShader(stage.type);
        // Recorded before compiling, so the cleanup at the end also deletes a shader that failed.
        shaders.push_back(shader);
        const char* text = stage.text.c_str();
        gl.shaderSource(shader, 1, &text, nullptr);
        gl.compileShader(shader);
        GLint status = 0, length = 0;
        gl.getShaderiv(shader, GL_COMPILE_STATUS, &status);
        if (status == GL_TRUE)
        {
            gl.attachShader(program, shader);
            continue;
        }
        gl.getShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // A reported length of 0 still gives two zero bytes, so the log reads as an empty string.
        std::vector<char> log(size_t(std::max(length, 1)) + 1, '\0');
        gl.getShaderInfoLog(shader, length, nullptr, log.data());
        const std::string first = FirstLine(log);
        // The driver counts lines within the stage's own text, so the number is translated to a
        // line of the whole code.
        failure = {std::string(stage.name) + " program does not compile: " + first,
                   CodeLineOf(stage.text, LoggedLine(first), code)};
        compiled = false;
        break;
    }
    if (compiled)
    {
        gl.linkProgram(program);
        GLint status = 0, length = 0;
        gl.getProgramiv(program, GL_LINK_STATUS, &status);
        if (status != GL_TRUE)
        {
            gl.getProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::vector<char> log(size_t(std::max(length, 1)) + 1, '\0');
            gl.getProgramInfoLog(program, length, nullptr, log.data());
            // A link error concerns both stages together, so no code line is given.
            failure = {"the program does not link: " + FirstLine(log), 0};
            compiled = false;
        }
    }
    // OpenGL ES keeps a deleted shader alive while it is attached, so the shaders can go before
    // the program.
    for (GLuint shader : shaders)
        gl.deleteShader(shader);
    gl.deleteProgram(program);
    return compiled;
}
