/*
 * Checks cloning of single objects that hang on no game object, and the pieces this rests on: the
 * ID remap table and the block-wise memory writer. CloneTestAsset records how it was woken and can
 * call a probe while its data is read and while it wakes. The last test uses that probe to find
 * out, from a second thread, whether the registry lock is free at those moments. The fixture
 * tracks created objects and clones in m_Objects and destroys them in TearDown.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scene/CloneObject.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Transfer/CachedWriter.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using ProbeFunction = void (*)();
// Null means no probing. A test sets it just around the clone it watches, and TearDown clears it
// in case the test ended early.
ProbeFunction s_CloneProbe = nullptr;

// An asset with references to itself and to another object.
class CloneTestAsset : public NamedObject
{
public:
    static constexpr int32_t kClassID = 262;
    CloneTestAsset(int32_t label, CreationMode mode) : NamedObject(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override
    {
        // The mode is recorded per object, so a test can tell that the clone was woken once and
        // the source not at all.
        afterLoadModes.push_back(mode);
        if (s_CloneProbe != nullptr)
            s_CloneProbe();
    }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(self, "m_Self");
        transfer.Transfer(other, "m_Other");
        transfer.Transfer(values, "m_Values");
        // Only the reading instantiation calls the probe. Writing the source's data runs this same
        // function, and probing there too would add to the two probes the threaded test counts.
        if constexpr (std::is_same_v<TransferFunction, BinaryStreamReader>)
        {
            if (s_CloneProbe != nullptr)
                s_CloneProbe();
        }
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> self;
    PPtr<Object> other;
    dynamic_array<int32_t> values = dynamic_array<int32_t>(kMemTempAlloc);
    std::vector<int32_t> afterLoadModes;
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(CloneTestAsset)

void RegisterClass_CloneTestAsset()
{
    RegisterClass_NamedObject();
    Object::RegisterClass(CloneTestAsset::kClassID, NamedObject::kClassID, "CloneTestAsset",
                          sizeof(CloneTestAsset), &ProduceObject<CloneTestAsset>, false);
}

class CloneTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::AddClassRegistration(CloneTestAsset::kClassID, &RegisterClass_CloneTestAsset, nullptr,
                                     nullptr, nullptr);
        Object::SetUpClassRegistry();
    }
    void TearDown() override
    {
        s_CloneProbe = nullptr;
        for (Object* object : m_Objects)
            if (Find(object->GetInstanceID()) == object)
                DestroyObjectInstance(object);
        FreshObjectRegistry::TearDown();
    }

    // Creates an object through the registry and tracks it, so the test does not have to destroy
    // it.
    template <typename T> T* New()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Objects.push_back(object);
        return object;
    }
    // Tracks a clone the same way. The cast is unchecked, so T must be the object's real class or
    // one of its bases.
    template <typename T> T* Keep(Object* object)
    {
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }

    std::vector<Object*> m_Objects;
};

TEST_F(CloneTest, AssetCloneRemapsItsSelfReferenceAndKeepsOthers)
{
    CloneTestAsset* outside = New<CloneTestAsset>();
    CloneTestAsset* source = New<CloneTestAsset>();
    source->SetName("Mat");
    source->self = PPtr<Object>(source->GetInstanceID());
    source->other = PPtr<Object>(outside->GetInstanceID());
    // 300 values of 4 bytes are 1200 bytes, more than four blocks of 256, so the copy has to cross
    // block borders.
    for (int32_t i = 0; i < 300; ++i)
        source->values.push_back(i * 7);
    // Set on the source only to show that hide flags are not carried over: the clone must read 0.
    source->SetHideFlags(1);

    auto* clone = Keep<CloneTestAsset>(CloneObject(*source));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, source);
    EXPECT_EQ(Find(clone->GetInstanceID()), clone);
    EXPECT_STREQ(clone->GetName(), "Mat(Clone)");
    EXPECT_EQ(clone->self.GetInstanceID(), clone->GetInstanceID());
    EXPECT_EQ(clone->other.GetInstanceID(), outside->GetInstanceID());
    ASSERT_EQ(clone->values.size(), 300u) << "data spanning several blocks";
    EXPECT_EQ(clone->values[299], 299 * 7);
    EXPECT_EQ(clone->GetHideFlags(), 0u);
    EXPECT_EQ(clone->afterLoadModes, std::vector<int32_t>{4});
    EXPECT_TRUE(source->afterLoadModes.empty());
    EXPECT_EQ(source->self.GetInstanceID(), source->GetInstanceID()) << "the source is untouched";

    // The suffix is appended to whatever name the source has, even if that name already ends with
    // it.
    auto* again = Keep<CloneTestAsset>(CloneObject(*clone));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetName(), "Mat(Clone)(Clone)");
}

// With no game object to clone along, the script component is cloned by itself. Its script is a
// separate object and stays shared.
TEST_F(CloneTest, DetachedScriptComponentCloneKeepsItsScript)
{
    MonoScript* script = New<MonoScript>();
    MonoBehaviour* source = New<MonoBehaviour>();
    source->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    source->SetName("Brain");
    source->SetEnabled(false);
    auto* clone = Keep<MonoBehaviour>(CloneObject(*source));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetScript().GetInstanceID(), script->GetInstanceID());
    EXPECT_FALSE(clone->GetEnabled());
    EXPECT_STREQ(clone->GetName(), "Brain(Clone)");
}

TEST_F(CloneTest, RemapTableAnswersClonesOfSourcesAndKeepsOtherIDs)
{
    TempRemapTable table;
    table.Add(-20, -120);
    table.Add(-14, -114);
    table.Add(30, -130);
    // Sorted after the last Add and before the functor looks anything up.
    table.Sort();
    RemapFunctorTempRemapTable functor(table);
    const struct
    {
        // Besides the three sources, the IDs cover a null reference, a gap between two entries
        // (-16) and a value past the last entry (40). All of these must come back unchanged.
        int32_t id;
        int32_t expected;
    } cases[] = {{-20, -120}, {-14, -114}, {30, -130}, {0, 0}, {-16, -16}, {40, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(functor.GenerateInstanceID(c.id, 0x40), c.expected) << c.id;
}

TEST(BlockMemoryCacheWriter, FinishingKeepsOneBlockMoreThanTheWholeBlocksWritten)
{
    const struct
    {
        uint64_t length;
        size_t blocks;
    } cases[] = {{0, 1}, {255, 1}, {256, 2}, {512, 3}, {513, 3}};
    for (const auto& c : cases)
    {
        BlockMemoryCacheWriter writer(kMemTempAlloc);
        uint8_t* begin;
        uint8_t* end;
        // Locking block 4 makes blocks 0 to 4 exist, five in all, whatever length is finished with
        // later.
        writer.LockBlock(4, &begin, &end);
        writer.UnlockBlock(4);
        EXPECT_EQ(writer.GetBlockCount(), 5u);
        // Keeps length / 256 + 1 blocks: 255 gives 0 + 1 = 1, 256 gives 1 + 1 = 2, and 512 and 513
        // both give 2 + 1 = 3.
        EXPECT_TRUE(writer.FinishWriting(c.length));
        EXPECT_EQ(writer.GetBlockCount(), c.blocks) << c.length;
        EXPECT_EQ(writer.GetLength(), c.length);
    }
}

TEST(BlockMemoryCacheWriter, WrittenBlocksNeverMove)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    CachedWriter cache;
    cache.Start(&writer);
    cache.WriteValue(int32_t(0x12345678));
    // The address is remembered before 76800 more bytes are written; growing the list of blocks
    // must not move the block itself.
    uint8_t* const first = writer.GetBlocks()[0];
    std::vector<uint8_t> bytes(300 * 256, 0xab);
    cache.WriteBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(cache.End());
    EXPECT_EQ(writer.GetLength(), 4u + bytes.size());
    EXPECT_EQ(writer.GetBlocks()[0], first);
    int32_t head;
    std::memcpy(&head, first, 4);
    EXPECT_EQ(head, 0x12345678);
    // The data is 4 + 76800 = 76804 bytes long. Block 300 starts at offset 76800, so its index 3
    // is the very last byte written.
    EXPECT_EQ(writer.GetBlocks()[300][3], 0xab);
    EXPECT_STREQ(writer.GetSourceName(), "MemoryStream");
    EXPECT_EQ(writer.GetCacheBlockSize(), 256u);
}

// Whether another thread can take the registry lock right now. Copying data
// and waking clones may load objects, which takes the loading locks before
// the registry lock; holding the registry lock there inverts that order.
std::atomic<int> s_ProbesWithLockHeld{0};
// Threads are joined by the test, not by the probe: if the lock were held during the probe,
// joining there would wait forever.
std::vector<std::thread> s_ProbeThreads;

void ProbeRegistryLockIsFree()
{
    // Shared with the thread, which may still be waiting for the lock after this function has
    // given up and returned.
    auto acquired = std::make_shared<std::atomic<bool>>(false);
    s_ProbeThreads.emplace_back(
        [acquired]
        {
            LockObjectRegistry();
            acquired->store(true);
            UnlockObjectRegistry();
        });
    // The wait is bounded, so a held lock is counted as a failure after two seconds instead of
    // hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!acquired->load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!acquired->load())
        ++s_ProbesWithLockHeld;
}

using CloneObjectThreaded = CloneTest;

TEST_F(CloneObjectThreaded, DataIsCopiedAndClonesWokenWithoutTheRegistryLock)
{
    CloneTestAsset* source = New<CloneTestAsset>();
    s_ProbesWithLockHeld = 0;
    // Set after the source is made and cleared right after the clone, so only the clone's own
    // steps are probed.
    s_CloneProbe = &ProbeRegistryLockIsFree;
    Object* clone = Keep<Object>(CloneObject(*source));
    s_CloneProbe = nullptr;
    // Joined before the assertions, because a std::thread destroyed while still joinable ends the
    // program.
    for (std::thread& thread : s_ProbeThreads)
        thread.join();
    EXPECT_EQ(s_ProbeThreads.size(), 2u) << "one probe while reading, one while waking";
    s_ProbeThreads.clear();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(s_ProbesWithLockHeld.load(), 0);
}
} // namespace
