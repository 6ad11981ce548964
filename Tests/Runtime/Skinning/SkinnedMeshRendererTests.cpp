/*
 * Tests skinned mesh renderers from their bone data to the vertices that are drawn: list
 * membership, blend shape weights, bone and animator matrices, skin jobs, GPU skinning and cloth.
 * A fixture builds small meshes and bones and captures log messages, so expected errors are
 * compared by text. Recording doubles of the device, the animation module and physics are
 * installed through global setters and note what the renderer asks of them. A test either calls
 * PrepareSkin and runs the returned job itself, or runs the frame's step and reads the destination
 * buffer. Tests that use worker jobs create the job queue first and destroy it last.
 */
#include "Runtime/Skinning/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GPUSkinPoseBuffer.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Player/PlayerSkinningStep.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Skinning/SkinningJob.h"
#include "Runtime/Skinning/SkinningRegistration.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Stands in for the animator: a component of its class that only sends events.
class TestAnimator : public Orvel::Component
{
public:
    // Registered under this id and the name "Animator", so CreateGameObject can add the component
    // by name and FindComponentOfClass can find it by id.
    static constexpr int32_t kClassID = 95;
    TestAnimator(int32_t label, CreationMode mode) : Orvel::Component(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    static void Register()
    {
        Object::RegisterClass(kClassID, Orvel::Component::kClassID, "Animator", sizeof(TestAnimator),
                              &ProduceObject<TestAnimator>, false);
    }
};

// Answers bone-hash lookups from a table and records each lookup.
class RecordingAnimation : public IAnimation
{
public:
    // Fills the indices in the order of the hashes and gives up at the first unknown one, with the
    // earlier entries already written, so the output means something only after true. With the
    // skeleton {11: 4, 22: 7} the hashes {22, 11} give {7, 4}.
    bool GetBoneIndices(Object&, const uint32_t* hashes, uint32_t count, int32_t* indices) override
    {
        // Recorded before the search, so a lookup that fails is counted too.
        lookups.emplace_back(hashes, hashes + count);
        for (uint32_t i = 0; i < count; ++i)
        {
            auto found = skeleton.find(hashes[i]);
            if (found == skeleton.end())
                return false;
            indices[i] = found->second;
        }
        return true;
    }
    // The address of one fence is handed out for any object, so a fence the renderer stores
    // through it can be read back by the test as animatorFence.
    JobFence* GetSkinPoseFence(Object&) override { return &animatorFence; }
    JobFunc GetSkeletonPoseJob() override { return &PoseJob; }

    // Writes bone i as a translation by (i + root index) along y, as the
    // module's job does: drops the mesh reference and frees the record.
    static void PoseJob(void* userData)
    {
        // The job owns this record. What the test needs is copied into s_Records first, because
        // the record is gone when the job returns.
        auto* data = static_cast<SkeletonPoseJobData*>(userData);
        s_Records.push_back(
            {data->rootIndex, data->boneCount, data->mode, data->meshData != nullptr,
             std::vector<int32_t>(data->skeletonIndices, data->skeletonIndices + data->boneCount)});
        // The y translation tells both the bone and the root index: bone 1 under root 0 gets y 1,
        // and under root 9 it would get 10.
        for (int32_t i = 0; i < data->boneCount; ++i)
            data->output[i].SetTranslate(Vector3f{0, float(i + data->rootIndex), 0});
        if (data->meshData != nullptr)
            data->meshData->Release();
        FreeWithLabel(data, kMemTempJobAlloc);
    }
    struct Record
    {
        int32_t rootIndex;
        int32_t boneCount;
        int32_t mode;
        bool hasMeshData;
        std::vector<int32_t> skeletonIndices;
        // Memberwise equality lets a test compare the whole list at once, so a job that ran twice
        // or not at all fails as well.
        bool operator==(const Record&) const = default;
    };
    // Static because the job is a plain function without an object. The list therefore outlives a
    // single RecordingAnimation and has to be cleared before a test counts on it, and it may be
    // read only once the pose fence is synced, as a worker may be the one appending.
    static inline std::vector<Record> s_Records;

    std::map<uint32_t, int32_t> skeleton;
    std::vector<std::vector<uint32_t>> lookups;
    JobFence animatorFence;
};

// Carries no bones: the tests only need a distinct object whose creation and deletion they can
// follow.
struct TestPoseBuffer : GPUSkinPoseBuffer
{
    int32_t GetBoneCount() const override { return 0; }
};

// Hands out pose buffers, as a device with GPU skinning does.
class PoseBufferDevice : public MeshUploadDevice
{
public:
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override { return new TestPoseBuffer(); }
    // The buffer was allocated by this class, so the renderer holding it has to be destroyed while
    // the device still exists.
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override
    {
        ++deletedPoses;
        delete buffer;
    }
    int deletedPoses = 0;
};

// Records what GPU skinning is asked to do.
class GPUSkinningDevice : public PoseBufferDevice
{
public:
    struct Skin
    {
        GfxBuffer* source;
        GfxBuffer* destination;
        int32_t vertexCount;
        bool flush;
    };
    // Copies the matrices, so the record doesn't depend on the caller's array afterwards. Each
    // call adds one entry, which lets a test pair poses[i] with skins[i] when every skin has one
    // pose update.
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f* bones, int32_t boneCount) override
    {
        poses.emplace_back(bones, bones + boneCount);
    }
    // Only notes the request and writes nothing to the destination, so vertex contents can't be
    // checked for renderers that take this path.
    void SkinOnGPU(const void*, GfxBuffer* source, GPUSkinPoseBuffer*, GfxBuffer* destination,
                   int32_t vertexCount, int32_t, uint32_t, bool flush) override
    {
        skins.push_back({source, destination, vertexCount, flush});
    }
    std::vector<std::vector<Matrix4x4f>> poses;
    std::vector<Skin> skins;
};

// GPU skinning allowed by the player settings and the capabilities for a scope.
class ScopedGPUSkinning
{
public:
    // The old capability is read in the initialiser list, before the body overwrites it, so that
    // the destructor can put it back. PlayerSettings must already be a registered class, which the
    // fixture sees to.
    ScopedGPUSkinning()
        : m_Settings(static_cast<PlayerSettings*>(
              Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal))),
          m_TransformFeedback(GetGraphicsCaps().hasTransformFeedback)
    {
        m_Settings->gpuSkinning = true;
        GetManagerTable().SetManager(kPlayerSettingsSlot, m_Settings);
        GetGraphicsCaps().hasTransformFeedback = true;
    }
    // The slot is emptied before the object is destroyed, so the manager table is never left
    // pointing at freed settings. The slot ends as null, not as whatever it held before the scope.
    ~ScopedGPUSkinning()
    {
        GetGraphicsCaps().hasTransformFeedback = m_TransformFeedback;
        GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
        DestroyObjectInstance(m_Settings);
    }
    // A copy would destroy the same settings object a second time.
    ScopedGPUSkinning(const ScopedGPUSkinning&) = delete;
    ScopedGPUSkinning& operator=(const ScopedGPUSkinning&) = delete;
    // Changes the player setting alone and leaves the capability on, so one test can skin the same
    // renderer by the jobs and then by the device.
    void Allow(bool allowed) { m_Settings->gpuSkinning = allowed; }

private:
    PlayerSettings* m_Settings;
    bool m_TransformFeedback;
};

// Takes the position from the first 12 bytes of the vertex, so it has to be the stream's first
// channel. Bytes too short for the vertex give zeros instead of a read past the end: with a stride
// of 24, vertex 3 needs 96 bytes.
Vector3f VertexPosition(const std::vector<uint8_t>& bytes, uint32_t stride, uint32_t vertex)
{
    float xyz[3] = {};
    if (bytes.size() >= size_t(vertex + 1) * stride)
        std::memcpy(xyz, bytes.data() + size_t(vertex) * stride, sizeof(xyz));
    return Vector3f{xyz[0], xyz[1], xyz[2]};
}

// Full weight on one bone, the remaining influences keeping their defaults, so a skinned vertex is
// simply that bone's matrix applied to it.
BoneInfluence OneBone(int32_t bone)
{
    BoneInfluence influence;
    influence.weight[0] = 1;
    influence.boneIndex[0] = bone;
    return influence;
}

class SkinnedRenderer : public RendererFixture
{
protected:
    void RegisterTestClasses() override
    {
        RendererFixture::RegisterTestClasses();
        RegisterSkinningSubsystem();
        Object::AddClassRegistration(TestAnimator::kClassID, &TestAnimator::Register, nullptr, nullptr,
                                     nullptr);
        Object::AddClassRegistration(PlayerSettings::kClassID, &RegisterClass_PlayerSettings,
                                     &InitializePlayerSettingsClass, nullptr, nullptr);
    }
    // The capture is made current before the hooks go in, since they are plain functions that have
    // no other way to reach this fixture's object. Messages from the base set-up come earlier and
    // are not recorded.
    void SetUp() override
    {
        RendererFixture::SetUp();
        LogCapture::Current() = &m_Capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        SetConsolePrintHook(&LogCapture::ConsoleHook);
    }
    // The animation module is cleared first: a test's RecordingAnimation is a local of the test
    // body and no longer exists here. The log hooks come off after the base tear-down, so messages
    // logged while objects are destroyed still find a living capture.
    void TearDown() override
    {
        SetIAnimation(nullptr);
        RendererFixture::TearDown();
        SetConsolePrintHook(nullptr);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
    }

    // Returns every captured message whatever its level, in the order logged, so an empty result
    // means that nothing at all was reported.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            errors.push_back(entry.message);
        return errors;
    }

    // A mesh of `vertices` positions at x = vertex number, every vertex on
    // bone 0; from 3 vertices on, one triangle of the first three.
    Mesh& MakeSkinnedMesh(uint32_t vertices, uint32_t bindPoses, uint32_t shapes = 0)
    {
        Mesh& mesh = MakeMesh("skinned");
        if (vertices >= 3)
            BuildTestMesh(mesh, vertices, true, {{0, {0, 1, 2}}});
        else
            BuildTestMesh(mesh, vertices, true, {});
        std::vector<BoneInfluence> skin(vertices, OneBone(0));
        EXPECT_TRUE(mesh.SetSkin(skin.data(), vertices));
        std::vector<Matrix4x4f> poses(bindPoses);
        // With identity bind poses a bone's skinning matrix is just its transform relative to the
        // root, which keeps the expected values simple.
        for (Matrix4x4f& pose : poses)
            pose.SetIdentity();
        mesh.SetBindPoses(poses.data(), bindPoses);
        if (shapes > 0)
        {
            // All the shapes share one delta of 1 along y. Each shape gets its own channel with a
            // single frame of full weight 100, so the channel count equals the shape count.
            BlendShapeData data;
            BlendShapeVertex delta;
            delta.vertex = Vector3f{0, 1, 0};
            data.vertices.push_back(delta);
            for (uint32_t i = 0; i < shapes; ++i)
            {
                data.shapes.push_back(MeshBlendShape{0, 1, false, false});
                data.channels.push_back(MeshBlendShapeChannel{"shape" + std::to_string(i), i, int32_t(i), 1});
                data.fullWeights.push_back(100.0f);
            }
            EXPECT_TRUE(mesh.SetBlendShapes(data));
        }
        return mesh;
    }

    // On return the renderer is enabled on an active object and so already stands in the skinned
    // list. A null mesh becomes instance id 0, a reference that doesn't resolve.
    static SkinnedMeshRenderer& MakeSkinned(const char* name, const Mesh* mesh)
    {
        Orvel::GameObject* gameObject = CreateGameObject(name, {"Transform", "SkinnedMeshRenderer"});
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            gameObject->FindComponentOfClass(SkinnedMeshRenderer::kClassID));
        renderer->SetMesh(PPtr<Mesh>(mesh != nullptr ? mesh->GetInstanceID() : 0));
        return *renderer;
    }

    // The bone is given no parent, so its local position is its world position too.
    static Transform& MakeBone(const char* name, const Vector3f& position)
    {
        Transform* bone = CreateGameObject(name, {"Transform"})->GetTransform();
        bone->SetLocalPosition(position);
        return *bone;
    }

    // Copied into a std::vector so that gtest can compare and print it.
    static std::vector<SkinnedMeshRenderer*> Listed()
    {
        dynamic_array<SkinnedMeshRenderer*> list(kMemTempAlloc);
        SkinnedMeshRenderer::GetSkinnedRenderers(list);
        return std::vector<SkinnedMeshRenderer*>(list.begin(), list.end());
    }

    // The log hooks write here while they are installed, so it has to live until TearDown has
    // removed them.
    LogCapture m_Capture;
};
} // namespace

// The count is the index of the last weight above the threshold plus one, so idle weights before
// it are included: {0, 0, 0.5} gives 3. The threshold itself is not above: 0.0001 gives 0, while
// 0.00011 at index 1 gives 2.
TEST(SkinnedMeshRendererBlendShapes, TheActiveCountEndsAtTheLastWeightAboveTheThreshold)
{
    const struct
    {
        std::vector<float> weights;
        // May be smaller or larger than the number of weights; the shorter of the two limits the
        // search. One weight of 0.5 with a count of 4 gives 1.
        uint32_t count;
        uint32_t active;
    } cases[] = {
        {{0.5f, 0, 0.00005f}, 3, 1},
        {{0, 0, 0}, 3, 0},
        {{0, 0, 0.5f}, 3, 3},
        {{0.0001f}, 1, 0},
        {{0, 0.00011f}, 2, 2},
        {{0, 0, 0.5f}, 2, 0}, // count cuts the weights
        {{0.5f}, 4, 1},
        {{}, 5, 0},
        {{-1, 0.5f}, 2, 2},
    };
    // For the empty vector data() may be null, so this row also needs the function not to read
    // anything when the size is 0.
    for (const auto& c : cases)
        EXPECT_EQ(CountActiveBlendShapes(c.weights.data(), uint32_t(c.weights.size()), c.count), c.active)
            << "weights " << c.weights.size() << " count " << c.count;
}

// The list holds the renderers that are enabled on active objects, in joining order.
TEST_F(SkinnedRenderer, EnabledRenderersOnActiveObjectsAreInTheSkinnedList)
{
    SkinnedMeshRenderer& a = MakeSkinned("a", nullptr);
    SkinnedMeshRenderer& b = MakeSkinned("b", nullptr);
    EXPECT_EQ(Listed(), (std::vector<SkinnedMeshRenderer*>{&a, &b}));
    a.SetEnabled(false);
    EXPECT_EQ(Listed(), (std::vector<SkinnedMeshRenderer*>{&b}));
    a.SetEnabled(true);
    // Enabling again joins at the end instead of taking back the old place, so a now follows b.
    // Reactivating b's object below does the same to b.
    EXPECT_EQ(Listed(), (std::vector<SkinnedMeshRenderer*>{&b, &a}));
    b.GetGameObject()->SetActive(false);
    EXPECT_EQ(Listed(), (std::vector<SkinnedMeshRenderer*>{&a}));
    b.GetGameObject()->SetActive(true);
    EXPECT_EQ(Listed(), (std::vector<SkinnedMeshRenderer*>{&a, &b}));
    DestroyObjectImmediate(a.GetGameObject(), true);
    EXPECT_EQ(Listed(), (std::vector<SkinnedMeshRenderer*>{&b}));
    DestroyObjectImmediate(b.GetGameObject(), true);
    EXPECT_TRUE(Listed().empty());
}

// A device that has pose buffers gives one to each renderer; it goes with the renderer.
TEST_F(SkinnedRenderer, ThePoseBufferComesFromTheDeviceAndGoesWithTheRenderer)
{
    // The device has to be current before the renderer is made, as the renderer asks it for the
    // pose buffer. Being declared first, it also outlives the scope that makes it current.
    PoseBufferDevice device;
    ScopedCurrentDevice current(device);
    SkinnedMeshRenderer& renderer = MakeSkinned("r", nullptr);
    EXPECT_NE(renderer.GetPoseBuffer(), nullptr);
    DestroyObjectImmediate(renderer.GetGameObject(), true);
    EXPECT_EQ(device.deletedPoses, 1);
}

TEST_F(SkinnedRenderer, BlendShapeWeightsOutsideTheCountAreRefused)
{
    SkinnedMeshRenderer& renderer = MakeSkinned("r", &MakeSkinnedMesh(2, 1, 5));
    renderer.SetBlendShapeWeight(5, 1.0f);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Array index (5) is out of bounds (size=5)"}));
    EXPECT_TRUE(renderer.GetBlendShapeWeights().empty());
    // The message prints the index as signed, so the largest uint32_t appears as -1. It must be
    // refused like 5, without wrapping round to a valid slot.
    renderer.SetBlendShapeWeight(uint32_t(-1), 1.0f);
    EXPECT_EQ(Errors().back(), "Array index (-1) is out of bounds (size=5)");
    // The first accepted weight grows the empty array to the mesh's 5 shapes, with zeros in the
    // slots that were not set.
    renderer.SetBlendShapeWeight(2, 0.25f);
    ASSERT_EQ(renderer.GetBlendShapeWeights().size(), 5u) << "grown to the count";
    EXPECT_EQ(renderer.GetBlendShapeWeights()[2], 0.25f);
    EXPECT_EQ(renderer.GetBlendShapeWeights()[4], 0.0f);
}

// Bone transforms: world matrix relative to the root bone times the bind
// pose; the job moves the vertices by them.
TEST_F(SkinnedRenderer, BoneTransformsGiveTheJobItsMatrices)
{
    Mesh& mesh = MakeSkinnedMesh(3, 2);
    SkinnedMeshRenderer& renderer = MakeSkinned("r", &mesh);
    const PPtr<Transform> bones[2] = {PPtr<Transform>(MakeBone("b0", {0, 2, 0}).GetInstanceID()),
                                      PPtr<Transform>(0)};
    renderer.SetBones(bones, 2);
    // The flag asks for a copy that the CPU can read, which GetReadbackBytes returns below.
    SkinningJob* job = renderer.PrepareSkin(SkinnedMeshRenderer::kPrepareKeepCPUCopy);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->boneCount, 2u);
    // Row 1, column 3 holds the translation along y: the bone stands at y 2, the root is the
    // renderer's own transform at the origin and the bind pose is identity.
    EXPECT_EQ(job->bones[0].Get(1, 3), 2.0f);
    EXPECT_EQ(job->bones[1].Get(1, 3), 0.0f) << "an unresolved bone is identity";
    // Run on this thread, so the result can be read straight away without a fence.
    job->Execute();
    const uint8_t* out = renderer.GetReadbackBytes().data();
    float vertex2[3];
    std::memcpy(vertex2, out + 2 * job->destinationStride, sizeof(vertex2));
    // Vertex 2 rests at (2, 0, 0) and hangs wholly on bone 0, so only y changes and it lands on
    // (2, 2, 0).
    EXPECT_EQ(vertex2[0], 2.0f);
    EXPECT_EQ(vertex2[1], 2.0f);
    // The caller holds a reference to the job that PrepareSkin returned and has to give it back,
    // whether or not the job ran.
    job->Release();
    EXPECT_TRUE(Errors().empty());
}

// Skinning that cannot be done this frame: some quietly, bad data with its message.
TEST_F(SkinnedRenderer, SkinDataThatDoesNotFitGivesNoJob)
{
    Mesh& mesh = MakeSkinnedMesh(2, 3);
    SkinnedMeshRenderer& renderer = MakeSkinned("r", &mesh);
    const PPtr<Transform> bones[2] = {PPtr<Transform>(MakeBone("b0", {}).GetInstanceID()),
                                      PPtr<Transform>(MakeBone("b1", {}).GetInstanceID())};
    renderer.SetBones(bones, 2);
    EXPECT_EQ(renderer.PrepareSkin(0), nullptr) << "3 bind poses, 2 bones";
    EXPECT_TRUE(Errors().empty());

    // Three entries match the three bind poses, so this case gets past the count mismatch above
    // and fails only because none of them resolves.
    const PPtr<Transform> unresolved[3] = {PPtr<Transform>(0), PPtr<Transform>(0), PPtr<Transform>(0)};
    renderer.SetBones(unresolved, 3);
    EXPECT_EQ(renderer.PrepareSkin(0), nullptr) << "no bone resolves";
    EXPECT_TRUE(Errors().empty());

    // With three bones the valid indices are 0 to 2, so 3 is the first one out of range. The bones
    // are still the unresolved ones, which shows that the message doesn't depend on a bone
    // resolving.
    const BoneInfluence skin[2] = {OneBone(0), OneBone(3)};
    ASSERT_TRUE(mesh.SetSkin(skin, 2));
    EXPECT_EQ(renderer.PrepareSkin(0), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Bone influences do not match bones."}));
}

// With GPU skinning on, a renderer skins on the GPU unless a blend shape is active.
TEST_F(SkinnedRenderer, AnActiveBlendShapeKeepsAGPURendererOnTheCPU)
{
    PoseBufferDevice device;
    ScopedCurrentDevice current(device);
    ScopedGPUSkinning gpuSkinning;

    Mesh& mesh = MakeSkinnedMesh(2, 1, 1);
    SkinnedMeshRenderer& renderer = MakeSkinned("r", &mesh);
    const PPtr<Transform> bone(MakeBone("b0", {}).GetInstanceID());
    renderer.SetBones(&bone, 1);
    ASSERT_TRUE(renderer.UsesGPUSkinning());
    // The last weight is not zero but lies below the activity threshold of 0.0001, so it counts as
    // inactive and the renderer stays on the GPU.
    const struct
    {
        float weight;
        bool gpu;
    } cases[] = {{0.0f, true}, {0.5f, false}, {0.00005f, true}};
    for (const auto& c : cases)
    {
        renderer.SetBlendShapeWeight(0, c.weight);
        SkinningJob* job = renderer.PrepareSkin(SkinnedMeshRenderer::kPrepareGPUAllowed);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->gpu, c.gpu) << c.weight;
        EXPECT_EQ(job->blendShapeCount, c.gpu ? 0u : 1u);
        job->Release();
    }
    // The weight left by the loop is the inactive 0.00005, so only the missing flag can be what
    // sends this job to the CPU.
    SkinningJob* job = renderer.PrepareSkin(0);
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(job->gpu) << "the GPU was not allowed";
    job->Release();
    // Its pose buffer goes back to the device that made it.
    DestroyObjectImmediate(renderer.GetGameObject(), true);
}

// The mesh's bones are mapped to the nearest animator's skeleton: on its own
// game object the root is 0 without a lookup, further up the root is found
// by the path hash; the animator's event 3 ends the binding.
TEST_F(SkinnedRenderer, BonesBindToTheNearestAnimatorsSkeleton)
{
    RecordingAnimation animation;
    animation.skeleton = {{11, 4}, {22, 7}};
    SetIAnimation(&animation);
    Mesh& mesh = MakeSkinnedMesh(2, 2);
    // The mesh lists its bones as 22 then 11, and the resulting indices must keep that order, {7,
    // 4}, not the skeleton's own.
    const uint32_t hashes[2] = {22, 11};
    mesh.SetBoneNameHashes(hashes, 2, 0);

    Orvel::GameObject* own = CreateGameObject("own", {"Transform", "SkinnedMeshRenderer", "Animator"});
    auto* renderer =
        static_cast<SkinnedMeshRenderer*>(own->FindComponentOfClass(SkinnedMeshRenderer::kClassID));
    renderer->SetMesh(PPtr<Mesh>(mesh.GetInstanceID()));
    renderer->BindSkeleton();
    EXPECT_EQ(renderer->GetRootSkeletonIndex(), 0);
    EXPECT_EQ(
        std::vector<int32_t>(renderer->GetSkeletonIndices().begin(), renderer->GetSkeletonIndices().end()),
        (std::vector<int32_t>{7, 4}));
    // A single lookup for the bones shows that the root was not searched for when the animator
    // sits on the same object.
    EXPECT_EQ(animation.lookups, (std::vector<std::vector<uint32_t>>{{22, 11}}));
    Object::SendEvent(own->FindComponentOfClass(TestAnimator::kClassID), kObjectAnimatorClearEvent);
    EXPECT_FALSE(renderer->HasSkeletonBinding());

    Orvel::GameObject* rig = CreateGameObject("rig", {"Transform", "Animator"});
    SkinnedMeshRenderer& child = MakeSkinned("body", &mesh);
    Orvel::GameObject* arm = CreateGameObject("arm", {"Transform"});
    arm->GetTransform()->SetParentWithFlags(rig->GetTransform(), kKeepLocalValues);
    child.GetGameObject()->GetTransform()->SetParentWithFlags(arm->GetTransform(), kKeepLocalValues);
    // The path runs from below the animator's object down to the renderer's, so "rig" itself is
    // left out.
    const std::string path = "arm/body";
    const uint32_t pathHash = CRC32Finish(CRC32Update(CRC32Begin(), path.data(), path.size()));
    animation.skeleton[pathHash] = 9;
    animation.lookups.clear();
    child.BindSkeleton();
    EXPECT_EQ(child.GetRootSkeletonIndex(), 9);
    // The root's path is looked up first and the bones' hashes second, each in a call of its own.
    ASSERT_EQ(animation.lookups.size(), 2u);
    EXPECT_EQ(animation.lookups[0], (std::vector<uint32_t>{pathHash}));
    EXPECT_TRUE(child.HasSkeletonBinding());
    // Destroying the component has to end the binding just as the explicit event does, or the
    // renderer would keep indices into a skeleton that is gone.
    DestroyObjectImmediate(rig->FindComponentOfClass(TestAnimator::kClassID), false);
    EXPECT_FALSE(child.HasSkeletonBinding()) << "the animator went away";
    std::string error;
    ASSERT_NE(AddComponent(*rig, TestAnimator::kClassID, error), nullptr) << error;
    child.BindSkeleton();
    EXPECT_TRUE(child.HasSkeletonBinding());

    // The root's path still resolves, yet one missing bone drops the whole binding, including the
    // valid one from before, and logs nothing.
    animation.skeleton.erase(11);
    child.BindSkeleton();
    EXPECT_FALSE(child.HasSkeletonBinding()) << "an unknown bone hash leaves no binding";
    EXPECT_TRUE(Errors().empty());

    // One hash against two bind poses is a fault in the mesh's data, so unlike the unknown hash it
    // is reported.
    mesh.SetBoneNameHashes(hashes, 1, 0);
    child.BindSkeleton();
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Bones do not match bindpose."}));
    EXPECT_FALSE(child.HasSkeletonBinding());
}

// Without bone transforms the matrices come from the animator's pose by a
// job after the animator's own; its fence becomes the animator's and the
// skin job's.
TEST_F(SkinnedRenderer, AnimatorPoseJobsWriteTheMatricesThreaded)
{
    CreateJobQueue();
    RecordingAnimation animation;
    RecordingAnimation::s_Records.clear();
    animation.skeleton = {{11, 4}, {22, 7}};
    SetIAnimation(&animation);
    Mesh& mesh = MakeSkinnedMesh(2, 2);
    const uint32_t hashes[2] = {22, 11};
    mesh.SetBoneNameHashes(hashes, 2, 0);
    Orvel::GameObject* own = CreateGameObject("own", {"Transform", "SkinnedMeshRenderer", "Animator"});
    auto* renderer =
        static_cast<SkinnedMeshRenderer*>(own->FindComponentOfClass(SkinnedMeshRenderer::kClassID));
    renderer->SetMesh(PPtr<Mesh>(mesh.GetInstanceID()));

    // The renderer has neither bone transforms nor an earlier BindSkeleton call, so PrepareSkin
    // has to bind the skeleton itself.
    SkinningJob* job = renderer->PrepareSkin(SkinnedMeshRenderer::kPrepareKeepCPUCopy);
    ASSERT_NE(job, nullptr) << "bound on demand";
    EXPECT_FALSE(job->poseFence.IsEmpty());
    // Group and tag together identify the fence. Their being equal shows that the pose job's fence
    // was stored back as the animator's, so later work on the animator waits for it.
    EXPECT_EQ(animation.animatorFence.group, job->poseFence.group);
    EXPECT_EQ(animation.animatorFence.tag, job->poseFence.tag);
    JobFence pose = job->poseFence;
    // The matrices are written by the pose job, so they may be read, and the skin job run, only
    // after this wait. A copy is synced, which leaves the job's own fence as it was.
    SyncFence(pose);
    // Root index 0 because the animator is on the same object, then 2 bones, mode 0, mesh data
    // present, and the skeleton indices in the mesh's bone order.
    EXPECT_EQ(RecordingAnimation::s_Records,
              (std::vector<RecordingAnimation::Record>{{0, 2, 0, true, {7, 4}}}));
    EXPECT_EQ(job->bones[1].Get(1, 3), 1.0f);
    job->Execute();
    job->Release();

    // Both the module and the binding are removed, so no source of matrices is left and the
    // renderer has to be skipped.
    SetIAnimation(nullptr);
    renderer->ClearSkeletonBinding();
    EXPECT_EQ(renderer->PrepareSkin(0), nullptr) << "no animation module: not skinned";
    DestroyJobQueue();
}

// The root bone when it resolves; else what positions the renderer: its own
// transform, or with static batching the batch root (world space without one).
TEST_F(SkinnedRenderer, TheRootBoneFallsBackToThePositioningTransform)
{
    SkinnedMeshRenderer& renderer = MakeSkinned("r", nullptr);
    EXPECT_EQ(renderer.GetRendererType(), 2u) << "never taken for a mesh renderer";
    Transform& own = *renderer.GetGameObject()->GetTransform();
    Transform& bone = MakeBone("root", {});
    Transform& batchRoot = MakeBone("batch", {});
    EXPECT_EQ(renderer.GetRootBone(), &own);
    renderer.SetRootBone(PPtr<Transform>(bone.GetInstanceID()));
    EXPECT_EQ(renderer.GetRootBone(), &bone);
    DestroyObjectImmediate(bone.GetGameObject(), true);
    EXPECT_EQ(renderer.GetRootBone(), &own) << "a root bone that went away";
    // The subset index belongs to material slot 0, so the slot is made first. Setting it is what
    // turns the renderer into a statically batched one, after which its own transform no longer
    // counts.
    renderer.SetMaterialCount(1);
    renderer.SetSubsetIndex(0, 0);
    EXPECT_EQ(renderer.GetRootBone(), nullptr) << "statically batched without a root";
    renderer.SetStaticBatchRoot(PPtr<Transform>(batchRoot.GetInstanceID()));
    EXPECT_EQ(renderer.GetRootBone(), &batchRoot);

    // Produced straight from its class, so no game object owns it and the test has to destroy it
    // itself.
    auto* loose = static_cast<SkinnedMeshRenderer*>(
        Object::Produce(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    EXPECT_EQ(loose->GetRootBone(), nullptr) << "on no game object";
    DestroyObjectInstance(loose);
}

// The frame's step skins on the workers into each renderer's own buffer;
// Render waits for it and draws that buffer in place of the mesh's first
// stream. A renderer with nothing to skin draws its mesh as it is.
TEST_F(SkinnedRenderer, TheFrameStepSkinsIntoTheBufferRenderDrawsThreaded)
{
    CreateJobQueue();
    MeshUploadDevice device;
    ScopedCurrentDevice current(device);
    // The triangle uses three of the four vertices. The fourth must be skinned all the same, as
    // the step works on vertices, not on what is drawn.
    Mesh& mesh = MakeSkinnedMesh(4, 1);
    Mesh& plain = MakeMesh("plain");
    BuildTestMesh(plain, 3, true, {{0, {0, 1, 2}}});
    SkinnedMeshRenderer& renderer = MakeSkinned("r", &mesh);
    SkinnedMeshRenderer& unskinned = MakeSkinned("u", &plain);
    // Has no mesh at all: it is in the list, and the step must pass over it without a message.
    MakeSkinned("empty", nullptr);
    Transform& bone = MakeBone("b0", {0, 2, 0});
    const PPtr<Transform> bones[1] = {PPtr<Transform>(bone.GetInstanceID())};
    renderer.SetBones(bones, 1);
    const uint32_t stride = mesh.GetVertexData().GetStream(0).stride;
    ChannelAssigns channels;
    channels.Bind(0, 0);
    EXPECT_EQ(GetPlayerSkinningStep(), &UpdateSkinnedRenderers) << "the player loop runs it";

    // The second height shows that the matrices are taken afresh each frame and that the first
    // frame's vertices are not drawn again.
    for (float y : {2.0f, -3.0f})
    {
        bone.SetLocalPosition(Vector3f{0, y, 0});
        device.draws.clear();
        UpdateSkinnedRenderers();
        ASSERT_TRUE(renderer.IsSkinned());
        EXPECT_FALSE(unskinned.IsSkinned());
        GfxBuffer* destination = renderer.GetDestinationBuffer();
        ASSERT_NE(destination, nullptr);
        renderer.Render(0, channels);
        unskinned.Render(0, channels);
        ASSERT_EQ(device.draws.size(), 2u);
        EXPECT_EQ(device.draws[0].stream.buffer, destination);
        EXPECT_EQ(device.draws[0].stream.stride, stride);
        EXPECT_EQ(device.draws[0].range.indexCount, 3u);
        EXPECT_EQ(device.draws[1].stream.buffer, MeshVertexBuffer(plain));
        // Render has already waited for the skin, so the buffer's bytes are complete at this
        // point.
        const std::vector<uint8_t>& bytes = device.GetBufferBytes(destination);
        ASSERT_EQ(bytes.size(), size_t(stride) * 4);
        for (uint32_t v = 0; v < 4; ++v)
        {
            const Vector3f position = VertexPosition(bytes, stride, v);
            EXPECT_EQ(position.x, float(v));
            EXPECT_EQ(position.y, y) << "vertex " << v;
        }
    }
    // A skin still pending when its renderer goes is finished first.
    UpdateSkinnedRenderers();
    // Destroyed with its job possibly still running; the job writes to the renderer's buffer and
    // so must end before that buffer is released.
    DestroyObjectImmediate(renderer.GetGameObject(), true);
    device.EndAllGeometryJobs();
    EXPECT_TRUE(Errors().empty());
    DestroyJobQueue();
}

// GPU renderers are skinned by the device at once, the queue flushed with the
// last; a renderer with an active blend shape goes to the workers.
TEST_F(SkinnedRenderer, GPURenderersSkinOnTheDeviceFlushingWithTheLastThreaded)
{
    CreateJobQueue();
    GPUSkinningDevice device;
    ScopedCurrentDevice current(device);
    ScopedGPUSkinning gpuSkinning;
    Mesh& mesh = MakeSkinnedMesh(3, 1, 1);
    Transform& bone = MakeBone("b0", {0, 1, 0});
    const PPtr<Transform> bones[1] = {PPtr<Transform>(bone.GetInstanceID())};
    std::vector<SkinnedMeshRenderer*> renderers;
    // The shaped renderer stands between GPU ones, so the indices of the list and of the device's
    // records differ from there on: "c" is the fourth renderer but the third skin.
    for (const char* name : {"a", "b", "shaped", "c"})
    {
        renderers.push_back(&MakeSkinned(name, &mesh));
        renderers.back()->SetBones(bones, 1);
    }
    renderers[2]->SetBlendShapeWeight(0, 0.5f);
    UpdateSkinnedRenderers();
    ASSERT_EQ(device.skins.size(), 3u);
    const SkinnedMeshRenderer* gpu[3] = {renderers[0], renderers[1], renderers[3]};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(device.skins[i].destination, gpu[i]->GetDestinationBuffer());
        EXPECT_EQ(device.skins[i].source, MeshVertexBuffer(mesh));
        EXPECT_EQ(device.skins[i].vertexCount, 3);
        // Only the last GPU skin flushes, so the renderer sent to the workers must not be taken
        // into account when the last one is picked.
        EXPECT_EQ(device.skins[i].flush, i == 2) << i;
        ASSERT_EQ(device.poses[i].size(), 1u);
        EXPECT_EQ(device.poses[i][0].Get(1, 3), 1.0f);
    }
    for (SkinnedMeshRenderer* renderer : renderers)
        EXPECT_TRUE(renderer->IsSkinned());
    // The shaped renderer is skinned too, but by a worker, so it is not part of the device's
    // count.
    EXPECT_EQ(device.GetFrameStats().GetSkinnedMeshes(), 3);
    // The worker's result may still be on its way; this wait makes the shaped buffer readable.
    device.EndAllGeometryJobs();
    const std::vector<uint8_t>& shaped = device.GetBufferBytes(renderers[2]->GetDestinationBuffer());
    const uint32_t stride = mesh.GetVertexData().GetStream(0).stride;
    // Vertex 0 has the delta, and a weight of 0.5 against a full weight of 100 raises it only
    // slightly, hence a comparison instead of an exact value. Vertex 1 has no delta and gets just
    // the bone's 1.
    EXPECT_GT(VertexPosition(shaped, stride, 0).y, 1.0f) << "the shape's delta, then the bone";
    EXPECT_EQ(VertexPosition(shaped, stride, 1).y, 1.0f);
    // Their pose buffers go back to the device that made them.
    for (SkinnedMeshRenderer* renderer : renderers)
        DestroyObjectImmediate(renderer->GetGameObject(), true);
    DestroyJobQueue();
}

// A two-bone arm skinned by the frame's step on llvmpipe, once by the jobs
// and once by transform feedback: the jobs' positions equal the blend of the
// bones' matrices worked out here within 1e-5, and the device's equal the
// jobs' within 1e-4.
TEST_F(SkinnedRenderer, TheJobsAndTheDeviceSkinAnArmAlikeGL)
{
    CreateJobQueue();
    GLTestScreen screen;
    ASSERT_TRUE(screen.Start(3, 8, 8));
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    {
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        ASSERT_TRUE(device->Init(2));
    }
    ASSERT_TRUE(caps.hasTransformFeedback);
    // Held by pointer so that it can be ended by hand before the device is deleted, not at the end
    // of the scope.
    auto current = std::make_unique<ScopedCurrentDevice>(*device);
    screen.Show(*device);
    device->BeginFrame();
    ScopedGPUSkinning gpuSkinning;

    constexpr uint32_t kVertices = 8;
    Mesh& mesh = MakeMesh("arm");
    BuildTestMesh(mesh, kVertices, true, {{0, {0, 1, 2}}});
    std::vector<BoneInfluence> skin(kVertices);
    for (uint32_t v = 0; v < kVertices; ++v)
    {
        // The weights run linearly along the arm and add up to 1: vertex 0 is wholly the
        // shoulder's, vertex 7 wholly the elbow's. Index 0 of the first influence is the default.
        skin[v].weight[0] = 1.0f - float(v) / 7.0f;
        skin[v].weight[1] = float(v) / 7.0f;
        skin[v].boneIndex[1] = 1;
    }
    ASSERT_TRUE(mesh.SetSkin(skin.data(), kVertices));
    Matrix4x4f bindPoses[2];
    bindPoses[0].SetIdentity();
    // Brings the elbow's rest position at x 4 to the origin, so that its rotation turns the
    // vertices about the joint.
    bindPoses[1].SetTranslate(Vector3f{-4, 0, 0});
    mesh.SetBindPoses(bindPoses, 2);
    mesh.CreateMesh();
    SkinnedMeshRenderer& renderer = MakeSkinned("arm", &mesh);
    renderer.SetQuality(4);
    Transform& shoulder = MakeBone("shoulder", {0, 0.5f, 0});
    Transform& elbow = MakeBone("elbow", {4, 0.5f, 0});
    // A quarter turn about z, in radians, which takes +x to +y.
    elbow.SetLocalRotation(AxisAngleToQuaternion(Vector3f{0, 0, 1}, 1.5707964f));
    const PPtr<Transform> bones[2] = {PPtr<Transform>(shoulder.GetInstanceID()),
                                      PPtr<Transform>(elbow.GetInstanceID())};
    renderer.SetBones(bones, 2);
    ASSERT_NE(renderer.GetPoseBuffer(), nullptr);
    const uint32_t stride = mesh.GetVertexData().GetStream(0).stride;
    // Copies the positions out of the GL buffer, so a result survives the next skin of the same
    // renderer. If there is no data buffer or mapping fails, the positions stay zero and the
    // comparisons below fail.
    const auto skinnedPositions = [&]
    {
        std::vector<Vector3f> positions(kVertices);
        DataBufferGLES* data = static_cast<DrawBufferGLES*>(renderer.GetDestinationBuffer())->GetDataBuffer();
        if (data == nullptr)
            return positions;
        const auto* mapped =
            static_cast<const uint8_t*>(data->Map(0, int32_t(stride * kVertices), GL_MAP_READ_BIT));
        for (uint32_t v = 0; mapped != nullptr && v < kVertices; ++v)
            std::memcpy(&positions[v], mapped + size_t(v) * stride, sizeof(Vector3f));
        data->Unmap();
        return positions;
    };

    gpuSkinning.Allow(false);
    UpdateSkinnedRenderers();
    // The workers' skin has to be finished before the buffer is mapped, or old or half-written
    // vertices would be read.
    renderer.EndPendingSkinJob();
    const std::vector<Vector3f> jobs = skinnedPositions();
    gpuSkinning.Allow(true);
    // Taken as a difference, because the frame's count may already hold earlier skins.
    const int32_t skinnedBefore = device->GetFrameStats().GetSkinnedMeshes();
    UpdateSkinnedRenderers();
    EXPECT_EQ(device->GetFrameStats().GetSkinnedMeshes(), skinnedBefore + 1) << "skinned on the device";
    const std::vector<Vector3f> gpu = skinnedPositions();

    // World matrices are enough here: no root bone is set, so the root is the renderer's own
    // transform, which stays at the origin.
    Matrix4x4f worlds[2];
    shoulder.CalculateTransformMatrix(worlds[0]);
    elbow.CalculateTransformMatrix(worlds[1]);
    for (uint32_t v = 0; v < kVertices; ++v)
    {
        SCOPED_TRACE(v);
        const Vector3f rest{float(v), 0, 0};
        Vector3f expected{};
        for (int b = 0; b < 2; ++b)
        {
            // For vertex 7 and the elbow: (7, 0, 0) becomes (3, 0, 0) by the bind pose, (0, 3, 0)
            // by the quarter turn and (4, 3.5, 0) by the elbow's position. Its shoulder weight is
            // 0, so that is the final position checked below.
            const Vector3f moved = (worlds[b] * bindPoses[b]).MultiplyPoint3(rest);
            for (int i = 0; i < 3; ++i)
                expected[i] += skin[v].weight[b] * moved[i];
        }
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(jobs[v][i], expected[i], 1e-5f);
            EXPECT_NEAR(gpu[v][i], jobs[v][i], 1e-4f);
        }
    }
    EXPECT_NEAR(jobs[7][0], 4.0f - 0.0f, 1e-5f) << "the hand turned up about the elbow";
    EXPECT_NEAR(jobs[7][1], 3.5f, 1e-5f);

    // The device's buffers go before the device.
    DestroyObjectImmediate(renderer.GetGameObject(), true);
    // The meshes' buffers belong to the device as well, so they can't be left for the fixture to
    // destroy later. The list is then cleared so that it holds no destroyed meshes.
    for (Mesh* made : m_Meshes)
        DestroyObjectInstance(made);
    m_Meshes.clear();
    // The device must stop being the current one before it is deleted.
    current.reset();
    OrvelDelete(device, kMemGfxDevice);
    DestroyJobQueue();
}

namespace
{
// Stands in for the physics module's cloth: records each call and moves every vertex up by 5, as a
// simulation writing back would.
class RecordingClothPhysics : public IPhysics
{
public:
    struct Call
    {
        void* cloth;
        std::vector<Vector3f> vertices;
        bool hasNormals;
        int32_t stride;
        bool writeBack;
    };
    void UpdateClothSkinning(void* cloth, const void* vertices, const void* normals, const void*,
                             int32_t stride, bool writeBack) override
    {
        // The vertices are collected before they are moved, so the call holds what the cloth was
        // given and not what it wrote back.
        Call call{cloth, {}, normals != nullptr, stride, writeBack};
        auto* bytes = static_cast<uint8_t*>(const_cast<void*>(vertices));
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            Vector3f p;
            std::memcpy(&p, bytes + size_t(stride) * v, sizeof(p));
            call.vertices.push_back(p);
            p.y += 5.0f;
            std::memcpy(bytes + size_t(stride) * v, &p, sizeof(p));
        }
        calls.push_back(call);
    }
    // The call carries no vertex count, so the test has to set it to the mesh's. Left at 0, no
    // vertex is read or moved.
    uint32_t vertexCount = 0;
    std::vector<Call> calls;
};
} // namespace

// The cloth pass skins the renderers that carry cloth on the CPU (an undeformed mesh too, into the
// root's space), lets the cloth write its vertices back, uploads them and keeps the frame's step off
// them for that frame only.
TEST_F(SkinnedRenderer, TheClothPassHandsTheClothItsVerticesAndUploadsWhatItWroteBackThreaded)
{
    CreateJobQueue();
    MeshUploadDevice device;
    ScopedCurrentDevice current(device);
    RecordingClothPhysics physics;
    IPhysics* previous = GetIPhysics();
    SetIPhysics(&physics);
    Mesh& still = MakeMesh("still");
    BuildTestMesh(still, 4, true, {{0, {0, 1, 2, 1, 3, 2}}});
    physics.vertexCount = 4;
    SkinnedMeshRenderer& cloth = MakeSkinned("cloth", &still);
    SkinnedMeshRenderer& plain = MakeSkinned("plain", &still);
    // Doubles the vertices on their way into the root's space: vertex 3 at x 3 reaches the cloth
    // at x 6.
    cloth.GetGameObject()->GetTransform()->SetLocalScale(Vector3f{2, 2, 2});
    int marker = 0;
    cloth.SetCloth(&marker);
    const uint32_t stride = still.GetVertexData().GetStream(0).stride;

    dynamic_array<SkinnedMeshRenderer*> skinned(kMemTempAlloc);
    // Skins and runs the cloth, and returns the renderers it handled. "plain" shares the mesh but
    // has no cloth, so it must not be among them.
    UpdateSkinnedMeshes(&skinned);
    ASSERT_EQ(skinned.size(), 1u);
    EXPECT_EQ(skinned[0], &cloth);
    ASSERT_EQ(physics.calls.size(), 1u);
    const RecordingClothPhysics::Call& call = physics.calls[0];
    EXPECT_EQ(call.cloth, &marker);
    EXPECT_EQ(call.stride, int32_t(stride));
    EXPECT_TRUE(call.hasNormals);
    EXPECT_TRUE(call.writeBack);
    for (uint32_t v = 0; v < 4; ++v)
        EXPECT_EQ(call.vertices[v], (Vector3f{2.0f * float(v), 0, 0})) << "scaled into the root's space";

    // Takes the list from the pass above and must follow it, since the upload has to carry the
    // positions the cloth has written back.
    FinishSkinnedMeshes(skinned);
    ASSERT_TRUE(cloth.IsSkinned());
    ASSERT_NE(cloth.GetDestinationBuffer(), nullptr);
    const std::vector<uint8_t>& bytes = device.GetBufferBytes(cloth.GetDestinationBuffer());
    ASSERT_EQ(bytes.size(), size_t(stride) * 4);
    for (uint32_t v = 0; v < 4; ++v)
        EXPECT_EQ(VertexPosition(bytes, stride, v), (Vector3f{2.0f * float(v), 5, 0})) << "vertex " << v;
    cloth.UpdateTransformInfo();
    // The vertices now span x 0 to 6 at y 5, which gives the centre (3, 5, 0) and the half size
    // (3, 0, 0). The bounds therefore follow the cloth's result, not the mesh at rest.
    EXPECT_EQ(cloth.GetLocalBounds().m_Center, (Vector3f{3, 5, 0}));
    EXPECT_EQ(cloth.GetLocalBounds().m_Extent, (Vector3f{3, 0, 0}));

    // The frame's step leaves this frame's cloth skin drawn; the next frame's step skins as usual.
    ChannelAssigns channels;
    channels.Bind(0, 0);
    // The first step after the cloth pass must leave the renderer alone; skinning it again would
    // lose what the cloth wrote.
    UpdateSkinnedRenderers();
    EXPECT_TRUE(cloth.IsSkinned());
    device.draws.clear();
    cloth.Render(0, channels);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].stream.buffer, cloth.GetDestinationBuffer());
    // The exemption has been used up by the step before, so the renderer is treated as usual, and
    // without bones or shapes it goes back to its plain mesh.
    UpdateSkinnedRenderers();
    EXPECT_FALSE(cloth.IsSkinned()) << "nothing deforms the mesh without the cloth pass";
    EXPECT_FALSE(plain.IsSkinned());
    cloth.UpdateTransformInfo();
    // Once it is no longer skinned, the bounds are the mesh's own again.
    EXPECT_EQ(cloth.GetLocalBounds().m_Extent, still.GetBounds().m_Extent);

    SetIPhysics(previous);
    // Outstanding geometry work is ended while the device and the job queue still exist.
    device.EndAllGeometryJobs();
    EXPECT_TRUE(Errors().empty());
    DestroyJobQueue();
}
