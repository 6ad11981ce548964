/*
 * Keeps the installed hook in one file-local pointer; a later call replaces it and null removes
 * it.
 */
#include "Runtime/Platform/iOS/ExternalSurfaceStorageGLES.h"

namespace
{
ExternalSurfaceStorageGLES s_Hook = nullptr;
}

void SetExternalSurfaceStorageGLES(ExternalSurfaceStorageGLES hook)
{
    s_Hook = hook;
}

ExternalSurfaceStorageGLES GetExternalSurfaceStorageGLES()
{
    return s_Hook;
}
