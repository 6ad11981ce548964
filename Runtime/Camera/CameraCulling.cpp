#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingOutput.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/UnbuiltSubsystemCalls.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"

namespace
{
// The scripts' static camera callback, when the scripting classes are loaded.
void FireManagedCameraCallback(ScriptingMethodPtr method, Camera& camera)
{
    if (method.method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(GetOrCreateScriptingObject(&camera));
    invocation.AdjustArgumentCount();
    invocation.InvokeLogged();
}

void SendToGameObject(Camera& camera, const MessageDescriptor& message)
{
    if (camera.IsAttached())
        camera.GetGameObject()->SendNativeMessage(message, MessageData());
}

bool IsActiveAndEnabled(Camera& camera)
{
    return camera.IsAttached() && camera.GetGameObject()->IsActiveInHierarchy() && camera.GetEnabled();
}
} // namespace

void Camera::CullForRender(CameraCullingOutput& results)
{
    CullRequest request;
    request.camera = this;
    request.flags = 4 | (m_OcclusionCulling ? 2 : 0);
    Cull(request, results);
}

void Camera::CullWithReplacement(Shader* shader, const char* tag, CameraCullingOutput& results)
{
    CullRequest request;
    request.camera = this;
    request.replacementShader = shader;
    request.replacementTagID = tag != nullptr && tag[0] != '\0' ? ShaderTagNameToID(tag) : -1;
    request.flags = 1 | 4 | (m_OcclusionCulling ? 2 : 0);
    Cull(request, results);
}

void Camera::Cull(const CullRequest& request, CameraCullingOutput& results)
{
    if (m_IsCulling)
    {
        ORVEL_LOG_ERROR("Recursive culling with the same camera is not possible.");
        return;
    }
    if (!IsValidToRender())
        return;
    SendToGameObject(*this, kPreCull);
    FireManagedCameraCallback(GetEngineScriptingClasses().camera_FireOnPreCull, *this);
    if (!IsActiveAndEnabled(*this) && (request.flags & 1) == 0)
        return;
    m_IsCulling = true;
    CullScene(request, results);
    results.culled = true;
    m_IsCulling = false;
}

void Camera::Render(CameraCullingOutput& results, uint32_t flags)
{
    if (!IsValidToRender() || !results.culled)
        return;
    if (m_IsRendering)
    {
        ORVEL_LOG_WARNING(
            "Attempting to render from a camera that is currently rendering. Create a copy of the "
            "camera (Camera.CopyFrom) if you wish to do this.");
        return;
    }
    GfxDevice* device = PeekGfxDevice();
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();

    m_IsRendering = true;
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_Velocity = (position - m_LastPosition) * (delta > 1e-5f ? 1.0f / delta : 1.0f);
    m_LastPosition = position;

    GetRenderManager()->SetCurrentCamera(this);
    GetCallbackRegistry().cameraRender.Invoke(*this);
    const bool scriptMessages = (flags & kRenderNoScriptMessages) == 0;
    if (scriptMessages)
    {
        SendToGameObject(*this, kPreRender);
        FireManagedCameraCallback(GetEngineScriptingClasses().camera_FireOnPreRender, *this);
    }
    CallUnbuilt("Camera::PrepareDepthTextures");
    CallUnbuilt("Camera::SetupRender");
    if (IsValidToRender())
    {
        CallUnbuilt("DoRenderLoop");
        if (scriptMessages)
        {
            SendToGameObject(*this, kPostRender);
            FireManagedCameraCallback(GetEngineScriptingClasses().camera_FireOnPostRender, *this);
        }
        if (device != nullptr)
            device->SetOddNegativeScale(false);
        ApplyPendingShaderFallbacks();
    }
    const bool enabledOrForced = (flags & kRenderEvenIfDisabled) != 0 || GetEnabled();
    if (enabledOrForced)
    {
        // Lens flares need a flare layer, which no camera has yet.
        if (GetReplacementShader() == nullptr)
            GetRenderManager()->InvokeOnRenderObject();
        CallUnbuilt("RenderImageFilterStep");
    }
    SetCurrentTargetTexture(GetTargetTexture());
    m_IsRendering = false;
    if (enabledOrForced)
    {
        // The GUI layer draws here once it exists.
        CallUnbuilt("CommandBuffers::AfterEverything");
    }
    results.WaitForJobs();
    CallUnbuilt("Camera::ReleaseTemporaries");
}

void Camera::StandaloneRender(uint32_t flags, Shader* replacement, const char* replacementTag)
{
    RenderManager& manager = *GetRenderManager();
    manager.UpdatePendingRenderers();
    CallUnbuilt("PlayerLoopCallbacks::CanvasCameraSpaceLate");
    GetCallbackRegistry().cameraRendering.Invoke();
    const bool saveState = (flags & kStandaloneKeepRenderState) == 0;
    if (saveState)
        CallUnbuilt("SavedRenderState::Save");
    manager.SetCurrentCamera(this);
    if (m_AspectAutomatic)
        ResetAspect();

    CameraCullingOutput results;
    CullWithReplacement(replacement, replacementTag, results);
    GfxDevice* device = PeekGfxDevice();
    const bool beganFrame = device != nullptr && !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    // A device in a bad state draws nothing, but the saved state is still
    // restored and the culling results waited for, as after a render.
    if (device == nullptr || device->IsValidState())
        Render(results, (flags & ~kStandaloneKeepRenderState) | kRenderSetTargetAndViewport |
                            (replacement != nullptr ? uint32_t(kRenderNoScriptMessages) : 0u));
    if (saveState)
        CallUnbuilt("SavedRenderState::Restore");
    results.WaitForJobs();
    if (beganFrame)
        device->EndFrame();
}

void Camera::CullScene(const CullRequest&, CameraCullingOutput&)
{
}
