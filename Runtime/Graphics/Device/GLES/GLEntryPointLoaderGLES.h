#pragma once

#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"

#include <functional>

// Fills the GL entry-point table for an API level. Each name is taken first
// from the functions the program image exports. A name of an extension is
// otherwise asked of the driver, but only when the driver advertises that
// extension: drivers hand out stubs for any name, and a stub in an entry
// would make a feature look present. So an entry that no real function backs
// stays null, and capability detection turns off the features that need it.
struct GLSymbolSources
{
    // The program image's exported symbol, or null.
    std::function<void*(const char* name)> exported;
    // The driver's answer for a function name (may be a stub).
    std::function<void*(const char* name)> driver;
    // Whether the driver advertises the extension (false for every
    // extension when extensions are turned off).
    std::function<bool(const char* extension)> hasExtension;
};

// Looks up the program image with dlsym, then the driver through the
// application layer's EGL; `hasExtension` is the wrapper's query.
GLSymbolSources GetDefaultGLSymbolSources(std::function<bool(const char* extension)> hasExtension);

// Step one: every unsuffixed name into its own entry (from the image only).
// Step two, LoadGLFallbackEntryPoints: the vendor-suffixed fallbacks in
// their order, which need the extension list and so the first step's
// string queries.
void LoadGLCoreEntryPoints(GLEntryPoints& gl, const GLSymbolSources& sources);
void LoadGLFallbackEntryPoints(GLEntryPoints& gl, int level, const GLSymbolSources& sources);
