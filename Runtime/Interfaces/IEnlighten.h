#pragma once

#include <cstdint>
#include <string>

class BaseRenderer;
struct ColorRGBAf;

// What the engine asks of the real-time global-illumination runtime.
// GetIEnlighten answers null while no GI module runs; callers skip these then.
class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
    // A renderer's real-time emission changed; false when the renderer has no GI system.
    virtual bool UpdateRendererEmissiveColor(const BaseRenderer& renderer, const ColorRGBAf& color) = 0;
    // The renderer's albedo is rendered again; false when it has no GI system.
    virtual bool UpdateRendererAlbedo(int32_t rendererInstanceID) = 0;
    // A scene's lightmap settings were loaded: its global-illumination data follows.
    virtual void LoadSceneGIData(int32_t sceneHandle) = 0;
    // Loads what the scene mapping needs from the folder and reconciles the
    // runtime with it; an empty folder after the scene mapping lost a scene.
    virtual void UpdateGIData(const std::string& folder) = 0;
    // Every registered system's albedo is rendered again.
    virtual void UpdateAllAlbedo() = 0;
};
