/*
 * Checks the texture and updater objects used with the lighting kit: an updater returns the values
 * it was created with, and releasing a texture also releases its updater. The fixture installs a
 * counting allocator for the length of each test, so a test can see by name what was allocated and
 * freed.
 */
#include "Runtime/GI/Enlighten/OrvelGPUTexture.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Runtime/GI/Enlighten/OrvelGPUTextureUpdater.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace
{
// Counts the kit's allocations and frees by the text they name.
class CountingAllocator final : public lkit::IMemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* what) override
    {
        ++allocated[what];
        // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
        // bytes at alignment 16 become 112.
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Free(void* memory, const char* what) override
    {
        // Freeing null leaves the counts alone.
        if (memory == nullptr)
            return;
        ++freed[what];
        std::free(memory);
    }
    std::map<std::string, int32_t> allocated;
    std::map<std::string, int32_t> freed;
};

class OrvelGPUTextureTest : public ::testing::Test
{
protected:
    void SetUp() override { lkit::SetMemoryAllocator(&m_Allocator); }
    void TearDown() override { lkit::SetMemoryAllocator(nullptr); }
    CountingAllocator m_Allocator;
};

TEST_F(OrvelGPUTextureTest, TheUpdaterAnswersWhatItWasMadeWith)
{
    uint8_t atlas[64] = {};
    // 6 is the kind that IsKind matches and 32 the row pitch; after the destination come the size
    // 4 x 2, colour space 1, format tag 5 and memory flags 0.
    OrvelGPUTextureUpdater* updater = OrvelGPUTextureUpdater::Create(6, 32, atlas + 8, 4, 2, 1, 5, 0);
    ASSERT_NE(updater, nullptr);
    EXPECT_EQ(updater->GetDestination(), atlas + 8);
    EXPECT_EQ(updater->GetRowPitch(), 32);
    EXPECT_EQ(updater->GetWidth(), 4);
    EXPECT_EQ(updater->GetHeight(), 2);
    EXPECT_EQ(updater->GetColorSpace(), 1);
    EXPECT_EQ(updater->GetFormatTag(), 5);
    EXPECT_EQ(updater->GetMemoryFlags(), 0);
    EXPECT_TRUE(updater->IsCpuWritable());
    EXPECT_TRUE(updater->IsKind(6));
    for (int32_t other : {0, 5, 7, -6, 1 << 30})
        EXPECT_FALSE(updater->IsKind(other)) << other;
    updater->Release();
}

TEST_F(OrvelGPUTextureTest, ReleasingTheTextureReleasesItsUpdaterThroughTheKitsMemory)
{
    OrvelGPUTexture* texture =
        OrvelGPUTexture::Create(OrvelGPUTextureUpdater::Create(6, 0, nullptr, 1, 1, 0, 5, 0));
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetUpdater(), nullptr);
    EXPECT_EQ(texture->GetUpdater()->GetDestination(), nullptr);
    texture->Release();
    // Frees carry the allocation's name with " this" added, so the two maps pair up by prefix.
    EXPECT_EQ(m_Allocator.allocated,
              (std::map<std::string, int32_t>{{"OrvelGPUTexture", 1}, {"OrvelGPUTextureUpdater", 1}}));
    EXPECT_EQ(m_Allocator.freed, (std::map<std::string, int32_t>{{"OrvelGPUTexture this", 1},
                                                                 {"OrvelGPUTextureUpdater this", 1}}));
    // A texture without an updater releases alone.
    OrvelGPUTexture::Create(nullptr)->Release();
    // The count goes on from the release above, hence 2.
    EXPECT_EQ(m_Allocator.freed["OrvelGPUTexture this"], 2);
}
} // namespace
