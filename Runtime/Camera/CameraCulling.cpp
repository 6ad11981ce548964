/*
 * Takes a camera through one frame: finds what it sees, runs the native and script callbacks
 * around that, then draws the result. The cull entry points build a request and end in CullScene,
 * which fills a CameraCullingOutput through chained jobs and waits for them before it returns.
 * Render accepts that output only when its culled flag is set, so a cull has to come first;
 * StandaloneRender does both on an output of its own. Records point to renderers they do not own,
 * so they are checked again after the will-render messages and after the pre-render callbacks.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraDebugOverlay.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Extras/FlareLayer.h"
#include "Runtime/Camera/Extras/FlareManager.h"
#include "Runtime/Camera/Extras/GUILayer.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SavedRenderState.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/CullingGroup.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ObjectLightLists.h"
#include "Runtime/Lighting/RendererCulling.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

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

// Attachment is tested first because the next test dereferences the game object.
bool IsActiveAndEnabled(Camera& camera)
{
    return camera.IsAttached() && camera.GetGameObject()->IsActiveInHierarchy() && camera.GetEnabled();
}
LightProbeAvailability SceneLightProbeAvailability()
{
    // Without a settings object both answers stay false, and the light lists are built as for a
    // scene without probes.
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    LightProbeAvailability probes;
    probes.hasTetrahedra = settings != nullptr && settings->HasLightProbeTetrahedra();
    probes.hasProbes = settings != nullptr && settings->HasLightProbes();
    return probes;
}
} // namespace

void Camera::CullForRender(CameraCullingOutput& results)
{
    CullRequest request;
    request.camera = this;
    // 4 asks for lights and shadow casters, 2 for occlusion data: 6 with occlusion culling on, 4
    // with it off. Bit 0 stays clear, so Cull gives up on a disabled or inactive camera.
    request.flags = 4 | (m_OcclusionCulling ? 2 : 0);
    Cull(request, results);
}

// A null shader is allowed: CullScene then falls back to the camera's own replacement shader and
// tag, and the tag given here is ignored.
void Camera::CullWithReplacement(Shader* shader, const char* tag, CameraCullingOutput& results)
{
    CullRequest request;
    request.camera = this;
    request.replacementShader = shader;
    // A null or empty tag becomes -1, the same value a request has by default.
    request.replacementTagID = tag != nullptr && tag[0] != '\0' ? ShaderTagNameToID(tag) : -1;
    // Bit 0 is set, so a disabled or inactive camera is culled too: 7 with occlusion culling on, 5
    // with it off.
    request.flags = 1 | 4 | (m_OcclusionCulling ? 2 : 0);
    Cull(request, results);
}

void Camera::Cull(const CullRequest& request, CameraCullingOutput& results)
{
    // Callbacks inside CullScene could ask this camera to cull again while its results are half
    // filled. The refused call leaves its output untouched.
    if (m_IsCulling)
    {
        ORVEL_LOG_ERROR("Recursive culling with the same camera is not possible.");
        return;
    }
    // Each early return leaves results.culled as it was, and Render refuses an output whose flag
    // is not set.
    if (!IsValidToRender())
        return;
    SendToGameObject(*this, kPreCull);
    FireManagedCameraCallback(GetEngineScriptingClasses().camera_FireOnPreCull, *this);
    // Tested after the callbacks, because they may have disabled the camera or deactivated its
    // game object.
    if (!IsActiveAndEnabled(*this) && (request.flags & 1) == 0)
        return;
    m_IsCulling = true;
    CullScene(request, results);
    results.culled = true;
    m_IsCulling = false;
}

namespace
{
// The behaviour of exactly the class on the camera's game object, when enabled.
Behaviour* EnabledComponent(const Camera& camera, int32_t classID)
{
    // The cast is unchecked, so classID must name a class derived from Behaviour. A detached
    // camera, a missing component and a disabled one all give null.
    Orvel::GameObject* gameObject = camera.GetGameObject();
    auto* behaviour = gameObject != nullptr
                          ? static_cast<Behaviour*>(gameObject->GetComponentExactClass(classID))
                          : nullptr;
    return behaviour != nullptr && behaviour->GetEnabled() ? behaviour : nullptr;
}

} // namespace

void Camera::Render(CameraCullingOutput& results, uint32_t flags)
{
    if (!IsValidToRender() || !results.culled)
        return;
    // Refused before any state is touched, so the render already under way goes on undisturbed.
    if (m_IsRendering)
    {
        ORVEL_LOG_WARNING(
            "Attempting to render from a camera that is currently rendering. Create a copy of the "
            "camera (Camera.CopyFrom) if you wish to do this.");
        return;
    }
    // The device may be null: messages, callbacks and clean-up still run then, and only the
    // drawing is left out. A frame begun here is still open when Render returns.
    GfxDevice* device = PeekGfxDevice();
    if (device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();

    m_IsRendering = true;
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Units per second: a move of 0.5 in 0.02 s gives 25. At a delta of 1e-5 or less, or without a
    // time manager, the factor is 1, which avoids dividing by zero and leaves the plain
    // displacement. A second render without a move in between gives zero.
    m_Velocity = (position - m_LastPosition) * (delta > 1e-5f ? 1.0f / delta : 1.0f);
    m_LastPosition = position;

    GetRenderManager()->SetCurrentCamera(this);
    GetCallbackRegistry().cameraRender.Invoke(*this);
    // The flag silences only the script messages and the scripts' static callbacks; the native
    // cameraRender callback has already run regardless.
    const bool scriptMessages = (flags & kRenderNoScriptMessages) == 0;
    if (scriptMessages)
    {
        SendToGameObject(*this, kPreRender);
        FireManagedCameraCallback(GetEngineScriptingClasses().camera_FireOnPreRender, *this);
    }
    // "OnPreRender" (and the callbacks before it) may have destroyed renderers.
    DropGoneRenderers(results);
    if (device != nullptr)
    {
        // The depth textures are drawn into targets of their own, so SetupRender comes second: the
        // camera's target, viewport and matrices must be the ones in force when the render loop
        // starts.
        PrepareDepthTextures(GetGlobalPassContext(), results);
        // Every render prepares the image filters' temporary targets.
        SetupRender(GetGlobalPassContext(), GetWorldToCameraMatrix(), GetProjectionMatrix(),
                    flags | kRenderPrepareImageFilters);
    }
    // Asked again because the pre-render callbacks may have changed the viewport or the planes.
    // When it fails, only the loop and the post-render messages are skipped; the clean-up below
    // still runs and m_IsRendering is cleared.
    if (IsValidToRender())
    {
        if (device != nullptr)
        {
            // The path comes from the cull, not from a new call to ResolveRenderingPath, because
            // the light lists in the results were made for that path.
            DoRenderLoop(*m_RenderLoop, results.renderingPath, results, &m_ShadowCache, false);
            m_ShadowCache.Clear();
            const CameraDebugOverlayHooks& overlay = GetCameraDebugOverlayHooks();
            if (overlay.wantsDraw != nullptr && overlay.draw != nullptr && overlay.wantsDraw())
                overlay.draw();
        }
        if (scriptMessages)
        {
            SendToGameObject(*this, kPostRender);
            FireManagedCameraCallback(GetEngineScriptingClasses().camera_FireOnPostRender, *this);
        }
        if (device != nullptr)
            device->SetOddNegativeScale(false);
        ApplyPendingShaderFallbacks();
    }
    // Read after the callbacks, which may have disabled the camera. It governs the extras and the
    // last command buffers, never the clean-up.
    const bool enabledOrForced = (flags & kRenderEvenIfDisabled) != 0 || GetEnabled();
    if (enabledOrForced)
    {
        if (GetReplacementShader() == nullptr)
        {
            if (EnabledComponent(*this, FlareLayer::kClassID) != nullptr)
                FlareManager::Get().RenderFlares();
            GetRenderManager()->InvokeOnRenderObject();
        }
        if (device != nullptr)
            RenderImageFilterStep(*m_RenderLoop, GetTargetTexture(), false);
    }
    // Drawing may have gone through a temporary target. The camera's own target becomes current
    // again before the GUI elements and the last command buffers.
    SetCurrentTargetTexture(GetTargetTexture());
    m_IsRendering = false;
    if (enabledOrForced)
    {
        // Drawn after the image filter step, so the filters do not alter the GUI elements.
        if (auto* layer = static_cast<GUILayer*>(EnabledComponent(*this, GUILayer::kClassID)))
            layer->RenderGUIElements();
        m_CommandBuffers.Execute(kCameraEventAfterEverything, GetGlobalPassContext());
    }
    // The records may point to this camera's intermediate renderers, so the jobs have to end
    // before those are cleared.
    results.WaitForJobs();
    if ((flags & kRenderKeepIntermediateRenderers) == 0)
        m_IntermediateRenderers.Clear(0);
    // The releases come after the last command buffers, which may still name the loop's temporary
    // targets or the camera's depth textures.
    m_CommandBuffers.ReleaseTemporaries();
    m_RenderLoop->ReleaseTempTextures();
    ReleaseDepthTextures();
}

// Culls and draws this camera at once, outside the regular camera loop's hands: pending renderers
// and canvases are brought up to date first, because the cull reads them. The state saved before
// the cull is restored after the render, also when nothing was drawn.
void Camera::StandaloneRender(uint32_t flags, Shader* replacement, const char* replacementTag)
{
    RenderManager& manager = *GetRenderManager();
    manager.UpdatePendingRenderers();
    // Camera-space canvases are placed, then their batches brought up to date.
    CallPlayerLoopHook(kHookCanvasCameraSpaceLate);
    CallPlayerLoopHook(kHookCanvasWillRender);
    GetCallbackRegistry().cameraRendering.Invoke(*this);
    // Bit 3 asks to leave the state as the render left it. It concerns this method alone and is
    // masked out of the flags passed to Render.
    const bool saveState = (flags & kStandaloneKeepRenderState) == 0 && PeekGfxDevice() != nullptr;
    SavedRenderState saved;
    if (saveState)
        saved.Save(GetGlobalPassContext());
    manager.SetCurrentCamera(this);
    // The target's size may have changed since the last render. The aspect is refreshed before the
    // cull because the projection, and with it the culling planes, depends on it: 800 by 400
    // pixels give 2.
    if (m_AspectAutomatic)
        ResetAspect();

    CameraCullingOutput results;
    // Used even without a replacement shader, because this variant also culls a disabled camera.
    CullWithReplacement(replacement, replacementTag, results);
    GfxDevice* device = PeekGfxDevice();
    // Only a frame begun here is ended here; one already open belongs to the caller. It has to
    // begin before Render, which would otherwise begin one that nobody here ends.
    const bool beganFrame = device != nullptr && !device->IsInsideFrame();
    if (beganFrame)
        device->BeginFrame();
    // A device in a bad state draws nothing, but the saved state is still
    // restored and the culling results waited for, as after a render.
    if (device == nullptr || device->IsValidState())
        Render(results, (flags & ~kStandaloneKeepRenderState) | kRenderSetTargetAndViewport |
                            (replacement != nullptr ? uint32_t(kRenderNoScriptMessages) : 0u));
    if (saveState)
        saved.Restore(GetGlobalPassContext());
    results.Destroy();
    if (beganFrame)
        device->EndFrame();
}

namespace
{
constexpr uint64_t kMinRecordsPerGatherJob = 500;

// The records of one cull, once the scene culling is done: blocks of at least
// 500 visible indices per list, each given its place in the record array.
void SetUpGathering(void* userData)
{
    CameraCullingOutput& results = *static_cast<CameraCullingOutput*>(userData);
    CullingGather& gather = results.gather;
    gather.blockCount = 0;
    // Where the next block starts in the record array. Blocks of 600, 700 and 40 records start at
    // 0, 600 and 1300, and the array gets 1340 entries. The ranges never overlap, so the jobs can
    // write without a lock.
    int32_t output = 0;
    for (int32_t list = 0; list < kCullingListCount; ++list)
    {
        BlockRange ranges[kMaxJobsPerSplit];
        const uint32_t count =
            SplitIntoBlockRanges(ranges, uint64_t(results.visible[list].size), kMinRecordsPerGatherJob);
        for (uint32_t i = 0; i < count; ++i)
        {
            CullingGatherBlock& block = gather.blocks[gather.blockCount++];
            block.list = list;
            block.first = int32_t(ranges[i].startIndex);
            block.count = int32_t(ranges[i].itemCount);
            block.output = output;
            block.willRender.clear();
            output += block.count;
        }
    }
    // The entries hold garbage until GatherBlock fills them, so a field added to the record must
    // be set there or in both copy functions.
    results.nodes.resize_uninitialized(size_t(output));
}

// One job per block SetUpGathering can make: a list's visible indices never
// outnumber its nodes.
uint32_t CountGatherJobs(const RendererCullData* lists)
{
    // The jobs are scheduled before the visible counts are known, so the node counts serve as an
    // upper bound. GatherBlock returns at once for the surplus.
    uint32_t jobs = 0;
    for (int32_t list = 0; list < kCullingListCount; ++list)
        jobs += CalculateJobCount(uint64_t(lists[list].count), kMinRecordsPerGatherJob);
    // Never zero, so an empty scene still has a job for CombineGathering to follow.
    return std::max(jobs, 1u);
}

void CopyRendererState(const BaseRenderer& renderer, CulledRenderer& record)
{
    record.worldMatrix = renderer.GetWorldMatrix();
    record.worldBounds = renderer.GetWorldBounds();
    record.localBounds = renderer.GetLocalBounds();
    record.transformType = renderer.GetTransformType();
    // record.draw is not filled here, and 0 marks it as not to be used.
    record.drawFromScene = 0;
}

// The same state from the scene's dense arrays, with the draw state.
void CopySceneState(const RendererCullData& list, int32_t nodeIndex, CulledRenderer& record)
{
    const SceneNodeTransform& transform = list.transforms[nodeIndex];
    record.worldMatrix = transform.worldMatrix;
    record.worldBounds = list.bounds[nodeIndex];
    record.localBounds = transform.localBounds;
    record.transformType = transform.transformType;
    // The list keeps matrices and bounds but no draw states: the record is usable, with its draw
    // state marked as missing.
    if (list.drawStates == nullptr)
    {
        record.drawFromScene = 0;
        return;
    }
    record.draw = list.drawStates[nodeIndex];
    record.drawFromScene = 1;
}

// In a block of 20 records, steps 0 to 11 ask for records 8 to 19. The first eight are never asked
// for early, and the last eight steps have nothing left to ask for.
constexpr int32_t kGatherPrefetchAhead = 8;

// The matrix, bounds and transform type CopyRendererState reads (three lines).
void PrefetchRendererState(const BaseRenderer& renderer)
{
    // Counts on the bounds and the transform type lying right behind the matrix in the renderer. A
    // prefetch is only a hint, so another layout would cost speed and not correctness.
    const auto* state = reinterpret_cast<const char*>(&renderer.GetWorldMatrix());
    __builtin_prefetch(state);
    __builtin_prefetch(state + 64);
    __builtin_prefetch(state + 128);
}

// Blocks may run in parallel. Each writes only its own stretch of records and its own willRender
// list, and the shared parameters are only read.
void GatherBlock(void* userData, uint32_t index)
{
    CameraCullingOutput& results = *static_cast<CameraCullingOutput*>(userData);
    // There may be more jobs than blocks, and a cull that sees nothing still runs one job with no
    // block at all.
    if (int32_t(index) >= results.gather.blockCount)
        return;
    CullingGatherBlock& block = results.gather.blocks[index];
    const IndexList& visible = results.visible[block.list];
    const RendererCullData& list = results.parameters.renderers[block.list];
    const SceneNode* nodes = list.nodes;
    for (int32_t k = 0; k < block.count; ++k)
    {
        // Renderers lie scattered in memory: without the scene's copy of their
        // state, what is copied from one is asked for a few nodes early, so
        // the misses overlap.
        if (list.transforms == nullptr && k + kGatherPrefetchAhead < block.count)
            PrefetchRendererState(*nodes[visible.indices[block.first + k + kGatherPrefetchAhead]].renderer);
        // Both positions count from the block's start: with first 500 and output 1300, step 3
        // reads visible entry 503 and writes record 1303.
        const int32_t nodeIndex = visible.indices[block.first + k];
        const SceneNode& node = nodes[nodeIndex];
        CulledRenderer& record = results.nodes[size_t(block.output + k)];
        record.renderer = node.renderer;
        record.list = block.list;
        record.nodeIndex = nodeIndex;
        record.layer = node.layer;
        const CullingParameters& parameters = results.parameters;
        // The group count is 0 without an LOD manager, so the null selection and fade arrays are
        // not read then. A renderer outside the LOD groups gets a fade of 0.
        record.lodFade = node.lodMask != 0 && node.lodGroupIndex < parameters.lodGroupCount
                             ? ComputeRendererLODFade(node.lodGroupIndex, node.lodMask,
                                                      parameters.lodGroupSelection, parameters.lodGroupFades)
                             : 0.0f;
        if (list.transforms != nullptr)
            CopySceneState(list, nodeIndex, record);
        else
            CopyRendererState(*node.renderer, record);
        // Keeps the record's position, not the node's, since the messages are later sent by way of
        // the records.
        if (node.wantsRenderNotification)
            block.willRender.push_back(block.output + k);
    }
}

// Runs once all blocks are done. Joining the lists in block order gives the same message order
// whichever job finished first.
void CombineGathering(void* userData)
{
    CameraCullingOutput& results = *static_cast<CameraCullingOutput*>(userData);
    results.willRenderNodes.clear();
    for (int32_t i = 0; i < results.gather.blockCount; ++i)
        for (int32_t record : results.gather.blocks[i].willRender)
            results.willRenderNodes.push_back(record);
    // Sorting by type touches each renderer in memory, so it is skipped while no type has a
    // callback. The lists are emptied either way, as the output may have been used before.
    bool anyTypeCallbacks = false;
    for (int32_t type = 0; type < kRendererTypeCount; ++type)
    {
        results.nodesByType[type].clear();
        anyTypeCallbacks = anyTypeCallbacks || !GetRendererTypeCullingCallbacks(type).IsEmpty();
    }
    for (size_t i = 0; anyTypeCallbacks && i < results.nodes.size(); ++i)
    {
        const uint8_t type = results.nodes[i].renderer->GetRendererType();
        if (type < kRendererTypeCount && !GetRendererTypeCullingCallbacks(type).IsEmpty())
            results.nodesByType[type].push_back(int32_t(i));
    }
}

// A record whose node still holds its renderer. While the scene is locked
// nodes never move, and a node whose removal is pending has forgotten its
// renderer, so this alone tells whether the renderer is still there.
bool IsRecordInPlace(const CulledRenderer& record)
{
    if (record.renderer == nullptr)
        return false;
    // nodeIndex refers to the scene's node array only for the static and dynamic lists; records of
    // other lists have no node there to compare with and count as in place.
    if (record.list != kStaticRenderers && record.list != kDynamicRenderers)
        return true;
    const RendererScene& scene = GetRendererScene();
    // The range is tested first because removals may have shortened the array. Only pointers are
    // compared, so a destroyed renderer is not read.
    return record.nodeIndex < scene.GetNodeCount() &&
           scene.GetNodes()[record.nodeIndex].renderer == record.renderer;
}

void SendWillRenderObject(BaseRenderer& renderer)
{
    // Renderer components are components too; the message goes to their game object.
    if (auto* component = dynamic_cast<Orvel::Component*>(&renderer);
        component != nullptr && component->IsAttached())
        component->GetGameObject()->SendNativeMessage(kWillRenderObject, MessageData());
}
} // namespace

CallbackArrayOf<const CameraCullingOutput&, const int32_t*, int32_t, Camera&>&
GetRendererTypeCullingCallbacks(int32_t type)
{
    // Built on first use, so a callback can be registered from another static initializer whatever
    // their order. The index is not checked: type must lie from 0 to kRendererTypeCount - 1.
    static CallbackArrayOf<const CameraCullingOutput&, const int32_t*, int32_t, Camera&>
        lists[kRendererTypeCount];
    return lists[type];
}

void Camera::FillCullingParameters(CullingParameters& parameters) const
{
    Matrix4x4f worldToClip;
    MultiplyMatrices4x4(GetCullingProjectionWithNear(m_NearClip), GetWorldToCameraMatrix(), worldToClip);
    Plane planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    const Vector3f position = GetPosition();
    // The camera looks down its negative z axis, hence the sign; normalizing takes out scale, so
    // distances along it stay in world units.
    const Vector3f forward = Normalize(-GetCameraToWorldMatrix().GetAxisZ());
    if (m_WorldToCameraAutomatic)
    {
        // Exact planes along the view, at the near and far distances.
        planes[4] = Plane{forward, -Dot(forward, position) - m_NearClip};
        // A point inside gives a positive value. With the camera at z = 10 looking along +z, near
        // 0.3 and far 1000, the offsets are -10.3 and 1010: a point at z = 12 gives 1.7 and 998.
        planes[5] = Plane{-forward, Dot(forward, position) + m_FarClip};
    }
    parameters.SetCullingPlanes(planes, 6);
    parameters.position = position;
    parameters.cullingMask = m_CullingMask.m_Bits;
    if (m_LayerCullSpherical)
    {
        // Distances count from the camera's position and are copied as they are, zeros included.
        parameters.layerCullMode = kLayerCullSpherical;
        std::copy(std::begin(m_LayerCullDistances), std::end(m_LayerCullDistances),
                  parameters.layerCullDistances);
    }
    else
    {
        parameters.layerCullMode = kLayerCullPlanar;
        parameters.layerCullPlaneNormal = -forward;
        for (int32_t layer = 0; layer < 32; ++layer)
        {
            // 0 means the layer has no distance of its own and reaches to the far plane. At z = 10
            // looking along +z, a distance of 50 stores 60, so the layer ends at z = 60.
            const float distance =
                m_LayerCullDistances[layer] != 0.0f ? m_LayerCullDistances[layer] : m_FarClip;
            parameters.layerCullDistances[layer] = Dot(forward, position) + distance;
        }
    }
    // Reset first, because the parameters may be left from an earlier cull and there may be no
    // manager to overwrite them.
    parameters.lodGroupSelection = nullptr;
    parameters.lodGroupFades = nullptr;
    parameters.lodGroupCount = 0;
    if (LODGroupManager* lods = GetLODGroupManager())
    {
        const TimeManager* time = GetTimeManagerPtr();
        const CameraLODParameters lodParameters{m_Orthographic, m_FieldOfView, m_OrthographicSize, position};
        // The instance ID gives each camera its own selection state. Only pointers go into the
        // parameters, so the arrays behind them must last until the gathering ends.
        const LODSelection selection = lods->ComputeForCamera(GetInstanceID(), lodParameters,
                                                              time != nullptr ? time->GetDeltaTime() : 0.0f);
        lods->RemoveStaleCameraStates();
        parameters.lodGroupSelection = selection.masks;
        parameters.lodGroupFades = selection.fades;
        parameters.lodGroupCount = selection.groupCount;
    }
}

void Camera::CullScene(const CullRequest& request, CameraCullingOutput& results)
{
    FillCullingParameters(results.parameters);
    // No precomputed occlusion data exists: nothing to schedule for it.
    // Renderers activated since the last flush join before the scene is read.
    Renderer::FlushPendingRegistrations(false);
    RendererScene& scene = GetRendererScene();
    // Has to precede the calls that fetch the cull data, because the jobs test these bounds
    // without refreshing them.
    scene.UpdateDirtyBounds();
    RendererCullData* lists = results.parameters.renderers;
    lists[kStaticRenderers] = scene.GetStaticCullData();
    lists[kDynamicRenderers] = scene.GetDynamicCullData();
    lists[kSceneIntermediateRenderers] = scene.GetIntermediateRenderers().GetCullData();
    lists[kCameraIntermediateRenderers] = m_IntermediateRenderers.GetCullData();
    lists[kTerrainRenderers] = RendererCullData();
    results.replacementShader =
        request.replacementShader != nullptr ? request.replacementShader : GetReplacementShader();
    // Shader and tag go together: the tag comes from wherever the shader came from.
    results.replacementTag =
        request.replacementShader != nullptr ? request.replacementTagID : m_ReplacementTag;

    results.InitOcclusion(nullptr);
    results.AllocateVisibleLists(lists);
    SceneCullingJobs sceneJobs;
    ScheduleSceneCulling(sceneJobs, results.parameters, results.visible, results.sceneCullingFence);
    JobFence setUp;
    if (results.sceneCullingFence.IsEmpty())
    {
        // Culled here, a scene too small to pay for workers: gathered here as well.
        SetUpGathering(&results);
        RunJobForEachHere(results.gatherFence, &GatherBlock, &results,
                          uint32_t(std::max(results.gather.blockCount, 1)), &CombineGathering);
    }
    else
    {
        // Scene culling, block set-up, block filling and combining run one after another, each
        // waiting on the one before. This thread goes on to the lights meanwhile.
        ScheduleJobDepends(setUp, &SetUpGathering, &results, results.sceneCullingFence);
        ScheduleJobForEachDepends(results.gatherFence, &GatherBlock, &results, CountGatherJobs(lists), setUp,
                                  &CombineGathering);
    }
    // Settled once per cull and stored, so the light lists and the later render agree on it.
    results.renderingPath = ResolveRenderingPath();
    results.activeLights.Clear();
    results.lightLists.entries.clear();
    results.lightLists.offsets.clear();
    // Without bit 2 the lights and their lists stay empty, as just cleared.
    if ((request.flags & 4) != 0)
        CullLights(results);
    // Script callbacks run from here: after the culling jobs, which read the renderers they may change.
    if (CullingGroupRegistry* groups = GetCullingGroupRegistry())
        UpdateCullingGroups(*groups, results.parameters, GetInstanceID(), results.sceneCullingFence);
    SyncFence(results.sceneCullingFence);
    // The gathering reads the renderers, which the handlers below may change: it ends first.
    SyncFence(results.gatherFence);
    SyncFence(setUp);
    WaitForShadowCasterCulling(results.activeLights);
    GetCallbackRegistry().cullingFinished.Invoke(results);
    for (int32_t type = 0; type < kRendererTypeCount; ++type)
        if (!results.nodesByType[type].empty())
            GetRendererTypeCullingCallbacks(type).Invoke(results, results.nodesByType[type].data(),
                                                         int32_t(results.nodesByType[type].size()), *this);

    // The lock keeps nodes from moving while handlers run, so the node indices in the records stay
    // valid; a removal meanwhile only empties its node.
    scene.SetCullingInProgress(true);
    for (int32_t index : results.willRenderNodes)
    {
        CulledRenderer& record = results.nodes[size_t(index)];
        // Tested for each message, because an earlier handler may have destroyed a renderer
        // further down the list.
        if (IsRecordInPlace(record))
            SendWillRenderObject(*record.renderer);
    }
    scene.SetCullingInProgress(false);

    // The handlers may have moved renderers (drawn where they are now) or
    // destroyed them. A registered renderer that moved marked its scene node,
    // so only the dense nodes are read for those; the scene's copy follows,
    // so the next gather reads it true (read afresh: handlers may have grown
    // the arrays).
    for (size_t n = 0; n < results.nodes.size(); ++n)
    {
        CulledRenderer& record = results.nodes[n];
        if (!IsRecordInPlace(record))
        {
            // The record is emptied but not removed, so positions held in willRenderNodes and
            // nodesByType still match. Whoever walks the records must skip null renderers.
            record.renderer = nullptr;
            continue;
        }
        if (record.list == kStaticRenderers || record.list == kDynamicRenderers)
        {
            const SceneNode& node = scene.GetNodes()[record.nodeIndex];
            record.layer = node.layer;
            if (node.boundsDirty)
            {
                scene.RefreshBounds(record.nodeIndex);
                CopySceneState(scene.GetDynamicCullData(), record.nodeIndex, record);
            }
            continue;
        }
        // The remaining lists have no scene node to carry a dirty mark, so the renderer itself is
        // asked.
        BaseRenderer& renderer = *record.renderer;
        if (renderer.IsTransformDirty() || renderer.IsBoundsDirty())
        {
            renderer.RefreshTransformInfoIfDirty();
            CopyRendererState(renderer, record);
        }
    }
    // The forward path draws each renderer with its own lights, most important first.
    if ((request.flags & 4) != 0)
        ScheduleObjectLightLists(results.lightListsFence, results.renderingPath, results.nodes.data(),
                                 int32_t(results.nodes.size()), results.activeLights,
                                 SceneLightProbeAvailability(), results.lightLists);
    // The jobs read the renderers, which anything after culling may change.
    SyncFence(results.lightListsFence);
}

void Camera::CullLights(CameraCullingOutput& results) const
{
    // Without shadows the range stays 0, so no light has shadows in view.
    results.shadowCullData = ShadowCullData();
    if (ShadowsSupported(kShadowsQueryNeedsDistance))
        PrepareShadowCullData(*this, GetPosition(), true, &results.parameters, results.shadowCullData);
    CameraLightCullingData camera;
    camera.planes = results.parameters.cullingPlanes;
    camera.planeCount = results.parameters.cullingPlaneCount;
    camera.position = GetPosition();
    camera.forward = Normalize(-GetCameraToWorldMatrix().GetAxisZ());
    // Taken from the projection and not from the settings, since a script may have set a matrix
    // with other planes.
    camera.nearClip = GetProjectionNear();
    camera.farClip = GetProjectionFar();
    camera.worldToClip = GetWorldToClipMatrix();
    camera.cullingMask = m_CullingMask.m_Bits;
    // Points into the results, which outlast this local struct.
    camera.shadow = &results.shadowCullData;
    dynamic_array<SharedLightData*> lights(kMemTempJobAlloc);
    CollectListedLights(GetLightList(), lights);
    CullCameraLights(lights.data(), int32_t(lights.size()), camera, results.activeLights);
    // Only scheduled here; CullScene waits for it before any culling-finished callback runs.
    ScheduleShadowCasterCulling(results.activeLights, results.shadowCullData);
}

void Camera::DropGoneRenderers(CameraCullingOutput& results)
{
    // Unlocked removals since culling may have moved nodes: a record out of
    // place is kept when its renderer (compared, never read) is still in the scene.
    std::unordered_set<const BaseRenderer*> registered;
    // The set is built when the first record turns up out of place, so a frame without removals
    // never pays for it.
    const auto isRegistered = [&registered](const BaseRenderer* renderer)
    {
        if (registered.empty())
        {
            const RendererScene& scene = GetRendererScene();
            for (int32_t i = 0; i < scene.GetNodeCount(); ++i)
                registered.insert(scene.GetNodes()[i].renderer);
        }
        // Nodes awaiting removal hold null, so null can be in the set; without this test an
        // emptied record would be kept.
        return renderer != nullptr && registered.count(renderer) != 0;
    };
    // The jobs use the records, so they have to end before the array is compacted.
    results.WaitForJobs();
    results.KeepNodes([&](const CulledRenderer& record)
                      { return IsRecordInPlace(record) || isRegistered(record.renderer); });
    // Dropping records shifts the ones behind them: without record 2, record 3 becomes 2. The
    // stored positions would be wrong, and their callbacks already ran during the cull, so the
    // lists are emptied.
    results.willRenderNodes.clear();
    for (dynamic_array<int32_t>& list : results.nodesByType)
        list.clear();
}
