/*
 * Checks that the files the fixture wrote for a system and a probe set lie where its path lookup
 * expects them, and that a failed write returns false with a message naming the system or the
 * path.
 */
#include "Tools/OrvelBuild/GIDataWriter.h"

#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Tests/Runtime/GI/Enlighten/GIDataTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using gitest::MakeHash;

class GIDataWriterTest : public gitest::GIDataFolderTest
{
};

TEST_F(GIDataWriterTest, FilesGoUnderTheNamesTheReadersLookUp)
{
    for (const char* extension : {"iws.neo", "vis", "caw", "rsc.neo", "rgb", "ecm"})
        EXPECT_TRUE(std::filesystem::is_regular_file(FilePath(m_System, extension))) << extension;
    for (const char* extension : {"rpc.neo", "pos"})
        EXPECT_TRUE(std::filesystem::is_regular_file(FilePath(m_ProbeSet, extension))) << extension;
    // A visibility file is its length, then its bytes.
    const std::vector<uint8_t> vis = ReadBytes(m_System, "vis");
    ASSERT_GE(vis.size(), 4u);
    uint32_t length = 0;
    // The size check above has to come first, because this copy reads four bytes whatever the file
    // holds.
    std::memcpy(&length, vis.data(), 4);
    EXPECT_EQ(length + 4u, vis.size());
}

TEST_F(GIDataWriterTest, FailuresNameTheFileOrTheSystem)
{
    std::string error;
    lkit::PrecomputedSystem empty;
    EXPECT_FALSE(WriteGISystemFiles(m_Folder.Path(), m_System, empty, error));
    EXPECT_EQ(error,
              "GI system " + std::string(Hash128ToString(m_System).c_str()) + " has no precomputed records");

    // A file where the hash's folder would go.
    const Hash128 blocked = MakeHash(0x5e, 0x33);
    // The temporary stream closes at the end of this statement, so the blocking file exists before
    // the writer runs.
    std::ofstream(m_Folder / "5e").put('x');
    lkit::RadProbeSetCore core;
    lkit::PrecomputedProbeSet probeSet;
    // The probe set merely points at the core, so the core must outlive the call.
    probeSet.m_Core = &core;
    EXPECT_FALSE(WriteGIProbeSetFiles(m_Folder.Path(), blocked, probeSet, {}, error));
    EXPECT_NE(error.find("cannot create '" + (m_Folder / "5e") + "'"), std::string::npos) << error;
}
} // namespace
