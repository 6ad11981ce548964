/*
 * Destroys scene objects in bulk and checks two separate moments: the instance IDs must be gone
 * from the registry when the destroying call returns, while the destructors may run later on the
 * deleter thread. Probe components count their destructors and the thread they ran on, and the
 * tests keep instance IDs to look up afterwards. Where the thread is in use, ShutdownBatchDelete
 * comes before the counters are read, since it waits for the queued work.
 */
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <atomic>

namespace
{
std::atomic<int32_t> s_Destructed{0};
std::atomic<int32_t> s_DestructedOffMainThread{0};

// A component that counts where its destructor ran.
class DeletionProbe : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 209;
    DeletionProbe(int32_t label, CreationMode mode) : Component(label, mode) {}
    ~DeletionProbe() override
    {
        // Both counters are atomic because the destructor can run on the deleter thread.
        s_Destructed.fetch_add(1);
        if (!Thread::CurrentThreadIsMainThread())
            s_DestructedOffMainThread.fetch_add(1);
    }
    int32_t GetClassID() const override { return kClassID; }
};

void RegisterDeletionProbe()
{
    Object::RegisterClass(DeletionProbe::kClassID, Orvel::Component::kClassID, "DeletionProbe",
                          sizeof(DeletionProbe), &ProduceObject<DeletionProbe>, false);
}

class BatchDeleteFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        // The registration is added ahead of the base set-up, and the counters are cleared after
        // it, so that nothing destroyed during set-up is counted.
        Object::AddClassRegistration(DeletionProbe::kClassID, &RegisterDeletionProbe, nullptr, nullptr,
                                     nullptr);
        SceneFixture::SetUp();
        s_Destructed = 0;
        s_DestructedOffMainThread = 0;
    }

    // A root with `width` children per node down to `depth` levels; every game object carries a probe.
    Orvel::GameObject* MakeTree(int width, int depth, dynamic_array<int32_t>& ids)
    {
        // Built level by level, so the tree has 1 + width + width^2 + ... game objects with depth
        // terms in the sum. Width 3 and depth 3 give 1 + 3 + 9 = 13.
        Orvel::GameObject* root = MakeProbed("Node", ids);
        dynamic_array<Transform*> level(kMemTempAlloc);
        level.push_back(root->GetTransform());
        for (int d = 1; d < depth; ++d)
        {
            dynamic_array<Transform*> next(kMemTempAlloc);
            for (Transform* parent : level)
            {
                for (int i = 0; i < width; ++i)
                {
                    Orvel::GameObject* child = MakeProbed("Node", ids);
                    child->GetTransform()->SetParentWithFlags(parent, kSuppressNotifications);
                    next.push_back(child->GetTransform());
                }
            }
            level = next;
        }
        return root;
    }

    Orvel::GameObject* MakeProbed(const char* name, dynamic_array<int32_t>& ids)
    {
        Orvel::GameObject* object = MakeObject(name);
        ids.push_back(object->GetInstanceID());
        ids.push_back(object->GetTransform()->GetInstanceID());
        ids.push_back(Add<DeletionProbe>(*object)->GetInstanceID());
        return object;
    }

    size_t CountRegistered(const dynamic_array<int32_t>& ids)
    {
        size_t count = 0;
        // Looks objects up by ID and never through a kept pointer, which may already point to
        // freed memory.
        for (int32_t id : ids)
            count += Find(id) != nullptr ? 1 : 0;
        return count;
    }
};

class BatchedDeletionThreaded : public BatchDeleteFixture
{
protected:
    void SetUp() override
    {
        BatchDeleteFixture::SetUp();
        InitializeBatchDelete();
    }
    void TearDown() override
    {
        // Tests that read the counters have already shut the deleter down, so this is then a
        // second call and has to be harmless.
        ShutdownBatchDelete();
        BatchDeleteFixture::TearDown();
    }
};
} // namespace

TEST_F(BatchedDeletionThreaded, LargeHierarchyLeavesTheRegistryAtOnceAndIsFreedOnTheDeleterThread)
{
    ASSERT_TRUE(IsBatchDeleteRunning());
    dynamic_array<int32_t> ids(kMemTempAlloc);
    // 1 + 15 + 225 + 3375 game objects, each with a transform and a probe: 10,848 objects.
    Orvel::GameObject* root = MakeTree(15, 4, ids);
    ASSERT_GT(ids.size(), 10000u);
    // MakeProbed records three IDs per game object, one of them a probe: 10,848 / 3 = 3616.
    const size_t probes = ids.size() / 3;
    DestroyObjectImmediate(root, false);
    EXPECT_EQ(CountRegistered(ids), 0u);
    EXPECT_TRUE(m_Roots.empty());

    ShutdownBatchDelete(); // waits for everything queued
    EXPECT_FALSE(IsBatchDeleteRunning());
    EXPECT_EQ(s_Destructed.load(), static_cast<int32_t>(probes));
    EXPECT_EQ(s_DestructedOffMainThread.load(), static_cast<int32_t>(probes));
}

TEST_F(BatchedDeletionThreaded, ObjectsByInstanceIDInSeveralBatchesSkipMissingIDs)
{
    Orvel::GameObject* holder = MakeObject("Holder");
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (int i = 0; i < 600; ++i)
    {
        Orvel::Component* probe = Add<DeletionProbe>(*holder);
        // Detached first, so the holder does not keep a component that is deleted by ID below.
        holder->RemoveComponentAtIndex(holder->GetComponentIndex(probe));
        ids.push_back(probe->GetInstanceID());
        // True for i = 0, 100, ... 500, which mixes six unknown IDs into 606 entries; the
        // destructor count must still be 600.
        if (i % 100 == 0)
            ids.push_back(0x7ffffff0 - i); // never registered
    }
    DeleteObjectsByInstanceID(ids.data(), ids.size());
    EXPECT_EQ(CountRegistered(ids), 0u);
    ShutdownBatchDelete();
    EXPECT_EQ(s_Destructed.load(), 600);
    EXPECT_EQ(s_DestructedOffMainThread.load(), 600);
}

TEST_F(BatchedDeletionThreaded, AGameObjectWithMoreComponentsThanOneBatchHolds)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Orvel::GameObject* object = MakeProbed("Crowded", ids);
    for (int i = 0; i < 300; ++i)
        ids.push_back(Add<DeletionProbe>(*object)->GetInstanceID());
    Orvel::GameObject* child = MakeProbed("Child", ids);
    child->GetTransform()->SetParentWithFlags(object->GetTransform(), 0);
    DestroyObjectImmediate(object, false);
    EXPECT_EQ(CountRegistered(ids), 0u);
    ShutdownBatchDelete();
    // One probe from MakeProbed, 300 added in the loop and one on the child.
    EXPECT_EQ(s_Destructed.load(), 302);
}

TEST_F(BatchDeleteFixture, WithoutTheDeleterThreadBatchesAreDeletedAtOnce)
{
    ASSERT_FALSE(IsBatchDeleteRunning());
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Orvel::GameObject* root = MakeTree(3, 3, ids);
    DestroyObjectImmediate(root, false);
    EXPECT_EQ(CountRegistered(ids), 0u);
    // Read with no flush or shutdown in between: without the thread, the destructors must have
    // finished on the calling thread before DestroyObjectImmediate returned.
    EXPECT_EQ(s_Destructed.load(), 13);
    EXPECT_EQ(s_DestructedOffMainThread.load(), 0);
    // An empty batch flushes harmlessly.
    DeletionBatch batch;
    BeginDeletionBatch(batch, 0);
    FlushDeletionBatch(batch);
}
