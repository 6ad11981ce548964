/*
 * Turns a table index into a GL function name or into the matching typed pointer of GLEntryPoints,
 * by expanding one entry list three ways, so names, cases and members stay in step.
 */
#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"

const char* GetGLEntryName(GLEntry entry)
{
    static const char* const kNames[] = {
#define ORVEL_GL_NAME(entry, type) "gl" #entry,
        ORVEL_GL_ENTRY_POINTS(ORVEL_GL_NAME)
#undef ORVEL_GL_NAME
    };
    // Count is out of range and gives the empty string.
    const size_t index = static_cast<size_t>(entry);
    return index < kGLEntryCount ? kNames[index] : "";
}

void* GLEntryPoints::Get(GLEntry entry) const
{
    switch (entry)
    {
// Inside the macro, entry is replaced by the list's name, so the cast reads the member, not the
// parameter the switch tests.
#define ORVEL_GL_GET(entry, type)                                                                            \
    case GLEntry::entry:                                                                                     \
        return reinterpret_cast<void*>(entry);
        ORVEL_GL_ENTRY_POINTS(ORVEL_GL_GET)
#undef ORVEL_GL_GET
    case GLEntry::Count:
        break;
    }
    return nullptr;
}

void GLEntryPoints::Set(GLEntry entry, void* function)
{
    switch (entry)
    {
#define ORVEL_GL_SET(entry, type)                                                                            \
    case GLEntry::entry:                                                                                     \
        entry = reinterpret_cast<type>(function);                                                            \
        break;
        ORVEL_GL_ENTRY_POINTS(ORVEL_GL_SET)
#undef ORVEL_GL_SET
    case GLEntry::Count:
        break;
    }
}
