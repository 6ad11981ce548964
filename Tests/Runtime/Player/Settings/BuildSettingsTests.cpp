/*
 * Checks what the build settings answer once loaded: scene indices, level file names, the content
 * version and the hashes kept in two maps. Tests fill an object by hand and then call AfterLoad or
 * send it through a write and a read, so the lookups run on loaded data. The last two tests deal
 * with the stored form itself, one with a field missing and one comparing the type tree with the
 * bytes.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Runtime/Core/Utilities/VersionString.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
// Fills the hash from the front and leaves the remaining bytes at their default. The index is not
// checked, so the list must not be longer than the hash.
StoredHash128 HashOf(std::initializer_list<uint8_t> bytes)
{
    StoredHash128 hash;
    size_t i = 0;
    for (uint8_t byte : bytes)
        hash.hash.bytes[i++] = byte;
    return hash;
}

// The stored form without the graphics interfaces, as older data has it.
struct StoredWithoutGraphicsAPIs
{
    dynamic_array<String> scenes{kMemTempAlloc};
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(scenes, "scenes");
    }
};

class BuildSettingsTest : public SettingsTest
{
protected:
    BuildSettings* WithScenes(std::initializer_list<const char*> paths)
    {
        auto* settings = Produce<BuildSettings>();
        for (const char* path : paths)
            settings->scenes.push_back(String(path));
        // Runs after the scenes are in place, as it would in a real load, so that it sees the
        // complete list.
        settings->AfterLoad(0);
        return settings;
    }
};

TEST_F(BuildSettingsTest, ScenesFoundByFileNameOrPathAfterTheFirstFolder)
{
    const BuildSettings* settings =
        WithScenes({"Assets/Scenes/Main.scene", "Assets/Intro.scene", "Menu.scene"});
    // A scene answers to its file name, or to its path after the first folder, in both cases
    // without the extension. "Assets/Scenes/Main.scene" is thus found as "Main" or "Scenes/Main"
    // but not by its full path. Names must match whole, so "Mai" and "Menus" find nothing, and the
    // empty name gives 2 for this list but -1 for an empty one.
    const struct
    {
        const char* name;
        int32_t index;
    } cases[] = {{"main", 0},        {"MAIN", 0},  {"Scenes/Main", 0}, {"scenes/main", 0},
                 {"Intro", 1},       {"intro", 1}, {"Menu", 2},        {"Assets/Scenes/Main", -1},
                 {"Main.scene", -1}, {"", 2},      {"Mai", -1},        {"Menus", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(settings->GetSceneIndex(c.name), c.index) << '"' << c.name << '"';
    EXPECT_EQ(WithScenes({})->GetSceneIndex(""), -1);
    // Only ASCII letters fold: the two cases of an accented letter differ.
    EXPECT_EQ(WithScenes({"Assets/\xC3\x89t\xC3\xA9.scene"})->GetSceneIndex("\xC3\xA9t\xC3\xA9"), -1);
    // Here the accented letters are byte for byte those of the stored path and only the T has to
    // fold, so the scene is found.
    EXPECT_EQ(WithScenes({"Assets/\xC3\x89t\xC3\xA9.scene"})->GetSceneIndex("\xC3\x89T\xC3\xA9"), 0);
}

TEST_F(BuildSettingsTest, LevelFileNamesAndTheContentVersion)
{
    BuildSettings* three = WithScenes({"a.scene", "b.scene", "c.scene"});
    EXPECT_STREQ(three->GetLevelFileName(0).c_str(), "level0");
    EXPECT_STREQ(three->GetLevelFileName(2).c_str(), "level2");
    // An index equal to the scene count or below zero gives an empty string, not an error.
    EXPECT_STREQ(three->GetLevelFileName(3).c_str(), "");
    EXPECT_STREQ(three->GetLevelFileName(-1).c_str(), "");
    // These scene paths have no extension or folder, which shows that the level name is built from
    // the index alone.
    EXPECT_STREQ(WithScenes({"a", "b", "c", "d"})->GetLevelFileName(3).c_str(), "level3");
    // The scene paths as built, by the same indices.
    EXPECT_STREQ(three->GetScenePathAt(1).c_str(), "b.scene");
    EXPECT_STREQ(three->GetScenePathAt(3).c_str(), "");
    EXPECT_STREQ(three->GetScenePathAt(-1).c_str(), "");
    three->m_Version = "2.6.1f3";
    // The version text was changed after the first AfterLoad, so it has to run again before the
    // number is compared.
    three->AfterLoad(0);
    EXPECT_EQ(three->GetContentVersionNumber(), VersionStringToNumber("2.6.1f3"));
}

TEST_F(BuildSettingsTest, StoredMapsInAnyOrderAreSortedForTheLookups)
{
    // Each hash starts with the low byte of its class ID, for example 44 for 300 and 251 for -5.
    // All five differ, so a lookup that lands on the wrong entry shows up.
    auto* settings = Produce<BuildSettings>();
    // Written in descending order: a search over the stored order would miss most of these.
    for (int32_t classID : {300, 114, 4, 1, -5})
        settings->runtimeClassHashes.emplace(classID, HashOf({uint8_t(classID & 0xFF), 0xAB}));
    const StoredHash128 keys[] = {HashOf({0, 0, 0, 0, 0, 0, 0, 0, 9}), HashOf({2}),
                                  HashOf({1, 0, 0, 0, 0, 0, 0, 0, 7}), HashOf({0, 0, 0, 0, 0, 0, 0, 1})};
    for (size_t i = 0; i < 4; ++i)
        settings->scriptHashes.emplace(keys[i], HashOf({uint8_t(0x10 + i)}));
    BuildSettings* copy = RoundTrip(*settings);
    for (int32_t classID : {300, 114, 4, 1, -5})
        EXPECT_EQ(copy->GetRuntimeClassHash(classID), HashOf({uint8_t(classID & 0xFF), 0xAB}).hash)
            << classID;
    // Class 2 would lie between the stored 1 and 4, so a sorted search must still check that the
    // entry it reaches is equal.
    EXPECT_EQ(copy->GetRuntimeClassHash(2), Hash128()) << "absent: the zero hash";
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(copy->GetScriptHash(keys[i].hash), HashOf({uint8_t(0x10 + i)}).hash) << i;
    EXPECT_EQ(copy->GetScriptHash(HashOf({3}).hash), Hash128());
    // Keys order by the first eight bytes as a little-endian number, then the rest.
    std::vector<uint8_t> firstBytes;
    for (const auto& entry : copy->scriptHashes)
        firstBytes.push_back(entry.second.hash.bytes[0]);
    // As little-endian numbers the first eight bytes of the keys are 0, 2, 1 and 2^56, so the
    // sorted order is first, third, second, fourth. Comparing byte by byte would put the fourth
    // key second, because its only set byte comes last of the eight.
    EXPECT_EQ(firstBytes, (std::vector<uint8_t>{0x10, 0x12, 0x11, 0x13}));
}

TEST_F(BuildSettingsTest, DefaultsAndAMissingGraphicsList)
{
    StoredWithoutGraphicsAPIs stored;
    stored.scenes.push_back(String("Assets/One.scene"));
    auto* settings = ReadTolerantly<BuildSettings>(stored, "BuildSettings");
    EXPECT_EQ(settings->scenes.size(), 1u);
    // The stored data has no such field, and the list simply stays empty while the rest of the
    // object loads.
    EXPECT_TRUE(settings->m_GraphicsAPIs.empty());
    EXPECT_TRUE(settings->hasShadows && settings->isDebugBuild && settings->usesOnMouseEvents);
    EXPECT_FALSE(settings->hasClusterRendering);
    EXPECT_STREQ(settings->m_Version.c_str(), "1.6.0");
}

TEST_F(BuildSettingsTest, TypeTreeMatchesTheStreamBytes)
{
    auto* settings = WithScenes({"Assets/Main.scene"});
    // Filled lists make the walk go through elements as well as lengths, so a wrong element layout
    // also shifts the end position.
    settings->m_GraphicsAPIs.push_back(16);
    settings->runtimeClassHashes.emplace(4, HashOf({1}));
    dynamic_array<uint8_t> bytes = WriteToBytes(*settings);
    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(*settings, tree, 0);
    // Walking the tree over the bytes ends exactly at their end, so the two describe one layout.
    EXPECT_EQ(ReverseByTree(tree.Root(), bytes, 0), bytes.size());
}
} // namespace
