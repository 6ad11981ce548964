/*
 * Swaps the entries of a GL function table for recording versions and puts the table back at the
 * end. The constructor saves each driver function in its Thunk and installs Call, which notes the
 * entry's name and forwards the arguments. The saved functions and the call list are static, hence
 * shared by all instances.
 */
#include "Tests/Runtime/Graphics/Device/GLES/CountingGL.h"

#include <utility>

namespace
{
std::vector<std::string> s_Calls;

template <GLEntry Entry, typename Function> struct Thunk;

// Entry is part of the type, so two GL functions with the same signature still get separate
// originals.
template <GLEntry Entry, typename Result, typename... Arguments> struct Thunk<Entry, Result (*)(Arguments...)>
{
    static inline Result (*original)(Arguments...) = nullptr;
    static Result Call(Arguments... arguments)
    {
        CountingGL::Record(Entry);
        return original(arguments...);
    }
};
} // namespace

void CountingGL::Record(GLEntry entry)
{
    s_Calls.emplace_back(GetGLEntryName(entry));
}

CountingGL::CountingGL(GLEntryPoints& gl) : m_GL(gl), m_Original(gl)
{
    s_Calls.clear();
#define ORVEL_GL_WRAP(entry, type)                                                                           \
    Thunk<GLEntry::entry, type>::original = gl.entry;                                                        \
    if (gl.entry != nullptr)                                                                                 \
        gl.entry = &Thunk<GLEntry::entry, type>::Call;
    ORVEL_GL_ENTRY_POINTS(ORVEL_GL_WRAP)
#undef ORVEL_GL_WRAP
}

CountingGL::~CountingGL()
{
    m_GL = m_Original;
}

std::vector<std::string> CountingGL::Take()
{
    return std::exchange(s_Calls, {});
}
