/*
 * Bakes one tiny scene and turns its results into eight groups of small files, some intact and
 * some damaged at a chosen place. The results become plain byte vectors first, so the baked data
 * can be freed before the writing loop starts. A result's place in the table doubles as the kind
 * byte in front of its files, so the table's order is part of the format. The first failure ends
 * the loop, and files written before it stay in the folder.
 */
#include "Tools/SerializedFileWriter/GIDataSeeds.h"

#include "Platform/LightingKitLinux/Precompute.h"
#include "Tools/OrvelBuild/GIDataWriter.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace
{
// m_LengthAt: where the first length read from the file sits (a record's
// first block length, the RGBX width, else the leading count or size).
struct SeedFile
{
    const char* m_Kind;
    bool m_IsRecord;
    size_t m_LengthAt;
    std::vector<uint8_t> m_Bytes;
};

bool WriteSeed(const std::string& path, uint8_t kind, const std::vector<uint8_t>& bytes, std::string& error)
{
    // The stream is tested only after the close, so a failed open, write or final flush all end in
    // the same error.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.put(char(kind));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out)
        error = "unable to write '" + path + "'";
    return bool(out);
}

// Works on a copy, so the caller's bytes stay whole for the next variant. With fewer than four
// bytes at that place, the copy comes back unchanged.
std::vector<uint8_t> With32(std::vector<uint8_t> bytes, size_t at, uint32_t value)
{
    if (at + 4 <= bytes.size())
        std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
}

// A floor of 4 x 4 output texels and two probes: files of a few kilobytes.
lkit::PrecomputeScene SmallScene()
{
    lkit::PrecomputeInstance floor;
    floor.m_InstanceHash = lkit::GeoGuid{0x77, 0x77};
    floor.m_Positions = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};
    floor.m_Normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    floor.m_UVs = {0, 0, 1, 0, 1, 1, 0, 1};
    // Both triangles wind so that their edges' cross product agrees with the normals: for 0, 2, 1
    // it is (1,0,1) x (1,0,0) = (0,1,0).
    floor.m_Indices = {0, 2, 1, 0, 3, 2};
    lkit::PrecomputeSystemInput system;
    system.m_SystemGuid = lkit::GeoGuid{0x11, 0x11};
    system.m_OutputWidth = 4;
    system.m_OutputHeight = 4;
    system.m_Instances.push_back(floor);
    lkit::PrecomputeProbeSetInput probes;
    probes.m_ProbeSetGuid = lkit::GeoGuid{0x22, 0x22};
    probes.m_Positions = {lkit::Float4{0.5f, 1, 0.5f, 0}, lkit::Float4{0.2f, 0.5f, 0.7f, 0}};
    lkit::PrecomputeScene scene;
    scene.m_Systems.push_back(system);
    scene.m_ProbeSets.push_back(probes);
    return scene;
}
} // namespace

bool WriteGIDataSeeds(const std::string& folder, std::string& error)
{
    const lkit::PrecomputeScene scene = SmallScene();
    std::vector<lkit::PrecomputedSystem> systems;
    std::vector<lkit::PrecomputedProbeSet> probeSets;
    if (!lkit::Precompute(scene, systems, probeSets, error))
        return false;
    const lkit::PrecomputedSystem& system = systems[0];
    const SeedFile files[] = {
        {"iws", true, 28, GIInputWorkspaceBytes(*system.m_InputWorkspace)},
        {"vis", false, 0, GIVisibilityBytes(system.m_Visibility)},
        {"caw", true, 28, GIMaterialDataBytes(*system.m_MaterialData)},
        {"rsc", true, 60, GISystemCoreBytes(*system.m_Core)},
        {"rgb", false, 32, GIRGBXTextureBytes(system.m_Directionality)},
        {"ecm", false, 0,
         GITexelGroupBytes(system.m_TexelGroupWidth, system.m_TexelGroupHeight, system.m_TexelGroups)},
        {"rpc", true, 140, GIProbeSetCoreBytes(*probeSets[0].m_Core)},
        {"pos", false, 0, GIProbePositionBytes(scene.m_ProbeSets[0].m_Positions)},
    };
    // From here on only the byte vectors in files may be used: system refers into the data being
    // freed.
    lkit::FreePrecomputed(systems, probeSets);
    bool ok = true;
    for (uint8_t kind = 0; kind < 8 && ok; ++kind)
    {
        const SeedFile& file = files[kind];
        const std::string base = folder + "/gidata-" + file.m_Kind;
        const std::vector<uint8_t>& bytes = file.m_Bytes;
        // The cut rounds down, so 101 bytes leave 50. The length 0x7FFFFFF0 stays positive when
        // read as a signed number.
        ok = WriteSeed(base + "-whole", kind, bytes, error) &&
             WriteSeed(base + "-truncated", kind,
                       std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2), error) &&
             WriteSeed(base + "-past-end", kind, With32(bytes, file.m_LengthAt, 0x7FFFFFF0u), error);
        if (ok && file.m_IsRecord)
        {
            // The version is taken from the record's own bytes 4 to 7, so the seed stays one ahead
            // when the builder's version changes.
            uint32_t version = 0;
            std::memcpy(&version, bytes.data() + 4, 4);
            ok = WriteSeed(base + "-wrong-tag", kind, With32(bytes, 0, 0xAD105175u), error) &&
                 WriteSeed(base + "-next-version", kind, With32(bytes, 4, version + 1), error);
        }
    }
    return ok;
}
