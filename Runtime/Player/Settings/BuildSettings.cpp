/*
 * Derives lookup data from the loaded build settings and answers queries on it. A read pass fills
 * the stored fields and sorts the two hash maps; AfterLoad then builds the level file names and
 * the content version number. The queries change nothing and report a miss with -1, an empty
 * string or a zero hash.
 */
#include "Runtime/Player/Settings/BuildSettings.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Utilities/VersionString.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
// Byte 7 is shifted in first and byte 0 last, so byte 0 ends lowest whatever the host's byte
// order: 01 02 followed by six zeros gives 0x0201, or 513.
uint64_t LittleEndianWord(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

bool EqualsIgnoringASCIICase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        x = (x >= 'A' && x <= 'Z') ? char(x - 'A' + 'a') : x;
        y = (y >= 'A' && y <= 'Z') ? char(y - 'A' + 'a') : y;
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

bool StoredHash128Less::operator()(const StoredHash128& a, const StoredHash128& b) const
{
    const uint64_t a0 = LittleEndianWord(a.hash.bytes), b0 = LittleEndianWord(b.hash.bytes);
    if (a0 != b0)
        return a0 < b0;
    return LittleEndianWord(a.hash.bytes + 8) < LittleEndianWord(b.hash.bytes + 8);
}

BuildSettings::BuildSettings(int32_t label, CreationMode mode) : GlobalGameManager(label, mode)
{
}

void BuildSettings::AfterLoad(int32_t)
{
    // Level names are made from the scene count alone, so this has to run after the scene list is
    // read. The longest name, "level" and twenty digits, fits the 32 byte buffer.
    m_LevelFileNames.resize(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "level%zu", i);
        m_LevelFileNames[i] = name;
    }
    m_ContentVersionNumber = VersionStringToNumber(m_Version.c_str());
}

void BuildSettings::SortMaps()
{
    runtimeClassHashes.Sort();
    scriptHashes.Sort();
}

// For "Assets/Levels/Town.scene" both "town" and "levels/town" match, but the full path does not.
// When scenes share a file name the lowest index wins. The name must not be null.
int32_t BuildSettings::GetSceneIndex(const char* name) const
{
    const std::string_view wanted(name);
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        std::string_view path = scenes[i].view();
        const size_t lastSlash = path.rfind('/');
        const size_t dot = path.rfind('.');
        // A dot before the last slash belongs to a folder name, so "v1.2/Town" is left whole.
        if (dot != std::string_view::npos && (lastSlash == std::string_view::npos || dot > lastSlash))
            path = path.substr(0, dot);
        const size_t firstSlash = path.find('/');
        const std::string_view stripped =
            firstSlash == std::string_view::npos ? std::string_view() : path.substr(firstSlash + 1);
        const size_t fileStart = path.rfind('/');
        const std::string_view file = fileStart == std::string_view::npos ? path : path.substr(fileStart + 1);
        if (EqualsIgnoringASCIICase(wanted, file) || EqualsIgnoringASCIICase(wanted, stripped))
            return static_cast<int32_t>(i);
    }
    return -1;
}

String BuildSettings::GetLevelFileName(int32_t index) const
{
    // The names exist only after AfterLoad; until then each index gives the empty string, even if
    // scenes is filled.
    if (index < 0 || static_cast<size_t>(index) >= m_LevelFileNames.size())
        return String();
    return m_LevelFileNames[index];
}

String BuildSettings::GetScenePathAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= scenes.size())
        return String();
    return scenes[index];
}

Hash128 BuildSettings::GetRuntimeClassHash(int32_t classID) const
{
    const StoredHash128* found = runtimeClassHashes.Find(classID);
    // A caller cannot tell an absent key from a stored zero hash.
    return found != nullptr ? found->hash : Hash128();
}

Hash128 BuildSettings::GetScriptHash(const Hash128& key) const
{
    // The key is wrapped because the map is searched in StoredHash128Less order, the same order
    // SortMaps relies on.
    const StoredHash128* found = scriptHashes.Find(StoredHash128{key});
    return found != nullptr ? found->hash : Hash128();
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

BuildSettings* GetBuildSettingsIfExists()
{
    return static_cast<BuildSettings*>(GetManagerTable().GetManagerIfExists(kBuildSettingsSlot));
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsIfExists();
}

void RegisterClass_BuildSettings()
{
    // The base class is registered first, and only if no other manager has done so already.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(BuildSettings::kClassID, GlobalGameManager::kClassID, "BuildSettings",
                          sizeof(BuildSettings), &ProduceObject<BuildSettings>, false);
}
