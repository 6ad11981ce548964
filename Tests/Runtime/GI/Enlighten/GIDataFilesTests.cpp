/*
 * Exercises the path from a hash to a file name, from there to a file in a folder or a mounted
 * bundle, and on to a loaded record. The name and platform test needs no files; the others start
 * from the set that GIDataFolderTest writes in SetUp and then read, remove or overwrite parts of
 * it. A loader reports through its return value, the pointer it is given and the error log, so the
 * tests check these together. A loaded record belongs to the caller, who hands it back through the
 * release function of its own kind.
 */
#include "Runtime/GI/Enlighten/GIDataFiles.h"

#include "Platform/LightingKitLinux/RGBXTexture.h"
#include "Platform/LightingKitLinux/Records.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/TexelGroupMap.h"
#include "Tests/Platform/LightingKitLinux/CountingKitAllocator.h"
#include "Tests/Runtime/GI/Enlighten/GIDataTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using gitest::MakeHash;

TEST(GIDataFileNameTest, NamesAreTheHashUnderItsFirstTwoDigitsWithTheKindsExtension)
{
    // First byte 0a and fifteen bytes of b1 give 32 digits. The first two name the folder and are
    // repeated at the start of the file name. An empty extension also drops the dot.
    const Hash128 hash = MakeHash(0x0a, 0xb1);
    const std::string digits = "0ab1b1b1b1b1b1b1b1b1b1b1b1b1b1b1";
    EXPECT_EQ(std::string(GetGIDataFileName(hash, "iws.neo").c_str()), "0a/" + digits + ".iws.neo");
    EXPECT_EQ(std::string(GetGIDataFileName(hash, "").c_str()), "0a/" + digits);
    // Both -1 and 5 map to neo, so a loader asked for variant -1 opens the .neo files the builder
    // wrote. Numbers without a platform of their own answer nil, whether they lie inside the range
    // (2, 4) or outside it (-2, 6).
    const std::pair<int32_t, const char*> variants[] = {{-1, "neo"}, {0, "ref"}, {1, "sse"},
                                                        {2, "nil"},  {3, "ps3"}, {4, "nil"},
                                                        {5, "neo"},  {6, "nil"}, {-2, "nil"}};
    for (const auto& [variant, name] : variants)
        EXPECT_STREQ(GetGIPlatformName(variant), name) << variant;
}

class GIDataFilesTest : public gitest::GIDataFolderTest
{
};

// Loads the eight files of one build side by side, six under the system's hash and two under the
// probe set's, then checks a few fields against the scene made by FloorScene.
TEST_F(GIDataFilesTest, EveryReaderLoadsWhatTheBuildersWritersWrote)
{
    const std::string folder = m_Folder.Path();
    lkit::InputWorkspace* iws = nullptr;
    void* vis = nullptr;
    lkit::ClusterAlbedoWorkspaceMaterialData* caw = nullptr;
    lkit::RadSystemCore* rsc = nullptr;
    lkit::GeoRGBXTexture* rgb = nullptr;
    TexelGroupMap* ecm = nullptr;
    lkit::RadProbeSetCore* rpc = nullptr;
    ProbeSetPositions* pos = nullptr;
    // The loads are asserted because the checks further down dereference the pointers.
    ASSERT_TRUE(LoadInputWorkspaceFile(iws, folder, m_System, -1));
    ASSERT_TRUE(LoadVisibilityDataFile(vis, folder, m_System));
    ASSERT_TRUE(LoadMaterialDataFile(caw, folder, m_System));
    ASSERT_TRUE(LoadSystemCoreFile(rsc, folder, m_System, -1));
    ASSERT_TRUE(LoadRGBXTextureFile(rgb, folder, m_System));
    ASSERT_TRUE(LoadTexelGroupMapFile(ecm, folder, m_System));
    ASSERT_TRUE(LoadProbeSetCoreFile(rpc, folder, m_ProbeSet, -1));
    ASSERT_TRUE(LoadProbePositionsFile(pos, folder, m_ProbeSet));
    EXPECT_TRUE(Errors().empty());

    // The GUID inside the record must match the hash that named the file, so a file stored under
    // the wrong name would show up here.
    EXPECT_EQ(std::memcmp(&iws->m_SystemGuid, m_System.bytes, 16), 0);
    EXPECT_EQ(lkit::GetRecordVariant(iws), int32_t(lkit::kVariantNeo));
    EXPECT_EQ(rsc->m_OutputWidth, 8);
    EXPECT_EQ(lkit::GetRecordVariant(rsc), int32_t(lkit::kVariantNeo));
    // The engine reads only the core's run-time blocks.
    EXPECT_NE(rsc->m_Blocks[0].m_DataStart, nullptr);
    EXPECT_EQ(rsc->m_Blocks[1].m_DataStart, nullptr);
    EXPECT_EQ(rsc->m_Blocks[3].m_DataStart, nullptr);
    EXPECT_EQ(rgb->GetWidth(), 8);
    // The texel group map has half the system's output sides: 8 x 8 gives 4 x 4. Its data has to
    // start on a 16-byte boundary.
    EXPECT_EQ(ecm->width, 4);
    EXPECT_EQ(ecm->height, 4);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ecm->data) % 16, 0u);
    EXPECT_EQ(std::memcmp(&rpc->m_ProbeSetGuid, m_ProbeSet.bytes, 16), 0);
    EXPECT_EQ(rpc->m_ProbeCount, 2);
    ASSERT_EQ(pos->positions.size(), 2u);
    // An exact float comparison is fine as long as the value is stored unchanged; a conversion on
    // the way to the file or back would show here.
    EXPECT_EQ(pos->positions[1].z, 0.7f);

    lkit::FreeInputWorkspace(iws);
    lkit::AlignedFree(vis, kGIVisibilityDataWhat);
    lkit::FreeMaterialData(caw);
    lkit::FreeSystemCore(rsc);
    rgb->Release();
    TexelGroupMap::Destroy(ecm);
    lkit::FreeProbeSetCore(rpc);
    ProbeSetPositions::Destroy(pos);
}

TEST_F(GIDataFilesTest, AMissingFileLogsItsRelativeNameOnceAndLeavesTheSlotNull)
{
    RemoveFile(m_System, "caw");
    lkit::ClusterAlbedoWorkspaceMaterialData* caw = nullptr;
    EXPECT_FALSE(LoadMaterialDataFile(caw, m_Folder.Path(), m_System));
    EXPECT_EQ(caw, nullptr);
    // Comparing the whole list rules out a second message as well as a wrong text. The folder is
    // not part of the name in the message.
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Failed opening GI file: '" +
                                       std::string(GetGIDataFileName(m_System, "caw").c_str()) + "'.\n"});
}

TEST_F(GIDataFilesTest, ABundleFolderIsRetriedInItsLightmapsFolderTwoLevelsUp)
{
    // The bundle is an in-memory file system mounted under archive:/. Its one file sits in
    // archive:/Lightmaps, so a load from archive:/A/B misses at first, goes up two levels to
    // archive:/ and finds the file under Lightmaps.
    MemoryFileSystem bundle("archive:/");
    GetFileSystem()->Mount(&bundle);
    const std::vector<uint8_t> bytes = ReadBytes(m_System, "vis");
    const String name = GetGIDataFileName(m_System, "vis");
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(),
                                 ("archive:/Lightmaps/" + std::string(name.c_str())).c_str()));
    // One folder is claimed by a mounted handler and the other is not; the loads below expect a
    // second try for the first one alone.
    EXPECT_TRUE(IsPathClaimedByMountedHandler("archive:/A/B"));
    EXPECT_FALSE(IsPathClaimedByMountedHandler(m_Folder.Path().c_str()));
    // A path inside a bundle is joined with a slash and otherwise left as it is. The retry under
    // Lightmaps does not show in this result.
    EXPECT_EQ(std::string(ResolveGIDataPath("archive:/A/B", "0a/x.vis").c_str()), "archive:/A/B/0a/x.vis");
    // A local folder is joined with one "/" and made absolute.
    EXPECT_EQ(std::string(ResolveGIDataPath("Levels/GI/", "0a/x.vis").c_str()),
              std::string(ToAbsolutePath("Levels/GI/0a/x.vis").c_str()));

    void* vis = nullptr;
    EXPECT_TRUE(LoadVisibilityDataFile(vis, "archive:/A/B", m_System));
    EXPECT_TRUE(Errors().empty());
    lkit::AlignedFree(vis, kGIVisibilityDataWhat);

    // Missing in both: one message. A folder outside bundles gets no second try.
    lkit::InputWorkspace* iws = nullptr;
    // The bundle holds a vis file and no iws file, so both places miss. Errors() adds up over the
    // test, hence 1 here and 2 after the next load.
    EXPECT_FALSE(LoadInputWorkspaceFile(iws, "archive:/A/B", m_System, -1));
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_FALSE(LoadVisibilityDataFile(vis, m_Folder.Path() + "/A/B", m_System));
    EXPECT_EQ(Errors().size(), 2u);
    GetFileSystem()->Unmount(&bundle);
}

TEST_F(GIDataFilesTest, EmptyTexelGroupsAndProbePositionsLoadWithNoData)
{
    // One side of zero or less makes a map empty. For -1 x -1 the product is 1, so a check of the
    // product alone would take it for one texel; the sides have to be looked at one by one.
    const std::pair<int32_t, int32_t> emptySides[] = {{0, 4}, {4, 0}, {-3, 4}, {-1, -1}};
    for (const auto& [width, height] : emptySides)
    {
        // The file is just the two sides, 4 bytes each, with no texels after them.
        std::vector<uint8_t> bytes(8);
        std::memcpy(bytes.data(), &width, 4);
        std::memcpy(bytes.data() + 4, &height, 4);
        WriteBytes(m_System, "ecm", bytes);
        TexelGroupMap* ecm = nullptr;
        ASSERT_TRUE(LoadTexelGroupMapFile(ecm, m_Folder.Path(), m_System)) << width << " x " << height;
        EXPECT_EQ(ecm->data, nullptr);
        TexelGroupMap::Destroy(ecm);
    }
    // Four zero bytes are a count of 0 with no positions behind it.
    WriteBytes(m_ProbeSet, "pos", std::vector<uint8_t>(4, 0));
    ProbeSetPositions* pos = nullptr;
    ASSERT_TRUE(LoadProbePositionsFile(pos, m_Folder.Path(), m_ProbeSet));
    EXPECT_TRUE(pos->positions.empty());
    ProbeSetPositions::Destroy(pos);
    EXPECT_TRUE(Errors().empty());
}

// Each damaged file is refused with one "Failed reading from" naming it, the
// slot null and nothing of the kit's left allocated.
TEST_F(GIDataFilesTest, DamagedFilesAreRefusedBeforeAllocatingWhatTheyClaim)
{
    // One kind of damage: the file it is done to, the place where m_Value overwrites its bytes,
    // and the loader that must refuse the result.
    struct Case
    {
        const char* m_Name;
        bool m_ProbeSet;
        const char* m_Extension;
        size_t m_At; // where the damage goes; past the end cuts the file there instead
        uint32_t m_Value;
        std::function<bool(const std::string&, const Hash128&)> m_Load;
    };
    // The loaders differ in record type and release call, so a lambda per kind puts both behind
    // one signature. It answers true if the load succeeded or left a pointer in the slot, so a
    // single false stands for refused and null together. On the expected path the release call is
    // given null.
    auto iws = [](const std::string& f, const Hash128& h)
    {
        lkit::InputWorkspace* r = nullptr;
        const bool ok = LoadInputWorkspaceFile(r, f, h, -1);
        lkit::FreeInputWorkspace(r);
        return ok || r;
    };
    auto vis = [](const std::string& f, const Hash128& h)
    {
        void* r = nullptr;
        const bool ok = LoadVisibilityDataFile(r, f, h);
        lkit::AlignedFree(r, kGIVisibilityDataWhat);
        return ok || r;
    };
    auto caw = [](const std::string& f, const Hash128& h)
    {
        lkit::ClusterAlbedoWorkspaceMaterialData* r = nullptr;
        const bool ok = LoadMaterialDataFile(r, f, h);
        lkit::FreeMaterialData(r);
        return ok || r;
    };
    auto rsc = [](const std::string& f, const Hash128& h)
    {
        lkit::RadSystemCore* r = nullptr;
        const bool ok = LoadSystemCoreFile(r, f, h, -1);
        lkit::FreeSystemCore(r);
        return ok || r;
    };
    // Release is a member call, so unlike the free functions above it needs the null check first.
    auto rgb = [](const std::string& f, const Hash128& h)
    {
        lkit::GeoRGBXTexture* r = nullptr;
        const bool ok = LoadRGBXTextureFile(r, f, h);
        if (r)
            r->Release();
        return ok || r;
    };
    auto ecm = [](const std::string& f, const Hash128& h)
    {
        TexelGroupMap* r = nullptr;
        const bool ok = LoadTexelGroupMapFile(r, f, h);
        TexelGroupMap::Destroy(r);
        return ok || r;
    };
    auto rpc = [](const std::string& f, const Hash128& h)
    {
        lkit::RadProbeSetCore* r = nullptr;
        const bool ok = LoadProbeSetCoreFile(r, f, h, -1);
        lkit::FreeProbeSetCore(r);
        return ok || r;
    };
    auto pos = [](const std::string& f, const Hash128& h)
    {
        ProbeSetPositions* r = nullptr;
        const bool ok = LoadProbePositionsFile(r, f, h);
        ProbeSetPositions::Destroy(r);
        return ok || r;
    };
    // The largest size_t cannot be an offset into a file, so it marks the cases where m_Value is
    // the length to keep.
    constexpr size_t kCut = ~size_t(0);
    // The tag is at byte 0 and the version at byte 4, so the version cases write at 4. The block
    // cases write at 8 + 16 + 4 = 28 for iws and 8 + 128 + 4 = 140 for rpc. The size and count
    // cases claim far more than the file holds: a loader that allocated before checking the vis
    // length 0xFFFFFFF0 would ask for nearly 4 GiB.
    const Case cases[] = {
        {"iws version + 1", false, "iws.neo", 4, lkit::kInputWorkspaceVersion + 1, iws},
        {"caw version + 1", false, "caw", 4, lkit::kMaterialDataVersion + 1, caw},
        {"rsc version + 1", false, "rsc.neo", 4, lkit::kSystemCoreVersion + 1, rsc},
        {"rpc version + 1", true, "rpc.neo", 4, lkit::kProbeSetCoreVersion + 1, rpc},
        {"rsc wrong tag", false, "rsc.neo", 0, 0xAD105175u, rsc},
        {"iws first block past the end", false, "iws.neo", 8 + 16 + 4, 0x7FFFFFF0u, iws},
        {"rpc first block past the end", true, "rpc.neo", 8 + 128 + 4, 0x7FFFFFF0u, rpc},
        {"vis length past the end", false, "vis", 0, 0xFFFFFFF0u, vis},
        {"ecm sides overflowing i32", false, "ecm", 0, 0x10000u, ecm},
        {"ecm width past the end", false, "ecm", 0, 0x7FFFFFFFu, ecm},
        {"pos count past the end", true, "pos", 0, 0xFFFFFFFFu, pos},
        {"rgb sides past the end", false, "rgb", 32, 0x7FFFFFFFu, rgb},
        {"rsc truncated", false, "rsc.neo", kCut, 60, rsc},
        {"caw truncated", false, "caw", kCut, 30, caw},
        {"rgb truncated", false, "rgb", kCut, 40, rgb},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        const Hash128& hash = c.m_ProbeSet ? m_ProbeSet : m_System;
        // The intact bytes are kept so that the file can be put back at the end of the round;
        // cases with the same extension damage the same file.
        const std::vector<uint8_t> good = ReadBytes(hash, c.m_Extension);
        std::vector<uint8_t> bad = good;
        if (c.m_At == kCut)
            bad.resize(c.m_Value);
        else
            std::memcpy(bad.data() + c.m_At, &c.m_Value, 4);
        // A width of 65536 with the real height of 4 would give 262144 and not overflow, so this
        // case overwrites the height at byte 4 as well.
        if (std::string(c.m_Extension) == "ecm" && c.m_Value == 0x10000u)
            std::memcpy(bad.data() + 4, &c.m_Value, 4); // 65536 x 65536 wraps an i32 product to 0
        WriteBytes(hash, c.m_Extension, bad);
        // Without this, messages of earlier cases would still be in Errors() and the exact
        // comparison would fail from the second case on.
        m_Log.entries.clear();
        // A new counter for this case alone. A Live() of 0 after the load means that whatever was
        // built before the refusal has been released again.
        lkit::test::CountingKitAllocator memory;
        EXPECT_FALSE(c.m_Load(m_Folder.Path(), hash));
        EXPECT_EQ(memory.Live(), 0);
        EXPECT_EQ(Errors(), std::vector<std::string>{
                                "Failed reading from: '" +
                                std::string(GetGIDataFileName(hash, c.m_Extension).c_str()) + "'.\n"});
        WriteBytes(hash, c.m_Extension, good);
    }
}
} // namespace
