/*
 * Deforms meshes by bones and blend shapes and draws the result. Renderers that are enabled and
 * active sit in one linked list, which the two update functions walk. For each renderer,
 * PrepareSkinForFrame gathers bone matrices, weights and source vertices into a SkinningJob;
 * ScheduleSkinning then skins on the GPU or queues a geometry job that fills m_Destination, which
 * Render puts in place of the mesh's first stream. Renderers with cloth go through
 * UpdateSkinnedMeshes and FinishSkinnedMeshes instead, by way of the CPU copy in m_Readback.
 * Fences and the geometry job handle keep buffers and index arrays in place while jobs use them.
 */
#include "Runtime/Skinning/SkinnedMeshRenderer.h"

#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Graphics/Mesh/SkinMeshOnGPU.h"
#include "Runtime/Graphics/VertexKernels/MatrixArrays.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Player/PlayerSkinningStep.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Skinning/SkinningJob.h"

#include <cstdio>
#include <string>

namespace
{
constexpr int32_t kAnimatorClassID = 95;
// A weight must exceed this to count as active, so zero, negative and vanishing weights do not by
// themselves make a mesh need skinning.
constexpr float kActiveBlendShapeWeight = 0.0001f;

void LogErrorFor(const Object* context, const char* message)
{
    LogString(message, 0, __FILE__, __LINE__, kLogModeError,
              context != nullptr ? context->GetInstanceID() : 0, 0, nullptr);
}

// The walk starts at the object itself, so an animator there wins over one further up.
Object* FindAnimatorInParents(const Orvel::GameObject& gameObject)
{
    for (const Transform* transform = gameObject.GetTransform(); transform != nullptr;
         transform = transform->GetParent())
        if (Orvel::Component* animator = transform->GetGameObject()->FindComponentOfClass(kAnimatorClassID))
            return animator;
    return nullptr;
}

// The "/"-separated names from below `from` down to `to`; empty when `to`
// is not under `from`.
std::string RelativePath(const Transform& from, const Transform& to)
{
    std::string path;
    for (const Transform* step = &to; step != &from; step = step->GetParent())
    {
        if (step == nullptr)
            return std::string();
        const std::string name = step->GetGameObject()->GetName();
        // The walk goes upwards, so names are put in front: for a Body under Hips under from, the
        // path is first "Body" and then "Hips/Body".
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

// Bones per vertex of the current quality level (a level's default before the settings load).
int32_t QualityBlendWeights()
{
    const QualitySettings* settings = GetQualitySettingsIfExists();
    return settings != nullptr ? settings->GetCurrent().blendWeights : QualitySetting().blendWeights;
}

uint32_t PathHash(const std::string& path)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), path.data(), path.size()));
}
} // namespace

// Gives the last active index plus one, not how many are active, since the job takes a leading run
// of weights: {0, 0.5, 0} gives 2. The shorter of the two counts bounds the search, so weights the
// mesh has no shape for are ignored.
uint32_t CountActiveBlendShapes(const float* weights, uint32_t weightCount, uint32_t count)
{
    const uint32_t n = weightCount < count ? weightCount : count;
    for (uint32_t i = n; i > 0; --i)
        if (weights[i - 1] > kActiveBlendShapeWeight)
            return i;
    return 0;
}

SkinnedMeshRenderer::SkinnedMeshRenderer(int32_t label, CreationMode mode)
    : Renderer(kRendererType, label, mode), m_Bones(kMemRenderer), m_BlendShapeWeights(kMemRenderer),
      m_SkeletonIndices(kMemRenderer), m_Readback(kMemRenderer)
{
    // Lets GetSkinnedRenderers get from a list node back to its renderer.
    m_ListNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    LeaveList();
    ReleaseDeviceResources();
}

SkinnedMeshRenderer::ListNode& SkinnedMeshRenderer::ListHead()
{
    // Circular: an empty list is the head linked to itself.
    static ListNode head;
    if (head.next == nullptr)
        head.previous = head.next = &head;
    return head;
}

void SkinnedMeshRenderer::UpdateListMembership()
{
    const bool wanted = GetEnabled() && IsAttached() && GetGameObject()->IsActiveInHierarchy();
    if (!wanted)
        return LeaveList();
    if (IsInSkinnedList())
        return;
    ListNode& head = ListHead();
    // Links the node in at the tail, between the last node and the head. In an empty list
    // head.previous is the head itself, so the same four steps serve. head.previous must change
    // last, as the step before still needs the old tail.
    m_ListNode.previous = head.previous;
    m_ListNode.next = &head;
    head.previous->next = &m_ListNode;
    head.previous = &m_ListNode;
}

void SkinnedMeshRenderer::LeaveList()
{
    if (!IsInSkinnedList())
        return;
    // The neighbours are joined through this node's links, so those are cleared only afterwards.
    m_ListNode.previous->next = m_ListNode.next;
    m_ListNode.next->previous = m_ListNode.previous;
    m_ListNode.previous = m_ListNode.next = nullptr;
}

void SkinnedMeshRenderer::GetSkinnedRenderers(dynamic_array<SkinnedMeshRenderer*>& out)
{
    ListNode& head = ListHead();
    for (ListNode* node = head.next; node != &head; node = node->next)
        out.push_back(node->owner);
}

void SkinnedMeshRenderer::ReleaseDeviceResources()
{
    // Without a device nothing can be deleted through it, and the pointers stay as they are.
    if (!HasGfxDevice())
        return;
    // A skin job still writing the destination finishes before the buffer goes.
    EndPendingSkinJob();
    GfxDevice& device = GetGfxDevice();
    if (m_PoseBuffer != nullptr)
        device.DeleteGPUSkinPoseBuffer(m_PoseBuffer);
    if (m_Destination != nullptr)
        device.DeleteBuffer(m_Destination);
    m_PoseBuffer = nullptr;
    m_Destination = nullptr;
}

void SkinnedMeshRenderer::PrepareForDestroy()
{
    // Goes first so that a running pose job has ended and the animator no longer holds a listener
    // pointing at this renderer before the rest is torn down.
    ClearSkeletonBinding();
    LeaveList();
    ReleaseDeviceResources();
    Renderer::PrepareForDestroy();
}

void SkinnedMeshRenderer::AfterLoad(int32_t mode)
{
    Renderer::AfterLoad(mode);
    // Created once and kept over repeated loads. Without a device it stays null, and
    // UsesGPUSkinning then answers false.
    if (m_PoseBuffer == nullptr && HasGfxDevice())
        m_PoseBuffer = GetGfxDevice().CreateGPUSkinPoseBuffer();
    UpdateListMembership();
}

void SkinnedMeshRenderer::Deactivate(int32_t mode)
{
    Renderer::Deactivate(mode);
    LeaveList();
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return static_cast<Mesh*>(DereferenceInstanceIDOfClass(m_Mesh.GetInstanceID(), Mesh::kClassID));
}

void SkinnedMeshRenderer::SetBones(const PPtr<Transform>* bones, uint32_t count)
{
    m_Bones.assign(bones, bones + count);
}

Transform* SkinnedMeshRenderer::GetRootBone() const
{
    if (Transform* root = m_RootBone.Dereference())
        return root;
    return GetStaticBatchTransform();
}

uint32_t SkinnedMeshRenderer::GetBlendShapeCount() const
{
    const Mesh* mesh = GetMesh();
    return mesh != nullptr ? uint32_t(mesh->GetBlendShapes().channels.size()) : 0;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float weight)
{
    const uint32_t count = GetBlendShapeCount();
    if (index >= count)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Array index (%d) is out of bounds (size=%d)", int(index),
                      int(count));
        return LogErrorFor(this, message);
    }
    // The weight array grows only when a weight is first set, to one entry per shape: with 4
    // shapes and no weights yet, setting index 2 gives {0, 0, weight, 0}. It is not shrunk when
    // the mesh has fewer shapes later; CountActiveBlendShapes limits the range instead.
    while (m_BlendShapeWeights.size() < count)
        m_BlendShapeWeights.push_back(0.0f);
    m_BlendShapeWeights[index] = weight;
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int32_t eventCode)
{
    // An animator going away without clearing its bindings must not stay referenced.
    if (eventCode == kObjectAnimatorClearEvent || eventCode == kObjectWillDestroyEvent)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearSkeletonBinding();
}

void SkinnedMeshRenderer::ClearSkeletonBinding()
{
    if (m_Animator != nullptr)
        Object::RemoveEventListener(m_Animator, &OnAnimatorEvent, this);
    // The pose job reads m_SkeletonIndices through a raw pointer, so it has to end before the
    // array is cleared.
    SyncFence(m_PoseFence);
    m_SkeletonIndices.clear();
    m_RootSkeletonIndex = 0;
    m_Animator = nullptr;
}

// Looks up, by name hash, where the mesh's bones lie in the skeleton of the nearest animator at or
// above this object. PrepareSkin calls it when no bone transforms are assigned. The old binding is
// dropped first, so a return on the way leaves the renderer unbound.
void SkinnedMeshRenderer::BindSkeleton()
{
    ClearSkeletonBinding();
    const Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // The hashes are matched to bind poses by index, so differing counts would pair bones with the
    // wrong poses.
    if (hashes.size() != mesh->GetBindPoses().size())
        return LogErrorFor(mesh, "Bones do not match bindpose.");
    Object* animator = IsAttached() ? FindAnimatorInParents(*GetGameObject()) : nullptr;
    IAnimation* animation = GetIAnimation();
    if (animator == nullptr || animation == nullptr)
        return;
    SyncFence(m_PoseFence);
    int32_t rootIndex = 0;
    auto* animatorComponent = static_cast<Orvel::Component*>(animator);
    // With the animator on this very object the root index stays 0. Otherwise the root is found by
    // the hash stored in the mesh or, when that is 0, by the hash of this object's path below the
    // animator.
    if (animatorComponent->GetGameObject() != GetGameObject())
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        if (rootHash == 0)
            rootHash = PathHash(RelativePath(*animatorComponent->GetGameObject()->GetTransform(),
                                             *GetGameObject()->GetTransform()));
        if (rootHash == 0 || !animation->GetBoneIndices(*animator, &rootHash, 1, &rootIndex))
            return;
    }
    m_RootSkeletonIndex = rootIndex;
    m_SkeletonIndices.resize_uninitialized(hashes.size());
    // A failed lookup leaves no indices, yet the animator is still recorded below together with
    // its listener, so ClearSkeletonBinding can remove that listener later.
    if (!animation->GetBoneIndices(*animator, hashes.data(), uint32_t(hashes.size()),
                                   m_SkeletonIndices.data()))
        m_SkeletonIndices.clear();
    m_Animator = animator;
    Object::AddEventListener(animator, &OnAnimatorEvent, this);
}

// The pose buffer, the player setting and the device's transform feedback are all required;
// PrepareSkin adds its own conditions, such as no active blend shapes.
bool SkinnedMeshRenderer::UsesGPUSkinning() const
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return m_PoseBuffer != nullptr && settings != nullptr && settings->gpuSkinning &&
           GetGraphicsCaps().hasTransformFeedback;
}

// Writes one matrix per bind pose to out: first the bones' own matrices, then, in place, their
// product with the root's inverse without scale and the bind poses. This puts the skinned vertices
// in the root's space, which UpdateTransformInfo relies on. False, when there are too few bones or
// none resolves, makes PrepareSkin give up the job.
bool SkinnedMeshRenderer::FillMatricesFromTransforms(const Mesh& mesh, Matrix4x4f* out)
{
    const dynamic_array<Matrix4x4f>& bindPoses = mesh.GetBindPoses();
    const size_t count = bindPoses.size();
    // Spare bones are ignored, but each bind pose needs a bone slot, as the loop indexes both
    // alike.
    if (count == 0 || count > m_Bones.size())
        return false;
    bool anyResolved = false;
    for (size_t i = 0; i < count; ++i)
    {
        Transform* bone = m_Bones[i].Dereference();
        // A missing bone gets the identity, so its slot in out holds a defined matrix and the
        // other bones still work.
        if (bone != nullptr)
            bone->CalculateTransformMatrix(out[i]);
        else
            out[i].SetIdentity();
        anyResolved |= bone != nullptr;
    }
    if (!anyResolved)
        return false;
    const Transform* root = GetRootBone();
    MultiplyMatrixArrayWithBase(root != nullptr ? root->GetWorldToLocalMatrixNoScale() : Matrix4x4f(), out,
                                bindPoses.data(), out, uint32_t(count));
    return true;
}

// Has a job, rather than this thread, write the bone matrices from the animator's skeleton. On
// true, job.bones is still being filled and may be read only after job.poseFence; on false, no job
// was scheduled and the caller releases the SkinningJob.
bool SkinnedMeshRenderer::ScheduleSkeletonPose(Mesh& mesh, SkinningJob& job, JobBatchDispatcher* dispatcher)
{
    IAnimation* animation = GetIAnimation();
    JobFunc poseJob = animation != nullptr ? animation->GetSkeletonPoseJob() : nullptr;
    JobFence* animatorFence = animation != nullptr ? animation->GetSkinPoseFence(*m_Animator) : nullptr;
    if (poseJob == nullptr || animatorFence == nullptr)
        return false;
    auto* data = static_cast<SkeletonPoseJobData*>(
        AllocateWithLabel(sizeof(SkeletonPoseJobData), kMemTempJobAlloc, 16, __FILE__, __LINE__));
    if (data == nullptr)
        return false;
    new (data) SkeletonPoseJobData{m_Animator,
                                   m_SkeletonIndices.data(),
                                   m_RootSkeletonIndex,
                                   int32_t(job.boneCount),
                                   mesh.AcquireSharedMeshData(),
                                   0,
                                   job.bones};
    // The renderer's earlier pose job ends before its fence is reused. The new job waits for the
    // animator's fence and then becomes that fence, so renderers sharing an animator form a chain:
    // the second one's job waits for the first one's.
    SyncFence(m_PoseFence);
    if (dispatcher != nullptr)
        dispatcher->ScheduleJobDepends(m_PoseFence, poseJob, data, *animatorFence);
    else
        ScheduleJobDepends(m_PoseFence, poseJob, data, *animatorFence);
    *animatorFence = m_PoseFence;
    job.poseFence = m_PoseFence;
    return true;
}

void SkinnedMeshRenderer::PrepareDestination(const Mesh& mesh, uint32_t stride, bool gpu)
{
    GfxDevice& device = GetGfxDevice();
    const int32_t usage = gpu ? 3 : (device.GetRenderer() == 0 ? 2 : 1);
    const uint32_t size = stride * mesh.GetVertexCount();
    if (m_Destination == nullptr)
        m_Destination = device.CreateVertexBuffer();
    if (m_Destination == nullptr)
        return;
    // The buffer is set up again only when its kind or size changes: 1000 vertices of 32 bytes
    // need 32000, and the next frame with the same mesh keeps it. No data is passed, since
    // skinning fills it.
    if (m_DestinationUsage != usage || m_Destination->GetBufferSize() != size)
    {
        device.UpdateBuffer(m_Destination, usage, 0, size, nullptr, 0);
        m_DestinationUsage = usage;
    }
}

// Builds the job for one skin, or returns null when there is nothing to deform or something needed
// is lacking. m_Skinned is cleared first, so after a null Render draws the mesh's own vertices.
// The returned job belongs to the caller, who must schedule or release it.
SkinningJob* SkinnedMeshRenderer::PrepareSkin(uint32_t flags, JobBatchDispatcher* dispatcher)
{
    m_Skinned = false;
    m_UseClothBounds = false;
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return nullptr;
    const uint32_t activeShapes = CountActiveBlendShapes(
        m_BlendShapeWeights.data(), uint32_t(m_BlendShapeWeights.size()), GetBlendShapeCount());
    uint32_t boneCount = uint32_t(mesh->GetBindPoses().size());
    // An influence pointing past the bind poses would make skinning read beyond the matrix array,
    // so such a mesh is refused.
    if (boneCount >= 1 && !mesh->CheckBoneIndices(int32_t(boneCount)))
        return LogErrorFor(this, "Bone influences do not match bones."), nullptr;

    const bool hasInfluences = !mesh->GetSkin().empty();
    if (hasInfluences && m_Bones.empty() && !HasSkeletonBinding())
        BindSkeleton();
    const bool skin = hasInfluences && (!m_Bones.empty() || HasSkeletonBinding());
    if (!skin)
        boneCount = 0;
    // Active blend shapes force the CPU path, since the GPU job set up in ScheduleSkinning carries
    // bones but no shape weights.
    const bool gpu = skin && activeShapes == 0 && (flags & kPrepareGPUAllowed) != 0 && UsesGPUSkinning();
    const bool still = !skin && activeShapes == 0;
    // An undeformed mesh can be drawn from its own buffers. With kPrepareAlwaysSkin it still goes
    // through a job, because the cloth needs its vertices in m_Readback.
    if (still && (flags & kPrepareAlwaysSkin) == 0)
        return nullptr;

    m_MeshChannels = mesh->GetChannelMask();
    SkinningJob* job = SkinningJob::Allocate(boneCount, activeShapes);
    if (job == nullptr)
        return nullptr;
    job->boneCount = boneCount;
    job->blendShapeCount = activeShapes;
    job->vertexCount = mesh->GetVertexCount();
    job->gpu = gpu;
    if (skin)
    {
        // The renderer's own setting wins and 0 defers to the quality level. Other results than 4
        // or 2 fall back to one bone, so 3 becomes 1.
        const int32_t quality = m_Quality != 0 ? m_Quality : QualityBlendWeights();
        job->bonesPerVertex = uint32_t(quality == 4 || quality == 2 ? quality : 1);
        job->influences = mesh->GetSkinInfluences(int32_t(job->bonesPerVertex));
        // Assigned bone transforms take precedence and are evaluated at once; the animator's
        // skeleton is filled in by a job.
        const bool filled = m_Bones.empty() ? ScheduleSkeletonPose(*mesh, *job, dispatcher)
                                            : FillMatricesFromTransforms(*mesh, job->bones);
        if (!filled)
            return job->Release(), nullptr;
    }
    else if (still)
        job->bones[0] = StillMeshMatrix();
    if (activeShapes > 0)
    {
        // activeShapes is at most the size of m_BlendShapeWeights, so the copy stays in range.
        // Inactive weights below the last active one are copied too, keeping index i on shape i.
        for (uint32_t i = 0; i < activeShapes; ++i)
            job->blendWeights[i] = m_BlendShapeWeights[i];
        job->blendShapes = &mesh->GetBlendShapes();
    }
    const VertexData& vertices = mesh->GetVertexData();
    const uint32_t stride = vertices.GetStream(0).stride;
    // Only the first stream is skinned. Source and destination share its stride, so the channel
    // offsets hold in both.
    job->source = vertices.GetDataPtr() + vertices.GetStream(0).offset;
    job->sourceStride = job->destinationStride = stride;
    if ((flags & kPrepareSkipBuffer) == 0 && HasGfxDevice())
        PrepareDestination(*mesh, stride, gpu);
    // What follows serves the CPU job; the GPU path takes its vertices and influences from device
    // buffers.
    if (gpu)
        return job;
    job->hasNormals = (m_MeshChannels & (1u << kVertexChannelNormal)) != 0;
    job->hasTangents = (m_MeshChannels & (1u << kVertexChannelTangent)) != 0;
    job->normalOffset = job->hasNormals ? int32_t(vertices.GetChannel(kVertexChannelNormal).offset) : -1;
    job->tangentOffset = job->hasTangents ? int32_t(vertices.GetChannel(kVertexChannelTangent).offset) : -1;
    if ((flags & kPrepareKeepCPUCopy) != 0)
    {
        // Sized before its address is taken, since a later resize could move the storage under the
        // running job.
        m_Readback.resize_uninitialized(size_t(job->vertexCount) * stride);
        job->destination = m_Readback.data();
    }
    return job;
}

Matrix4x4f SkinnedMeshRenderer::StillMeshMatrix() const
{
    // Skinned vertices lie in the root's space without scale; an undeformed mesh gets there by the
    // transform's scale and rotation relative to it (the job moves positions by the 3x3 part).
    const Transform* root = GetRootBone();
    if (root == nullptr || !IsAttached())
        return Matrix4x4f();
    // For an unparented object that is its own root and scaled by 2, position and rotation cancel
    // out and a plain scale by 2 remains.
    return root->GetWorldToLocalMatrixNoScale() * GetGameObject()->GetTransform()->GetLocalToWorldMatrix();
}

SkinningJob* SkinnedMeshRenderer::PrepareSkinForFrame(uint32_t flags, JobBatchDispatcher* dispatcher)
{
    // The destination may be re-created below: the last skin into it ends first.
    EndPendingSkinJob();
    // Skinned or not, the renderer's space is the root bone's or its own anew.
    SetTransformAndBoundsDirty();
    SkinningJob* job = PrepareSkin(flags, dispatcher);
    // Set here rather than in PrepareSkin. The mesh is known to exist, because PrepareSkin returns
    // null without one.
    if (job != nullptr && job->gpu)
        job->gpuInfluences = GetMesh()->GetSkinBuffer(int32_t(job->bonesPerVertex));
    return job;
}

void SkinnedMeshRenderer::EndPendingSkinJob()
{
    // Zero stands for no pending job, so repeated calls do nothing.
    if (m_GeometryJob == 0)
        return;
    if (HasGfxDevice())
        GetGfxDevice().EndGeometryJob(m_GeometryJob);
    m_GeometryJob = 0;
}

// Takes over the job. The GPU path and the failures release it here; a queued CPU job stays alive,
// as its entry points into it. The caller must hand entries to the device after the last call, or
// the handles stored here have no job behind them.
void SkinnedMeshRenderer::ScheduleSkinning(SkinningJob& job, bool lastGPUJob, GfxDevice& device,
                                           dynamic_array<GeometryJobData>& entries)
{
    EndPendingSkinJob();
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || m_Destination == nullptr)
        return job.Release();
    if (job.gpu)
    {
        // The GPU call below takes the matrices on this thread, so the pose job must have written
        // them by now. The CPU path passes the fence on as a dependency instead.
        SyncFence(job.poseFence);
        MeshBuffers buffers;
        // When the mesh's buffers are not to be had, m_Skinned stays false and Render draws the
        // undeformed mesh.
        if (mesh->GetMeshBuffers(buffers, m_MeshChannels) && buffers.streamCount > 0)
        {
            GPUSkinningJob gpu;
            gpu.pose = m_PoseBuffer;
            gpu.bones = job.bones;
            gpu.boneCount = int32_t(job.boneCount);
            gpu.sourceVertices = buffers.streams[0].buffer;
            gpu.boneInfluences = static_cast<GfxBuffer*>(const_cast<void*>(job.gpuInfluences));
            gpu.destination = m_Destination;
            gpu.vertexCount = int32_t(job.vertexCount);
            gpu.bonesPerVertex = int32_t(job.bonesPerVertex);
            gpu.channelMask = m_MeshChannels;
            gpu.flush = lastGPUJob;
            SkinMeshOnGPU(gpu);
            device.GetFrameStats().AddSkinnedMesh();
            m_Skinned = true;
        }
        return job.Release();
    }
    const uint32_t handle = device.AllocateGeometryJobHandle();
    if (!device.IsGeometryJobHandleValid(handle))
        return job.Release(); // the device would never run it
    // The job reads vertices through pointers into the mesh's data, so a reference to that data
    // goes with it.
    job.meshData = mesh->AcquireSharedMeshData();
    m_GeometryJob = handle;
    GeometryJobData entry;
    entry.handle = handle;
    // The address is handed over, not a value, so the place to write can be filled in once the
    // device provides it.
    entry.output = &job.deviceArea;
    // The workers start on the skin once its bone pose is written.
    entry.dependency = job.poseFence;
    entry.vertexBuffer = m_Destination;
    entry.vertexSize = m_Destination->GetBufferSize();
    entries.push_back(entry);
    m_Skinned = true;
}

// Hands the vertices skinned on the CPU to the cloth step. Runs after the skin job has finished
// and before FinishClothSkinning, which uploads the same memory.
void SkinnedMeshRenderer::UpdateClothSkinning()
{
    IPhysics* physics = GetIPhysics();
    const Mesh* mesh = GetMesh();
    if (physics == nullptr || m_Cloth == nullptr || mesh == nullptr || m_Readback.empty())
        return;
    const VertexData& vertices = mesh->GetVertexData();
    const uint32_t stride = vertices.GetStream(0).stride;
    // m_Readback may stem from an earlier mesh; when it is too small for the present one, the
    // cloth would run past its end.
    if (m_Readback.size() < size_t(stride) * mesh->GetVertexCount())
        return;
    const auto channel = [&](int32_t index) -> void*
    {
        // Skinning writes the first stream only.
        if ((m_MeshChannels & (1u << index)) == 0 || vertices.GetChannel(index).stream != 0)
            return nullptr;
        return m_Readback.data() + vertices.GetChannel(index).offset;
    };
    physics->UpdateClothSkinning(m_Cloth, m_Readback.data(), channel(kVertexChannelNormal),
                                 channel(kVertexChannelTangent), int32_t(stride), true);
}

void SkinnedMeshRenderer::FinishClothSkinning()
{
    const Mesh* mesh = GetMesh();
    if (mesh == nullptr || m_Readback.empty())
        return;
    const uint32_t stride = mesh->GetVertexData().GetStream(0).stride;
    const uint32_t count = mesh->GetVertexCount();
    if (count == 0 || m_Readback.size() < size_t(stride) * count)
        return;
    // Each vertex starts with its position. The bytes are copied out rather than cast, which asks
    // nothing of the buffer's alignment. Vertex 0 seeds both corners, so the loop starts at 1.
    Vector3f minimum, maximum;
    std::memcpy(&minimum, m_Readback.data(), sizeof(Vector3f));
    maximum = minimum;
    for (uint32_t v = 1; v < count; ++v)
    {
        Vector3f p;
        std::memcpy(&p, m_Readback.data() + size_t(stride) * v, sizeof(Vector3f));
        minimum = Min(minimum, p);
        maximum = Max(maximum, p);
    }
    // Centre and half size: corners at 0 and 4 on an axis give 2 and 2.
    m_ClothBounds = AABB{(minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f};
    m_UseClothBounds = true;
    // Makes UpdateSkinnedRenderers pass over this renderer once. Otherwise its ordinary skin would
    // overwrite the cloth's vertices and clear m_UseClothBounds.
    m_ClothPassPending = true;
    SetTransformAndBoundsDirty();
    if (!HasGfxDevice() || m_Destination == nullptr)
        return;
    GetGfxDevice().UpdateBuffer(m_Destination, m_DestinationUsage, 0, stride * count, m_Readback.data(), 0);
    m_Skinned = true;
}

// Reading also clears the mark, so one cloth step holds back one ordinary skin and no more.
bool SkinnedMeshRenderer::TakeClothPass()
{
    const bool pending = m_ClothPassPending;
    m_ClothPassPending = false;
    return pending;
}

void SkinnedMeshRenderer::Render(int32_t subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return;
    // The geometry job may still be writing m_Destination, so it is ended before the draw uses the
    // buffer.
    EndPendingSkinJob();
    GfxDevice& device = GetGfxDevice();
    if (const ShaderPropertySheet* properties = GetCustomProperties())
        device.SetShaderPropertiesOther(*properties);
    MeshBuffers buffers;
    if (!mesh->GetMeshBuffers(buffers, channels.GetTargetMask()))
        return;
    // Only the first stream is replaced; further streams, which skinning does not touch, still
    // come from the mesh.
    if (m_Skinned && m_Destination != nullptr && buffers.streamCount > 0)
        buffers.streams[0].buffer = m_Destination;
    DrawMeshBuffersSubMesh(buffers, *mesh, channels, subsetIndex);
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    if (!m_Skinned)
        return Renderer::UpdateTransformInfo();
    const Transform* root = GetRootBone();
    if (IsTransformDirty())
    {
        // Skinned vertices already carry the scale in the root's space, so a matrix with scale
        // would apply it twice.
        m_WorldMatrix = root != nullptr ? root->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
        m_TransformType = 0;
    }
    if (IsBoundsDirty())
        UpdateLocalAABB();
    m_WorldBounds = TransformAABB(m_LocalBounds, m_WorldMatrix);
}

void SkinnedMeshRenderer::UpdateLocalAABB()
{
    // The measured box of the cloth is preferred, since the mesh's stored bounds know nothing of
    // where the cloth moved. PrepareSkin switches back to the mesh's bounds.
    if (m_UseClothBounds)
    {
        m_LocalBounds = m_ClothBounds;
        return;
    }
    const Mesh* mesh = GetMesh();
    m_LocalBounds = mesh != nullptr ? mesh->GetBounds() : AABB();
}

// Skins the listed renderers for the frame in two rounds: all are prepared first, so their pose
// jobs can run side by side, and then scheduled, with the CPU skins going to the device as one
// batch.
void UpdateSkinnedRenderers()
{
    dynamic_array<SkinnedMeshRenderer*> listed(kMemTempAlloc);
    SkinnedMeshRenderer::GetSkinnedRenderers(listed);
    if (listed.empty() || !HasGfxDevice())
        return;
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    dynamic_array<SkinningJob*> jobs(kMemTempAlloc);
    renderers.reserve(listed.size());
    jobs.reserve(listed.size());
    // Starts at a value no index in jobs can reach, so without GPU jobs none is marked last. With
    // CPU, GPU, CPU it becomes 1, and the GPU work is flushed there.
    size_t lastGPU = listed.size();
    {
        JobBatchDispatcher dispatcher(kJobScheduleNormal, JobBatchDispatcher::kUnlimited);
        for (SkinnedMeshRenderer* renderer : listed)
        {
            if (renderer->TakeClothPass())
                continue;
            SkinningJob* job =
                renderer->PrepareSkinForFrame(SkinnedMeshRenderer::kPrepareGPUAllowed, &dispatcher);
            if (job == nullptr)
                continue;
            if (job->gpu)
                lastGPU = jobs.size();
            renderers.push_back(renderer);
            jobs.push_back(job);
        }
        // Starts the pose jobs before the second round, where ScheduleSkinning may wait for one of
        // them.
        dispatcher.KickJobs();
    }
    GfxDevice& device = GetGfxDevice();
    dynamic_array<GeometryJobData> entries(kMemTempAlloc);
    entries.reserve(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        renderers[i]->ScheduleSkinning(*jobs[i], i == lastGPU, device, entries);
    }
    if (!entries.empty())
        device.ScheduleGeometryJobs(&SkinningJob::Run, entries.data(), int32_t(entries.size()));
}

// Skins the renderers that have cloth into CPU memory and passes them to the cloth step. It
// returns once those skins are done, and out collects the renderers that FinishSkinnedMeshes must
// be given afterwards.
void UpdateSkinnedMeshes(dynamic_array<SkinnedMeshRenderer*>* out)
{
    dynamic_array<SkinnedMeshRenderer*> listed(kMemTempAlloc);
    SkinnedMeshRenderer::GetSkinnedRenderers(listed);
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    dynamic_array<SkinningJob*> jobs(kMemTempAlloc);
    {
        JobBatchDispatcher dispatcher(kJobScheduleNormal, JobBatchDispatcher::kUnlimited);
        for (SkinnedMeshRenderer* renderer : listed)
        {
            if (renderer->GetCloth() == nullptr)
                continue;
            // The cloth reads and writes the vertices on the CPU: no GPU skin; the device buffer is
            // filled after the cloth step.
            SkinningJob* job = renderer->PrepareSkinForFrame(SkinnedMeshRenderer::kPrepareKeepCPUCopy |
                                                                 SkinnedMeshRenderer::kPrepareAlwaysSkin,
                                                             &dispatcher);
            if (job == nullptr)
                continue;
            renderers.push_back(renderer);
            jobs.push_back(job);
        }
        dispatcher.KickJobs();
    }
    dynamic_array<JobFence> fences(kMemTempAlloc);
    // Full size from the start, so the fence references given to the scheduler are not moved by
    // growth.
    fences.resize(jobs.size(), JobFence());
    for (size_t i = 0; i < jobs.size(); ++i)
        ScheduleJobDepends(fences[i], &SkinningJob::Run, jobs[i], jobs[i]->poseFence);
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        // The cloth reads m_Readback, so this renderer's skin must be complete; later ones may
        // still be running meanwhile.
        SyncFence(fences[i]);
        renderers[i]->UpdateClothSkinning();
        if (out != nullptr)
            out->push_back(renderers[i]);
    }
}

void FinishSkinnedMeshes(const dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
        renderer->FinishClothSkinning();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

void RegisterClass_SkinnedMeshRenderer()
{
    // The base class must be known before a class derived from it is registered, and it is
    // registered only if that has not happened yet.
    if (Object::ClassIDToClassInfo(Renderer::kClassID) == nullptr)
        RegisterClass_Renderer();
    Object::RegisterClass(SkinnedMeshRenderer::kClassID, Renderer::kClassID, "SkinnedMeshRenderer",
                          sizeof(SkinnedMeshRenderer), &ProduceObject<SkinnedMeshRenderer>, false);
}

void InitializeSkinnedMeshRendererClass()
{
    // Has the player call UpdateSkinnedRenderers as its skinning step, until the cleanup function
    // below puts null in its place.
    SetPlayerSkinningStep(&UpdateSkinnedRenderers);
}

void CleanupSkinnedMeshRendererClass()
{
    SetPlayerSkinningStep(nullptr);
}
