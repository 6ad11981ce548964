#include "Tests/Runtime/Audio/Pcm16Wav.h"
#include "Tests/Tools/OrvelBuild/BuildToolFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using buildtest::ReadAll;
using buildtest::ToolFolder;

constexpr int32_t kBoxCollider2DClassID = 61;

// Makes the level's one object of the class unreadable as a single damaged byte does: its path ID in the
// object table gains bit 49, so its game object's component list names an object the file lacks and the
// slot stays null. False when the object or its table entry is not found once.
bool LoseObject(const ToolFolder& folder, const std::string& level, int32_t classID)
{
    std::string err;
    const std::string listing = folder.path + "/inspect.txt";
    if (folder.Run("'" + std::string(ORVEL_DATA_TOOL) + "' inspect '" + level + "' >'" + listing + "'",
                   err) != 0)
        return false;
    std::istringstream lines(ReadAll(listing));
    int64_t dataOffset = -1, pathID = -1, offset = 0, size = 0;
    for (std::string line; std::getline(lines, line);)
    {
        if (const size_t at = line.find("object data at offset "); at != std::string::npos)
            dataOffset = std::stoll(line.substr(at + 22));
        std::istringstream row(line);
        int64_t id = 0, objectClass = 0, type = 0, start = 0, bytes = 0;
        if (row >> id >> objectClass >> type >> start >> bytes && objectClass == classID)
            pathID = id, offset = start, size = bytes;
    }
    if (dataOffset < 0 || pathID < 0)
        return false;
    std::string file = ReadAll(level);
    char entry[16];
    const uint32_t start = uint32_t(offset - dataOffset), length = uint32_t(size);
    std::memcpy(entry, &pathID, 8);
    std::memcpy(entry + 8, &start, 4);
    std::memcpy(entry + 12, &length, 4);
    const size_t at = file.find(std::string(entry, 16));
    if (at == std::string::npos || file.find(std::string(entry, 16), at + 1) != std::string::npos)
        return false;
    file[at + 6] = char(file[at + 6] ^ 2);
    folder.Write(level.substr(folder.path.size() + 1), file);
    return true;
}

// A game object whose component list names a component that failed to read keeps a null slot; the walks
// over its components (a 2D body gathering its colliders, an audio source and the listener looking for a
// rigid body) pass it by, and the level plays.
TEST(LostComponentLevel, AComponentThatFailsToReadLeavesItsGameObjectPlaying)
{
    const std::string source =
        "{ type = \"AudioSource\", fields = { m_audioClip = \"Beep\", panLevelCustomCurve = { m_Curve = "
        "[{ time = 0.0, value = 1.0, inSlope = 0.0, outSlope = 0.0 }] } } }";
    const struct
    {
        const char* name;
        std::string components;
    } levels[] = {
        {"all", "{ type = \"Rigidbody2D\" }, { type = \"BoxCollider2D\" }, " + source +
                    ", { type = \"AudioListener\" }"},
        {"body", "{ type = \"BoxCollider2D\" }, { type = \"Rigidbody2D\" }"},
        {"source", "{ type = \"BoxCollider2D\" }, " + source},
        {"listener", "{ type = \"BoxCollider2D\" }, { type = \"AudioListener\" }"},
    };
    ToolFolder folder("lost-component");
    const std::vector<uint8_t> wav = Pcm16MonoWav(4410, 8000);
    folder.Write("beep.wav", std::string(wav.begin(), wav.end()));
    for (const auto& level : levels)
    {
        SCOPED_TRACE(level.name);
        std::string err;
        ASSERT_EQ(folder.Build("[[audioClips]]\nname = \"Beep\"\nsource = \"beep.wav\"\n"
                               "[[scenes]]\npath = \"Assets/A.scene\"\n[[scenes.objects]]\nname = \"Crate\"\n"
                               "components = [" +
                                   level.components + "]\n",
                               "Out", err),
                  0)
            << err;
        ASSERT_TRUE(LoseObject(folder, folder.path + "/Out/Data/level0", kBoxCollider2DClassID));
        const std::string summary = folder.path + "/summary.txt";
        EXPECT_EQ(folder.Run("'" + std::string(ORVEL_PLAYER_TOOL) + "' '" + folder.path +
                                 "/Out' --headless --frames 5 >'" + summary + "'",
                             err),
                  0)
            << err;
        EXPECT_NE(ReadAll(summary).find("frames: 5\n"), std::string::npos) << ReadAll(summary);
    }
}
} // namespace
