#pragma once

#include "Runtime/Core/Services/Hash128.h"

#include <cstdint>

class AABB;
class Renderer;
class Texture2D;
struct Vector4f;

// The engine's debug view of real-time GI: after a camera has rendered it
// previews one GI texture of the selected renderer's system in the
// bottom-left corner, outlines the renderer's bounds and overlays its
// lightmap UVs; it can also step through every GI renderer on a timer.
// One engine-wide instance, made by the GI module's start-up and freed at
// shutdown. The selection starts empty and cycling off, and nothing in the
// engine changes them, so the view draws nothing unless a caller (a test, a
// debugging session) sets them. Main thread.
class alignas(16) GIDebugView
{
public:
    struct PreviewSize
    {
        int32_t width = 0;
        int32_t height = 0;
    };

    static bool Exists();
    static GIDebugView& Get();
    static void Create();
    static void Destroy();
    // Create and Destroy, with the camera's after-scene hook pointed at Draw
    // while the view has a selected renderer.
    static void Install();
    static void Remove();

    // After the scene, from the camera's render step; does nothing without
    // the runtime manager or a resolving selection.
    void Draw();
    // Moves the selection by step entries over the GI scene mapping's renderers.
    void SelectStep(int32_t step);

    // The index step entries away from index among count, wrapped once and
    // clamped into [0, count - 1]; count must be positive.
    static int32_t StepIndex(int32_t index, int32_t step, int32_t count);
    // The preview's drawn size for a texture of width x height on a screen
    // of screenWidth x screenHeight at scale; the texture's own size when
    // scale <= 0.
    static PreviewSize ComputePreviewSize(int32_t width, int32_t height, int32_t screenWidth,
                                          int32_t screenHeight, float scale);

    int32_t m_SelectedRenderer = 0;
    int32_t m_TextureType = 3;
    Hash128 m_SelectedSystem;
    uint64_t m_ShownTextureKey[2] = {0, 0};
    Texture2D* m_ShownTexture = nullptr;
    int32_t m_FilterMode = 0;
    uint8_t m_Cycling = 0;
    uint8_t m_Paused = 0;
    int32_t m_SelectedIndex = 0;
    float m_CycleInterval = 2.0f;
    double m_NextSwitchTime = 0.0;

private:
    void RefreshShownTexture();
    void ReleaseShownTexture();
    void DrawBounds(const AABB& bounds);
    void DrawPreview(int32_t lightmapIndex, Renderer* renderer, int32_t textureType, float scale);
};
