#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/Renderer.h"

#include <cstdint>

struct GPUSkinPoseBuffer;
class GfxBuffer;
class GfxDevice;
struct GeometryJobData;
struct SkinningJob;
class JobBatchDispatcher;

// The renderer of a mesh deformed by bones and blend shapes (class 137).
// It holds what skinning reads: the mesh, one Transform per bone (bones may
// be left unresolved), the root bone, the weights and the quality, plus the
// per-frame products: the device pose buffer (made when the device has one
// to give) and the destination vertex buffer. While enabled on an active
// game object it is in the skinned-renderer list that the frame's skinning
// walks. Without bone transforms it can be bound to the nearest animator's
// skeleton through the animation module. Once a frame, before the cameras
// render, UpdateSkinnedRenderers skins every listed renderer on worker jobs
// or the GPU into its destination buffer, which Render then draws in place
// of the mesh's first stream. Main thread only.
class SkinnedMeshRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 137;
    // A family of its own: mesh batching reads type 1 as a MeshRenderer.
    static constexpr uint8_t kRendererType = 2;
    enum PrepareFlags : uint32_t
    {
        kPrepareSkipBuffer = 1,
        kPrepareKeepCPUCopy = 2,
        // A job even when nothing deforms the mesh: its vertices into the root's space (cloth reads them).
        kPrepareAlwaysSkin = 4,
        kPrepareGPUAllowed = 8,
    };

    SkinnedMeshRenderer(int32_t label, CreationMode mode);
    ~SkinnedMeshRenderer() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    // The mesh with this frame's skinned vertices when it was skinned, else as it is.
    void Render(int32_t subsetIndex, const ChannelAssigns& channels) override;
    // Skinned vertices lie in the root bone's space without its scale.
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;

    Mesh* GetMesh() const;
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    void SetBones(const PPtr<Transform>* bones, uint32_t count);
    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    // The root bone when it resolves, else the transform that positions the
    // renderer (Renderer::GetStaticBatchTransform); null for world space.
    Transform* GetRootBone() const;
    void SetQuality(int32_t quality) { m_Quality = quality; }
    // The physics module's cloth driven by this renderer's skinned vertices
    // (it links itself at initialisation and unlinks at cleanup), or null.
    void* GetCloth() const { return m_Cloth; }
    void SetCloth(void* cloth) { m_Cloth = cloth; }

    // The mesh's blend-shape channel count (0 without a mesh).
    uint32_t GetBlendShapeCount() const;
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    // An index not below the count logs an error and changes nothing.
    void SetBlendShapeWeight(uint32_t index, float weight);

    void BindSkeleton();
    void ClearSkeletonBinding();
    bool HasSkeletonBinding() const { return !m_SkeletonIndices.empty(); }
    int32_t GetRootSkeletonIndex() const { return m_RootSkeletonIndex; }
    const dynamic_array<int32_t>& GetSkeletonIndices() const { return m_SkeletonIndices; }

    bool UsesGPUSkinning() const;
    GPUSkinPoseBuffer* GetPoseBuffer() const { return m_PoseBuffer; }
    GfxBuffer* GetDestinationBuffer() const { return m_Destination; }
    const dynamic_array<uint8_t>& GetReadbackBytes() const { return m_Readback; }

    // This frame's skin job (flags of PrepareFlags), or null when there is
    // nothing to skin; the caller releases it.
    SkinningJob* PrepareSkin(uint32_t flags, JobBatchDispatcher* dispatcher = nullptr);
    // PrepareSkin as the frame's step calls it: the previous skin finished
    // first, and a GPU job given the mesh's influence buffer.
    SkinningJob* PrepareSkinForFrame(uint32_t flags, JobBatchDispatcher* dispatcher);
    // Hands the job on: a GPU job is skinned now and released; a CPU job
    // becomes a geometry-job entry that writes the destination buffer (and
    // is released by its run), or is released when the device gives no handle.
    void ScheduleSkinning(SkinningJob& job, bool lastGPUJob, GfxDevice& device,
                          dynamic_array<GeometryJobData>& entries);
    // Waits for this renderer's pending CPU skin and unmaps its buffer.
    void EndPendingSkinJob();
    // Skinned this frame: Render draws the destination buffer.
    bool IsSkinned() const { return m_Skinned; }

    // The cloth pass: the CPU copy (skinned by a kPrepareKeepCPUCopy job that
    // has finished) is handed to the cloth link through
    // IPhysics::UpdateClothSkinning, which writes the simulated vertices back.
    void UpdateClothSkinning();
    // Uploads the CPU copy to the destination buffer, takes its bounds and
    // keeps the frame's skinning step away from this renderer once.
    void FinishClothSkinning();
    // True once after FinishClothSkinning: the frame's step skips the renderer.
    bool TakeClothPass();

    // The renderers in the skinned-renderer list, in joining order.
    static void GetSkinnedRenderers(dynamic_array<SkinnedMeshRenderer*>& out);
    bool IsInSkinnedList() const { return m_ListNode.next != nullptr; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Renderer::Transfer(transfer);
        transfer.Transfer(m_Quality, "m_Quality");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(m_Bones, "m_Bones");
        transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
        transfer.Transfer(m_RootBone, "m_RootBone");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

protected:
    void OnEnabledChanged() override { UpdateListMembership(); }

private:
    struct ListNode
    {
        ListNode* previous = nullptr;
        ListNode* next = nullptr;
        SkinnedMeshRenderer* owner = nullptr;
    };
    static ListNode& ListHead();
    void UpdateListMembership();
    void LeaveList();
    void ReleaseDeviceResources();
    static void OnAnimatorEvent(void* userData, Object* sender, int32_t eventCode);

    bool FillMatricesFromTransforms(const Mesh& mesh, Matrix4x4f* out);
    bool ScheduleSkeletonPose(Mesh& mesh, SkinningJob& job, JobBatchDispatcher* dispatcher);
    void PrepareDestination(const Mesh& mesh, uint32_t stride, bool gpu);
    Matrix4x4f StillMeshMatrix() const;

    PPtr<Mesh> m_Mesh;
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    dynamic_array<float> m_BlendShapeWeights;
    int32_t m_Quality = 0;
    void* m_Cloth = nullptr;

    dynamic_array<int32_t> m_SkeletonIndices;
    int32_t m_RootSkeletonIndex = 0;
    Object* m_Animator = nullptr;
    JobFence m_PoseFence;
    GPUSkinPoseBuffer* m_PoseBuffer = nullptr;
    GfxBuffer* m_Destination = nullptr;
    int32_t m_DestinationUsage = 0;
    dynamic_array<uint8_t> m_Readback;
    uint32_t m_MeshChannels = 0;
    uint32_t m_GeometryJob = 0;
    bool m_Skinned = false;
    bool m_ClothPassPending = false;
    // The bounds of the cloth-skinned vertices, in use until the next skin.
    bool m_UseClothBounds = false;
    AABB m_ClothBounds;
    ListNode m_ListNode;
};

// The number of blend shapes a job applies: one past the last of the first
// `count` weights above 0.0001, or 0.
uint32_t CountActiveBlendShapes(const float* weights, uint32_t weightCount, uint32_t count);

// The frame's skinning: every renderer of the skinned-renderer list that
// has something to skin is prepared, its bone-pose jobs kicked, and skinned
// on the GPU or by geometry jobs on the workers.
void UpdateSkinnedRenderers();
// The cloth pass, before the frame's step: the listed renderers that carry
// cloth are skinned on the CPU by jobs on the job queue, waited for, their
// cloth driven (UpdateClothSkinning) and appended to `out` when given.
void UpdateSkinnedMeshes(dynamic_array<SkinnedMeshRenderer*>* out);
// FinishClothSkinning of each renderer.
void FinishSkinnedMeshes(const dynamic_array<SkinnedMeshRenderer*>& renderers);

void RegisterClass_SkinnedMeshRenderer();
// Installs the frame's skinning step into the player loop; the clean-up removes it.
void InitializeSkinnedMeshRendererClass();
void CleanupSkinnedMeshRendererClass();
