#pragma once

#include <cstdint>

// What the engine asks of the real-time global-illumination runtime.
// Its operations are added by the module and its callers as they need them.
class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
    // A scene finished loading (its lightmap settings merged or installed).
    virtual void OnSceneLoaded(int32_t /*scene*/) {}
    // A scene's systems left the GI scene mapping.
    virtual void OnSceneMappingChanged() {}
};
