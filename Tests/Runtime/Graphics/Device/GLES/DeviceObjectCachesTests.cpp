/*
 * Checks that the GLES back end's vertex declaration and state object caches hand out one shared
 * object per distinct key, compared byte by byte. The tests look up a base key, then copies with a
 * single byte changed, and collect the returned pointers in a set whose size shows how many
 * objects were made. Small counting subclasses record creation and destruction, which shows who
 * owns the cached declarations and the pose data of a skin pose buffer.
 */
#include "Runtime/Graphics/Device/GLES/DeviceStateObjectsGLES.h"
#include "Runtime/Graphics/Device/GLES/TransformFeedbackSkinPoseBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/VertexDeclarationGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

namespace
{
// Returns by value, so two calls give equal layouts at different addresses. A cache hit on a
// second call therefore proves that lookup goes by content.
VertexChannelsLayout Layout()
{
    VertexChannelsLayout layout;
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[1] = {0, 12, 0, 3};
    layout.channels[2] = {1, 0, 2, 4};
    return layout;
}

TEST(VertexDeclarationCacheGLES, OneDeclarationPerLayoutByEveryByte)
{
    VertexDeclarationCacheGLES cache;
    const VertexChannelsLayout layout = Layout();
    VertexDeclaration* first = cache.GetVertexDeclaration(layout);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.GetVertexDeclaration(Layout()), first);
    EXPECT_EQ(std::memcmp(&static_cast<VertexDeclarationGLES*>(first)->GetLayout(), &layout, sizeof(layout)),
              0);
    std::set<VertexDeclaration*> distinct = {first};
    for (size_t byte = 0; byte < sizeof(VertexChannelsLayout); ++byte)
    {
        // Starting from the unmodified layout each time leaves exactly one byte different, so no
        // two copies are equal and each must get a declaration of its own.
        VertexChannelsLayout changed = layout;
        reinterpret_cast<uint8_t*>(&changed)[byte] ^= 0x80;
        distinct.insert(cache.GetVertexDeclaration(changed));
    }
    EXPECT_EQ(distinct.size(), 1 + sizeof(VertexChannelsLayout));
    EXPECT_EQ(cache.GetCount(), distinct.size());
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
}

struct CountingCache : VertexDeclarationCache
{
    int created = 0;
    int destroyed = 0;
    // Clear has to run here: once the base destructor is reached, virtual calls no longer arrive
    // at this class's DestroyVertexDeclaration.
    ~CountingCache() override { Clear(); }
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        ++created;
        return new VertexDeclarationGLES(layout);
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        ++destroyed;
        delete declaration;
    }
};

TEST(VertexDeclarationCacheGLES, ClearDestroysEachDeclarationOnceThroughTheBackEnd)
{
    CountingCache cache;
    VertexChannelsLayout other = Layout();
    // Layout() leaves channel 7 untouched, so the two keys differ in this one field.
    other.channels[7].dimension = 1;
    cache.GetVertexDeclaration(Layout());
    cache.GetVertexDeclaration(other);
    cache.GetVertexDeclaration(Layout());
    EXPECT_EQ(cache.created, 2);
    cache.Clear();
    EXPECT_EQ(cache.destroyed, 2);
    // One declaration is alive again at this point, and the destructor's Clear releases it.
    cache.GetVertexDeclaration(Layout());
    EXPECT_EQ(cache.created, 3) << "a cleared layout is made again";
}

// The key is the byte range starting at keyOffset inside Stored. With a key of N bytes the set
// must end up holding N + 1 pointers: the base object and one per flipped byte.
template <typename Stored>
void ExpectSharedAndDistinctByKeyBytes(Stored base, size_t keyOffset, size_t keySize)
{
    DeviceStateObjectCachesGLES caches;
    auto find = [&](const Stored& s)
    {
        // The branches not taken are discarded at compile time, which is needed because each
        // FindOrCreate function accepts its own state type.
        if constexpr (std::is_same_v<Stored, DeviceBlendStateGLES>)
            return static_cast<const void*>(caches.FindOrCreateBlendState(s));
        else if constexpr (std::is_same_v<Stored, DeviceStencilStateGLES>)
            return static_cast<const void*>(caches.FindOrCreateStencilState(s));
        else if constexpr (std::is_same_v<Stored, DeviceDepthStateGLES>)
            return static_cast<const void*>(caches.FindOrCreateDepthState(s));
        else
            return static_cast<const void*>(caches.FindOrCreateRasterState(s));
    };
    const void* first = find(base);
    EXPECT_EQ(find(base), first);
    std::set<const void*> distinct = {first};
    for (size_t byte = keyOffset; byte < keyOffset + keySize; ++byte)
    {
        Stored changed = base;
        reinterpret_cast<uint8_t*>(&changed)[byte] ^= 0x01;
        distinct.insert(find(changed));
    }
    EXPECT_EQ(distinct.size(), 1 + keySize);
}

TEST(DeviceStateObjectCaches, EqualDescriptorsShareOneObjectAndAnyKeyByteMakesAnother)
{
    // The reserved blend and stencil bytes count even though GL ignores them.
    ExpectSharedAndDistinctByKeyBytes(DeviceBlendStateGLES{}, 0, sizeof(GfxBlendState));
    ExpectSharedAndDistinctByKeyBytes(DeviceStencilStateGLES{}, 0, sizeof(GfxStencilState));
    ExpectSharedAndDistinctByKeyBytes(DeviceRasterStateGLES{}, 0, sizeof(GfxRasterState));
    // Depth state is keyed by the whole stored object, while the three above use only their
    // leading source state.
    ExpectSharedAndDistinctByKeyBytes(DeviceDepthStateGLES{}, 0, sizeof(DeviceDepthStateGLES));
}

// The sourceFactor field is not part of the key: a candidate with factor 2 finds the object stored
// with factor 1.
TEST(DeviceStateObjectCaches, TheStoredTranslationIsTheFirstCandidatesAndAddressesStayStable)
{
    DeviceStateObjectCachesGLES caches;
    DeviceBlendStateGLES candidate;
    candidate.sourceFactor = 1;
    const DeviceBlendStateGLES* stored = caches.FindOrCreateBlendState(candidate);
    // Forty other keys, blendOp 1 to 40, are added while the stored pointer is held, so it is read
    // again after the cache has grown. With the first candidate that makes 41 objects.
    for (uint8_t op = 0; op < 40; ++op)
    {
        DeviceBlendStateGLES other;
        other.sourceState.blendOp = op + 1;
        caches.FindOrCreateBlendState(other);
    }
    candidate.sourceFactor = 2;
    EXPECT_EQ(caches.FindOrCreateBlendState(candidate), stored);
    EXPECT_EQ(stored->sourceFactor, 1) << "the later candidate is discarded";
    EXPECT_EQ(caches.blend.GetCount(), 41u);
}

// Holds a reference to the caller's counter, which must outlive this object.
struct CountingPoseData : SkinPoseDataGLES
{
    explicit CountingPoseData(int& destroyed) : m_Destroyed(destroyed) {}
    ~CountingPoseData() override { ++m_Destroyed; }
    int& m_Destroyed;
};

TEST(TransformFeedbackSkinPoseBuffer, MadeOnlyWithTransformFeedbackAndOwnsItsPoseData)
{
    GraphicsCaps caps;
    caps.hasTransformFeedback = false;
    EXPECT_EQ(CreateTransformFeedbackSkinPoseBuffer(caps), nullptr);
    caps.hasTransformFeedback = true;
    std::unique_ptr<GPUSkinPoseBuffer> buffer(CreateTransformFeedbackSkinPoseBuffer(caps));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetBoneCount(), 0);
    int destroyed = 0;
    static_cast<TransformFeedbackSkinPoseBuffer&>(*buffer).poseData =
        std::make_unique<CountingPoseData>(destroyed);
    // The explicit reset matters because the counter is declared after the buffer and so dies
    // first at the end of the scope.
    buffer.reset();
    EXPECT_EQ(destroyed, 1);
}
} // namespace
