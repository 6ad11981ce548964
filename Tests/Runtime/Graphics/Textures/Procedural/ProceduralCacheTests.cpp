/*
 * Tests the files and folders of the procedural texture cache on a scratch download cache.
 * WriteChain stores a known mip chain with WriteFile, a test then patches the bytes on disk, and
 * ReadFile must take or refuse the result. Further tests check the info file that names an entry's
 * files and the eviction that makes room. Pixels handed out by a successful ReadFile go back
 * through ProceduralGenerationSystem::OnFree.
 */
#include "Runtime/Graphics/Textures/Procedural/ProceduralCache.h"

#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralGenerationSystem.h"
#include "Tests/Runtime/Files/FileTestSupport.h"
#include "Tests/Runtime/Loading/DownloadCacheTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

namespace
{
class ProceduralCacheTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        // Path comes from the base fixture, so that is set up first; TearDown goes the other way
        // round.
        m_Cache = std::make_unique<ScratchDownloadCache>(Path("cache"));
    }
    void TearDown() override
    {
        m_Cache.reset();
        FileSystemTest::TearDown();
    }
    // A valid file of an 8 x 4 RGBA32 chain with the given stored mip count.
    std::string WriteChain(uint8_t storedMips)
    {
        // A stored count of 0 means the full chain, which for 8 x 4 is 8 x 4, 4 x 2, 2 x 1 and 1 x
        // 1: four levels, (32 + 8 + 2 + 1) * 4 = 172 bytes.
        const int32_t mips = storedMips == 0 ? 4 : storedMips;
        pixels.assign(ComputeMipChainSize(8, 4, kTexFormatRGBA32, mips), 0);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 3);
        ProceduralOutputDesc desc = Raw();
        const SubstanceKitOutput output{pixels.data(), 8, 4, {5, 6}, storedMips, 0};
        const std::string path = Path("out.cache");
        EXPECT_TRUE(ProceduralCache::WriteFile(path.c_str(), desc, output));
        return path;
    }
    static ProceduralOutputDesc Raw()
    {
        ProceduralOutputDesc desc;
        desc.textureFormat = kTexFormatRGBA32;
        return desc;
    }
    std::vector<uint8_t> pixels;
    std::unique_ptr<ScratchDownloadCache> m_Cache;
};

TEST_F(ProceduralCacheTest, AFileIsValidOnlyWithItsMagicLengthAndChainSize)
{
    // The patches are unsigned additions: uint32_t(-1) takes one off by wrapping. On a
    // little-endian machine 0x010000 at offset 8 raises byte 10, the mip count, from 4 to 5, one
    // more than 8 x 4 has, and -8 at offset 4 clears the width while the height above it stays.
    const struct
    {
        const char* what;
        uint8_t storedMips;
        size_t patchAt;
        uint32_t patch; // added to the u32 at patchAt
        int32_t lengthChange;
        bool valid;
    } cases[] = {
        {"as written", 4, 0, 0, 0, true},
        {"mip count 0 is the full chain", 0, 0, 0, 0, true},
        {"one level", 1, 0, 0, 0, true},
        {"wrong magic", 4, 0, 1, 0, false},
        {"one byte short of C + 20", 4, 0, 0, -1, false},
        {"one byte past C + 20", 4, 0, 0, 1, false},
        {"C one larger", 4, 12, 1, 0, false},
        {"U one smaller", 4, 16, uint32_t(-1), 0, false},
        {"U one larger", 4, 16, 1, 0, false},
        {"more levels than the size has", 4, 8, 0x010000, 0, false},
        {"zero width", 4, 4, uint32_t(-8), 0, false},
    };
    for (const auto& c : cases)
    {
        const std::string path = WriteChain(c.storedMips);
        std::string bytes = ReadTextFile(path);
        uint32_t word;
        std::memcpy(&word, &bytes[c.patchAt], 4);
        word += c.patch;
        std::memcpy(&bytes[c.patchAt], &word, 4);
        if (c.lengthChange < 0)
            bytes.pop_back();
        else if (c.lengthChange > 0)
            bytes.push_back('\0');
        ASSERT_TRUE(WriteTextFile(path, bytes));
        SubstanceKitOutput output;
        EXPECT_EQ(ProceduralCache::ReadFile(path.c_str(), Raw(), output), c.valid) << c.what;
        if (!c.valid)
        {
            // A refused file leaves no data behind, so there is nothing to free.
            EXPECT_EQ(output.data, nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(output.width, 8);
        EXPECT_EQ(output.description[0], 5);
        EXPECT_EQ(output.description[1], 6);
        EXPECT_EQ(output.mipCount, c.storedMips);
        EXPECT_EQ(std::memcmp(output.data, pixels.data(), pixels.size()), 0) << c.what;
        ProceduralGenerationSystem::OnFree(output.data);
    }
    // The same file read for a PVRTC output describes another chain.
    SubstanceKitOutput output;
    ProceduralOutputDesc pvrtc = Raw();
    pvrtc.textureFormat = kTexFormatPVRTC_RGBA4;
    EXPECT_FALSE(ProceduralCache::ReadFile(WriteChain(4).c_str(), pvrtc, output));
}

TEST_F(ProceduralCacheTest, TheFuzzSeedIsAValidRawFile)
{
    SubstanceKitOutput output;
    // The seed is a file in the source tree, so a change to the format that ReadFile takes has to
    // rewrite it too.
    const std::string seed = std::string(ORVEL_TESTS_SOURCE_DIR) + "/Fuzz/Seeds/procedural-cache-rgba32";
    ASSERT_TRUE(ProceduralCache::ReadFile(seed.c_str(), Raw(), output));
    EXPECT_EQ(output.data[1], 7);
    ProceduralGenerationSystem::OnFree(output.data);
}

TEST_F(ProceduralCacheTest, InfoFilesKeepSafeNamesOnly)
{
    Cache& cache = m_Cache->Current();
    const String folder = cache.GetFolderPath("1234", true);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(DirectoryExists(folder.c_str()));
    for (const char* unsafe : {"..", ".", "a/b"})
        EXPECT_TRUE(cache.GetFolderPath(unsafe, true).empty()) << unsafe;
    // A recent time: the cache's index thread deletes an entry whose time has expired, this one too.
    const int64_t recent = GetCacheTime() - 77;
    EXPECT_GT(WriteCacheInfoFile(folder.c_str(), {"100.cache", "200.cache"}, recent), 0);
    int64_t time = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(ReadCacheInfoFile(folder.c_str(), &time, &names));
    EXPECT_EQ(time, recent);
    EXPECT_EQ(names, (std::vector<std::string>{"100.cache", "200.cache"}));
    // Names that leave the folder are refused on writing, with 0 as the result, and again on
    // reading below.
    EXPECT_EQ(WriteCacheInfoFile(folder.c_str(), {"../escape"}, 1), 0);
    // In turn: nothing at all, a first line that is no number, a name that leaves the folder, and
    // a count of 2 with one name after it.
    for (const char* text : {"", "x\n5\n1\n100.cache\n", "-1\n5\n1\n../x\n", "-1\n5\n2\n100.cache\n"})
    {
        ASSERT_TRUE(WriteTextFile(std::string(folder.c_str()) + "/__info", text));
        EXPECT_FALSE(ReadCacheInfoFile(folder.c_str(), &time, &names)) << text;
    }
}

TEST_F(ProceduralCacheTest, MakingRoomEvictsTheOldestUnlockedEntries)
{
    ASSERT_TRUE(m_Cache->WaitForIndex());
    Cache& cache = m_Cache->Current();
    cache.SetMaximumBytes(300);
    std::vector<std::string> folders;
    // The numbers are ages taken off the current time, so a, at 30, has the earliest time and b,
    // at 10, the latest.
    for (const auto& [name, time] : {std::pair{"a", 30}, std::pair{"b", 10}, std::pair{"c", 20}})
    {
        folders.push_back(cache.GetFolderPath(name, true).c_str());
        ASSERT_GT(WriteCacheInfoFile(folders.back().c_str(), {"1.cache"}, GetCacheTime() - time), 0);
        cache.AddEntry(folders.back().c_str(), 100);
    }
    // b is oldest but one of its files is held locked: c goes, then a.
    File held;
    ASSERT_TRUE(held.Open((folders[1] + "/1.cache").c_str(), kFileWrite, 0));
    ASSERT_TRUE(held.Lock(2));
    // The three entries fill all 300 bytes. Room for 150 means at most 150 in use: one removal
    // leaves 200, two leave 100. Room for 250 would allow 50, but the locked entry of 100 stays,
    // so the second call fails.
    EXPECT_TRUE(cache.FreeSpace(150));
    EXPECT_TRUE(DirectoryExists(folders[1].c_str()));
    EXPECT_FALSE(DirectoryExists(folders[2].c_str()));
    EXPECT_FALSE(DirectoryExists(folders[0].c_str()));
    EXPECT_FALSE(cache.FreeSpace(250));
    held.Lock(kFileUnlock);
    held.Close();
}
} // namespace
