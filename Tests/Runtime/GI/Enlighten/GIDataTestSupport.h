/*
 * Gives tests a folder of real GI data files to load, change or delete. GIDataFolderTest::SetUp
 * builds a scene with FloorScene, precomputes it in memory, writes the result under two fixed
 * hashes and frees it, so a test sees the data through the files alone. The helpers for reading,
 * writing and removing find a file by hash and extension through GetGIDataFileName.
 */
#pragma once

#include "Platform/LightingKitLinux/Precompute.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Files/FileTestSupport.h"
#include "Tools/OrvelBuild/GIDataWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// The precomputed files of one small lit system (a unit floor at 8 x 8
// output texels) and one probe set of two probes above it, written by the
// builder's writers into a fresh folder.
namespace gitest
{
// MakeHash(0x0a, 0x11) gives 0a followed by fifteen bytes of 11. The first byte also picks the
// subfolder of the file.
inline Hash128 MakeHash(uint8_t first, uint8_t fill)
{
    Hash128 hash;
    std::memset(hash.bytes, fill, 16);
    hash.bytes[0] = first;
    return hash;
}

inline lkit::PrecomputeScene FloorScene(const Hash128& system, const Hash128& probeSet)
{
    lkit::PrecomputeInstance floor;
    std::memcpy(&floor.m_InstanceHash, MakeHash(0x77, 7).bytes, 16);
    // A unit square in the plane y = 0 with normals along +y. The index order agrees with them:
    // for 0, 2, 1 the edges (1, 0, 1) and (1, 0, 0) have the cross product (0, 1, 0).
    floor.m_Positions = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};
    floor.m_Normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    floor.m_UVs = {0, 0, 1, 0, 1, 1, 0, 1};
    floor.m_Indices = {0, 2, 1, 0, 3, 2};
    lkit::PrecomputeSystemInput input;
    std::memcpy(&input.m_SystemGuid, system.bytes, 16);
    input.m_OutputWidth = 8;
    input.m_OutputHeight = 8;
    input.m_Instances.push_back(floor);
    lkit::PrecomputeProbeSetInput probes;
    std::memcpy(&probes.m_ProbeSetGuid, probeSet.bytes, 16);
    probes.m_Positions = {lkit::Float4{0.5f, 1, 0.5f, 0}, lkit::Float4{0.2f, 0.5f, 0.7f, 0}};
    lkit::PrecomputeScene scene;
    scene.m_Systems.push_back(input);
    scene.m_ProbeSets.push_back(probes);
    return scene;
}

class GIDataFolderTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        const lkit::PrecomputeScene scene = FloorScene(m_System, m_ProbeSet);
        std::vector<lkit::PrecomputedSystem> systems;
        std::vector<lkit::PrecomputedProbeSet> probeSets;
        std::string error;
        // Asserted because systems[0] and probeSets[0] are read next.
        ASSERT_TRUE(lkit::Precompute(scene, systems, probeSets, error)) << error;
        EXPECT_TRUE(WriteGISystemFiles(m_Folder.Path(), m_System, systems[0], error)) << error;
        EXPECT_TRUE(WriteGIProbeSetFiles(m_Folder.Path(), m_ProbeSet, probeSets[0],
                                         scene.m_ProbeSets[0].m_Positions, error))
            << error;
        lkit::FreePrecomputed(systems, probeSets);
    }

    std::string FilePath(const Hash128& hash, const char* extension) const
    {
        return m_Folder / GetGIDataFileName(hash, extension).c_str();
    }
    std::vector<uint8_t> ReadBytes(const Hash128& hash, const char* extension) const
    {
        // A file that cannot be opened gives an empty vector, with no failure reported here.
        std::ifstream in(FilePath(hash, extension), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteBytes(const Hash128& hash, const char* extension, const std::vector<uint8_t>& bytes) const
    {
        // Truncation matters when damaged bytes are shorter than the original: no old bytes stay
        // behind them.
        std::ofstream out(FilePath(hash, extension), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void RemoveFile(const Hash128& hash, const char* extension) const
    {
        std::remove(FilePath(hash, extension).c_str());
    }
    std::vector<std::string> Errors() const { return m_Log.Messages(kLogTypeError); }

    // The first bytes differ, so the system's files go to subfolder 0a and the probe set's to c3.
    const Hash128 m_System = MakeHash(0x0a, 0x11);
    const Hash128 m_ProbeSet = MakeHash(0xc3, 0x22);
    ScopedLogCapture m_Log;
};
} // namespace gitest
