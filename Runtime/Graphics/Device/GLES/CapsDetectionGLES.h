#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Graphics/Device/GLES/GLEntryPointsGLES.h"

#include <cstdint>

class GLWrapperGLES;
struct GraphicsCaps;

// What the OpenGL ES back end learns about its context, written into the
// capability record: versions, strings, GPU family, limits and one flag per
// optional feature, from the API level, the extension list and GL queries.
// "-force-clamped" treats the context as exactly its level and ignores
// extensions; "-force-desktop-glcontext" asks for desktop-context behaviour.

// The facts read from a GL_VERSION string ("OpenGL ES 3.2 Mesa 22.3.6").
struct GLVersionStringFacts
{
    // The leading integer of the third word when the first two are "OpenGL"
    // and "ES"; 0 otherwise.
    int32_t esVersionFromString = 0;
    // The rest of the line after the third word in that case, else "n/a".
    String driverString;
    // The version string, with "OpenGL " in front unless it begins so.
    String deviceVersionString;
};
GLVersionStringFacts ParseGLVersionString(const char* version);

// Fills `caps` for the wrapper's context; `level` may be lowered (desktop
// levels the driver's version does not reach) and is written back, also
// into caps.gles.level. Prints the renderer, vendor and version lines on the
// console, and the extension lines when asked for.
void DetectCapsGLES(GLWrapperGLES& wrapper, GraphicsCaps& caps, int32_t& level);
// Whether caps detection lists the context's extensions (off by default: a
// hundred lines that matter only when a driver is in question).
void SetPrintsGLESExtensions(bool print);
// Clears every capability whose GL functions the entry-point table lacks, so
// that no feature calls a null entry.
void ClearCapsWithoutEntryPoints(const GLEntryPoints& gl, GraphicsCaps& caps);
// Which render-texture formats a framebuffer can render to; needs the
// translation tables filled.
void ProbeRenderTextureFormats(GLWrapperGLES& wrapper, GraphicsCaps& caps);
