#pragma once

#include <cstdint>

class BaseRenderer;
struct ColorRGBAf;

// What the engine asks of the real-time global-illumination runtime. No
// such runtime is built: GetIEnlighten answers null and callers skip these.
class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
    // A renderer's real-time emission changed.
    virtual void UpdateRendererEmission(const BaseRenderer& renderer, const ColorRGBAf& emission) = 0;
    // A scene's lightmap settings were loaded: its global-illumination data follows.
    virtual void LoadSceneData(int32_t sceneHandle) = 0;
    // The scene mapping lost a scene: the systems are made again from it.
    virtual void RebuildSystems() = 0;
};
