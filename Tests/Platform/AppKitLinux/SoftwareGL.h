#pragma once

#include <cstdlib>

// GL tests run on Mesa's software rasteriser, whatever GPU the machine has,
// so their answers do not depend on it. Called before the first context is
// made in the test's process (CTest runs each test in its own).
inline void PinSoftwareGL()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}
