#pragma once

#include "Scripts/EngineAPI/Core/Object.h"

// Destroying an object the way play mode wants: the player always plays and is never the editor, so both
// forms take the ordinary deferred destroy. A game object first leaves its parent, so that the hierarchy
// no longer shows it for the rest of the frame. None (or a destroyed object) is ignored.
namespace OrvelEngine::UI
{
class UIDestroy
{
public:
    static void SafeDestroy(calvex::Ref<Object> object);
    static void SafeDestroyImmediate(calvex::Ref<Object> object);
};
} // namespace OrvelEngine::UI
