#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/EngineAPI.h"

// A camera as scripts see it: its settings (set through the native camera,
// which keeps its matrices and its place in the render order), its pixel
// rectangle, the conversions between world, viewport and screen points, the
// main camera and the list of every enabled camera, and the two ray tries
// that name the game object under a camera ray. The static Fire methods are
// the engine's calls around each camera's cull and render; each runs the
// script callback of its stage when one is set. Calls on a destroyed camera
// raise NullReferenceException.
namespace OrvelEngine
{
class RenderTexture;

class Camera : public Behaviour
{
    CALVEX_CLASS(Camera, Behaviour);

public:
    // One camera's stage: the camera being culled or rendered.
    using CameraEventCallback = calvex::Delegate<void(calvex::Ref<Camera>)>;
    static inline CameraEventCallback preCullCallback;
    static inline CameraEventCallback preRenderCallback;
    static inline CameraEventCallback postRenderCallback;

    float get_fieldOfView();
    void set_fieldOfView(float degrees);
    float get_nearClipPlane();
    void set_nearClipPlane(float value);
    float get_farClipPlane();
    void set_farClipPlane(float value);
    float get_orthographicSize();
    void set_orthographicSize(float size);
    bool get_orthographic();
    void set_orthographic(bool orthographic);
    void set_backgroundColor(Color color);
    // 1 sky box, 2 solid colour, 3 depth only, 4 nothing.
    int32_t get_clearFlags();
    void set_clearFlags(int32_t flags);
    int32_t get_cullingMask();
    void set_cullingMask(int32_t mask);
    int32_t get_eventMask();
    void set_eventMask(int32_t mask);
    float get_depth();
    // Re-sorts an enabled camera among the cameras of its kind.
    void set_depth(float depth);
    Rect get_rect();
    void set_rect(Rect rect);
    Rect get_pixelRect();
    // Kept as given, any integer.
    int32_t get_transparencySortMode();
    void set_transparencySortMode(int32_t mode);
    // Null when the camera draws to the screen.
    calvex::Ref<RenderTexture> get_targetTexture();

    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Vector3 ViewportToScreenPoint(Vector3 position);
    // Through the screen point's x and y; its z is not read.
    Ray ScreenPointToRay(Vector3 position);

    // The enabled camera tagged "MainCamera"; null when there is none.
    static calvex::Ref<Camera> get_main();
    static int32_t get_allCamerasCount();
    // Fills the array from index 0 with the on-screen cameras, then those
    // that draw into a texture, each kind by depth; the rest of the array
    // becomes null. Answers the number of cameras. ArgumentException when
    // the array is shorter than allCamerasCount.
    static int32_t GetAllCameras(ArrayOf<Camera> cameras);

    // The game object whose collider the ray meets first within the distance
    // (0 casts nothing), on a layer of the camera's culling and event masks
    // but never layer 2; null without a hit, a direction or a physics module.
    // The mask argument is not read: the camera's own masks decide.
    calvex::Ref<GameObject> RaycastTry(Ray ray, float distance, int32_t layerMask);
    // The same against the 2D colliders.
    calvex::Ref<GameObject> RaycastTry2D(Ray ray, float distance, int32_t layerMask);

    static void FireOnPreCull(calvex::Ref<Camera> camera);
    static void FireOnPreRender(calvex::Ref<Camera> camera);
    static void FireOnPostRender(calvex::Ref<Camera> camera);
};
} // namespace OrvelEngine
