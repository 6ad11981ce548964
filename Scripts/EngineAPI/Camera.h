#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// A camera as scripts see it: its settings (set through the native camera,
// which keeps its matrices and its place in the render order), its pixel
// rectangle and the conversions between world, viewport and screen points.
// The static Fire methods are the engine's calls around each camera's cull
// and render; no script events hang on them yet.
namespace OrvelEngine
{
class Camera : public Behaviour
{
    CALVEX_CLASS(Camera, Behaviour);

public:
    void set_fieldOfView(float degrees);
    void set_nearClipPlane(float value);
    void set_farClipPlane(float value);
    void set_orthographicSize(float size);
    void set_orthographic(bool orthographic);
    void set_backgroundColor(Color color);
    void set_clearFlags(int32_t flags);
    void set_cullingMask(int32_t mask);
    void set_eventMask(int32_t mask);
    void set_depth(float depth);
    void set_rect(Rect rect);
    Rect get_pixelRect();
    int32_t get_transparencySortMode();
    void set_transparencySortMode(int32_t mode);

    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Vector3 ViewportToScreenPoint(Vector3 position);

    static void FireOnPreCull(calvex::Ref<Camera> camera);
    static void FireOnPreRender(calvex::Ref<Camera> camera);
    static void FireOnPostRender(calvex::Ref<Camera> camera);
};
} // namespace OrvelEngine
