#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <list>
#include <vector>

class Camera;
class Renderable;
class RenderTexture;

// The registry of enabled cameras and the entry through which the player
// renders a frame: on-screen and off-screen cameras (those with a target
// texture) in ascending depth, equal depths in the order they were added.
// Cameras are held by instance ID, so a destroyed one resolves to none and
// is skipped. Changes made while a pass renders are queued and applied when
// it ends. Also holds the current camera (the one being culled or rendered).
// Main thread only.
class RenderManager
{
public:
    // Null when no camera renders or the camera is gone.
    Camera* GetCurrentCamera() const;
    // Null: none.
    void SetCurrentCamera(Camera* camera);

    void AddCamera(Camera* camera);
    // The current camera, when removed, becomes the first on-screen camera.
    void RemoveCamera(Camera* camera);
    // Culls and renders every enabled off-screen camera.
    void RenderOffscreenCameras();
    // Culls and renders the enabled on-screen cameras of one display.
    void RenderCameras(int32_t display);
    void ApplyPendingChanges();
    // Flushes the renderers whose scene registration is pending.
    void UpdatePendingRenderers();
    // Instead of rendering a frame: bounds brought up to date.
    void UpdateWithoutRendering();
    // Calls "OnRenderObject" of every script component that has one.
    void InvokeOnRenderObject();
    // Every on-screen camera of automatic aspect recomputes it.
    void OnScreenSizeChanged();
    void OnRenderTextureReleased(RenderTexture* texture);

    // On-screen cameras first, then off-screen ones; gone cameras left out.
    std::vector<Camera*> GetAllCameras() const;
    // The same order with one entry per registered camera, null for a gone one
    // (GetCameraCount entries).
    std::vector<Camera*> GetCameraSlots() const;
    size_t GetCameraCount() const { return m_OnScreen.size() + m_OffScreen.size(); }
    bool IsRendering() const { return m_Rendering; }
    // Objects drawn among a render queue's renderers (the transparent pass
    // asks each of its queue for a node). Added once; removal of an unknown one is ignored.
    struct CustomRenderable
    {
        Renderable* renderable;
        int32_t queue;
    };
    void AddCustomRenderable(Renderable* renderable, int32_t queue);
    void RemoveCustomRenderable(Renderable* renderable);
    const std::vector<CustomRenderable>& GetCustomRenderables() const { return m_CustomRenderables; }

    // Forgets every camera (shutdown and tests).
    void Clear();

private:
    using CameraList = std::list<int32_t>;
    static void Insert(CameraList& list, Camera& camera);
    static void RenderOne(Camera& camera);

    PPtr<Camera> m_CurrentCamera;
    CameraList m_OnScreen;
    CameraList m_OffScreen;
    std::vector<int32_t> m_PendingAdditions;
    std::vector<int32_t> m_PendingRemovals;
    std::vector<CustomRenderable> m_CustomRenderables;
    bool m_Rendering = false;
};

// The process's render manager (never null: made on first use when engine
// start-up has not made it, as in tools and tests).
RenderManager* GetRenderManager();
// The manager when one was made, else null (nothing made).
RenderManager* GetRenderManagerIfExists();
// Engine start-up and shutdown (the graphics settings' class hooks): a fresh
// manager, and the manager destroyed with every camera it held forgotten.
void CreateRenderManager();
void DestroyRenderManager();
