/*
 * Connects the player loop, the display code and script components to the camera code through
 * tables of callbacks, so those callers need no direct calls into it. RegisterCameraSubsystem adds
 * the class registrations and then installs the tables and hooks. Later calls arrive through them
 * and look up the render manager, the renderer scene or the behaviour's camera at that moment, so
 * nothing is cached here.
 */
#include "Runtime/Camera/CameraRegistration.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Extras/FlareLayer.h"
#include "Runtime/Camera/Extras/GUILayer.h"
#include "Runtime/Camera/Extras/GUITexture.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Player/PlayerRenderCalls.h"
#include "Runtime/Renderers/Renderer.h"

namespace
{
// Entries are matched to the members of PlayerRenderCalls by position, so their order has to
// follow that struct. The lambdas capture nothing, which lets them convert to plain function
// pointers.
const PlayerRenderCalls kPlayerRenderCalls = {
    [] { GetRendererScene().NotifyBecameInvisible(); },
    [] { GetRenderManager()->UpdatePendingRenderers(); },
    [] { GetRenderManager()->UpdateWithoutRendering(); },
    [] { GetRenderManager()->RenderOffscreenCameras(); },
    [](int32_t display) { GetRenderManager()->RenderCameras(display); },
    [] { GetRendererScene().ClearIntermediateRenderers(); },
    // No renderer work runs in the background here, so nothing is waited for.
    [] { Renderer::FlushPendingRegistrations(false); },
};

// A display's surfaces go: every camera drawing into one of them loses its target texture.
void ReleaseSurfaceCameras(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    for (Camera* camera : GetRenderManager()->GetAllCameras())
    {
        RenderTexture* target = camera->GetTargetTexture();
        if (target == nullptr)
            continue;
        RenderSurfaceBase* surfaces[] = {target->GetColorSurface(), target->GetDepthSurface()};
        // The null test matters when a display has no depth surface: with depth null, a target
        // lacking its own depth surface would otherwise compare equal and lose its texture.
        for (RenderSurfaceBase* surface : surfaces)
            if (surface != nullptr && (surface == color || surface == depth))
            {
                camera->SetTargetTexture(nullptr);
                // One match is enough, as the target has already been cleared.
                break;
            }
    }
}

void UpdateCameraAspects()
{
    // Does nothing when the screen size changes while no render manager exists.
    if (RenderManager* manager = GetRenderManagerIfExists())
        manager->OnScreenSizeChanged();
}

void RenderScriptImageFilter(Orvel::Component* component, RenderTexture* source, RenderTexture* destination)
{
    // The unchecked cast holds because this function is paired only with the MonoBehaviour
    // pointers passed in kScriptImageFilterHooks.
    static_cast<MonoBehaviour*>(component)->CallRenderImage(source, destination);
}

Camera* CameraOf(MonoBehaviour& behaviour)
{
    // Attachment is tested before the game object is dereferenced. A null result, from a detached
    // behaviour or an object without a camera, makes both filter hooks do nothing.
    return behaviour.IsAttached()
               ? static_cast<Camera*>(behaviour.GetGameObject()->FindComponentOfClass(Camera::kClassID))
               : nullptr;
}

const ScriptImageFilterHooks kScriptImageFilterHooks = {
    [](MonoBehaviour& behaviour, bool transformsToLDR, bool afterOpaque)
    {
        if (Camera* camera = CameraOf(behaviour))
            camera->AddImageFilter({&behaviour, &RenderScriptImageFilter, transformsToLDR, afterOpaque});
    },
    [](MonoBehaviour& behaviour)
    {
        // The two flags given on adding are not available here, so the filter is described by
        // behaviour and function alone.
        if (Camera* camera = CameraOf(behaviour))
            camera->RemoveImageFilter({&behaviour, &RenderScriptImageFilter});
    },
};
} // namespace

void RegisterCameraSubsystem()
{
    // Null arguments stand for callbacks a class does not supply.
    Object::AddClassRegistration(Camera::kClassID, &RegisterClass_Camera, &InitializeCameraClass, nullptr,
                                 &CleanupCameraClass);
    Object::AddClassRegistration(GraphicsSettings::kClassID, &RegisterClass_GraphicsSettings,
                                 &InitializeGraphicsSettingsClass, nullptr, &CleanupGraphicsSettingsClass);
    Object::AddClassRegistration(FlareLayer::kClassID, &RegisterClass_FlareLayer, nullptr, nullptr,
                                 &CleanupFlareLayerClass);
    Object::AddClassRegistration(GUIElement::kClassID, &RegisterClass_GUIElement, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(GUILayer::kClassID, &RegisterClass_GUILayer, &InitializeGUILayerClass,
                                 nullptr, &CleanupGUILayerClass);
    Object::AddClassRegistration(GUITexture::kClassID, &RegisterClass_GUITexture, nullptr, nullptr,
                                 &CleanupGUITextureClass);
    Object::AddClassRegistration(LODGroup::kClassID, &RegisterClass_LODGroup, &InitializeLODGroupClass,
                                 nullptr, nullptr);
    // The tables are passed by address, which stays valid because they have static storage.
    SetPlayerRenderCalls(&kPlayerRenderCalls);
    SetReleaseSurfaceCamerasHook(&ReleaseSurfaceCameras);
    SetScreenSizeChangedHook(&UpdateCameraAspects);
    SetScriptImageFilterHooks(&kScriptImageFilterHooks);
}
