/*
 * Holds the one installed source as a plain pointer, null until set.
 */
#include "Runtime/SceneManager/SceneSources.h"

namespace
{
ISceneSources* s_Sources = nullptr;
} // namespace

void SetSceneSources(ISceneSources* sources)
{
    s_Sources = sources;
}

ISceneSources* GetSceneSources()
{
    return s_Sources;
}
