#pragma once

#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"

#include <string>
#include <vector>

// Wraps every non-null entry of a GL entry-point table with a function that
// records the call's name and then calls the driver. One at a time: the
// wrapping functions are shared. The table is restored on destruction.
class CountingGL
{
public:
    explicit CountingGL(GLEntryPoints& gl);
    ~CountingGL();
    CountingGL(const CountingGL&) = delete;
    CountingGL& operator=(const CountingGL&) = delete;

    // The names of the calls since construction or the last Take.
    std::vector<std::string> Take();

    static void Record(GLEntry entry);

private:
    GLEntryPoints& m_GL;
    GLEntryPoints m_Original;
};
