/*
 * Checks that a texture survives saving and loading, that an unknown chunk is skipped with a
 * report, and that a damaged file fails without changing the texture. The files come from
 * SavedTexture and are then altered at known offsets or cut short. Reports are collected through a
 * hook, and a counting allocator shows whether anything is still live after Release.
 */
#include "Platform/LightingKitLinux/KitReport.h"
#include "Platform/LightingKitLinux/RGBXTexture.h"

#include "Tests/Platform/LightingKitLinux/CountingKitAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace lkit;
using lkit::test::CountingKitAllocator;

std::vector<std::string> g_Reports;
void Collect(const char* message)
{
    g_Reports.emplace_back(message);
}

class KitRGBXTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Reports.clear();
        SetReportHook(&Collect);
    }
    void TearDown() override { SetReportHook(nullptr); }

    // Returns a complete file whose pixel i holds 0x01020304 * (i + 1), so neighbouring pixels
    // differ and a misplaced one shows.
    static std::vector<uint8_t> SavedTexture(int32_t width, int32_t height)
    {
        GeoRGBXTexture* texture = GeoRGBXTexture::Create();
        EXPECT_TRUE(texture->Resize(width, height));
        for (int32_t i = 0; i < width * height; ++i)
            texture->GetPixels()[i] = 0x01020304u * uint32_t(i + 1);
        MemoryGeoStream stream;
        EXPECT_TRUE(texture->Save(stream));
        texture->Release();
        return stream.GetBytes();
    }

    // As a fixture member it is installed before SetUp and removed after TearDown, so it sees all
    // of a test's kit allocations.
    CountingKitAllocator m_Memory;
};

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// FORM, length, RTEX, VERS, 4, version, BODY, length, width, height, two more.
constexpr size_t kFormTypeAt = 8;
// The BODY tag starts at 24 and its length follows; width, height and two more fields fill 32 to
// 47, and the pixels begin at 48.
constexpr size_t kBodyLengthAt = 28;
constexpr size_t kWidthAt = 32;
constexpr size_t kHeightAt = 36;

TEST_F(KitRGBXTextureTest, SavedTextureLoadsBackWithItsPixels)
{
    const std::vector<uint8_t> file = SavedTexture(3, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 4), "FORM");
    EXPECT_EQ(file.size(), 48u + 3 * 2 * 4);
    GeoRGBXTexture* texture = GeoRGBXTexture::Create();
    MemoryGeoStream stream(file);
    ASSERT_TRUE(texture->Load(stream));
    EXPECT_EQ(texture->GetWidth(), 3);
    EXPECT_EQ(texture->GetHeight(), 2);
    EXPECT_EQ(texture->GetPixels()[5], 0x01020304u * 6);
    texture->Release();
    EXPECT_EQ(m_Memory.Live(), 0);
    EXPECT_TRUE(g_Reports.empty());
}

TEST_F(KitRGBXTextureTest, UnknownChunkIsReportedAndSkipped)
{
    std::vector<uint8_t> file = SavedTexture(1, 1);
    // A chunk "ABCD" of 4 bytes after VERS, counted in the form's length.
    const uint8_t extra[] = {'A', 'B', 'C', 'D', 4, 0, 0, 0, 9, 9, 9, 9};
    // Offset 24 is where VERS ends and BODY begins. The form's length at offset 4 must grow by the
    // same 12 bytes.
    file.insert(file.begin() + 24, std::begin(extra), std::end(extra));
    uint32_t formLength = 0;
    std::memcpy(&formLength, file.data() + 4, 4);
    Put32(file, 4, formLength + sizeof(extra));
    GeoRGBXTexture* texture = GeoRGBXTexture::Create();
    MemoryGeoStream stream(file);
    EXPECT_TRUE(texture->Load(stream));
    EXPECT_EQ(g_Reports, std::vector<std::string>{"Unknown block : ABCD\n"});
    texture->Release();
}

TEST_F(KitRGBXTextureTest, DamagedContainersFailAndLeaveTheTextureAsItWas)
{
    const std::vector<uint8_t> good = SavedTexture(2, 2);
    struct Case
    {
        const char* m_Name;
        size_t m_At;
        uint32_t m_Value;
        bool m_ReportsNotTexture;
    };
    // A body of 16 bytes holds just its four fields and no pixels. Width 0x40000000 times height 2
    // times 4 bytes is 2^33, which wraps to 0 in 32 bits, so a size check done in 32 bits would
    // pass. 0xFFFFFFFF reads as height -1.
    const Case cases[] = {
        {"not a FORM", 0, 0x4D524F47u, false},
        {"other form type", kFormTypeAt, 0x58455458u, true},
        {"body shorter than its pixels", kBodyLengthAt, 16, false},
        {"width past the end", kWidthAt, 0x40000000u, false},
        {"negative height", kHeightAt, 0xFFFFFFFFu, false},
        {"sides overflowing", kWidthAt, 0x7FFFFFFFu, false},
    };
    GeoRGBXTexture* texture = GeoRGBXTexture::Create();
    ASSERT_TRUE(texture->Resize(1, 1));
    // This 1 x 1 texture with pixel 77 is the witness: it must come through each failed load
    // unchanged.
    texture->GetPixels()[0] = 77;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        g_Reports.clear();
        std::vector<uint8_t> file = good;
        Put32(file, c.m_At, c.m_Value);
        MemoryGeoStream stream(file);
        EXPECT_FALSE(texture->Load(stream));
        EXPECT_EQ(texture->GetWidth(), 1);
        EXPECT_EQ(texture->GetPixels()[0], 77u);
        EXPECT_EQ(g_Reports.size(), c.m_ReportsNotTexture ? 1u : 0u);
        if (c.m_ReportsNotTexture && !g_Reports.empty())
        {
            EXPECT_EQ(g_Reports[0], "Stream is not a GeoRGBXTexture object\n");
        }
    }
    // Tries each proper prefix, from no bytes to one short of the 64 in a 2 x 2 file.
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        MemoryGeoStream stream(std::vector<uint8_t>(good.begin(), good.begin() + cut));
        EXPECT_FALSE(texture->Load(stream)) << "cut at " << cut;
    }
    texture->Release();
    // Any block kept by one of the failed loads would still be counted here.
    EXPECT_EQ(m_Memory.Live(), 0);
}
} // namespace
