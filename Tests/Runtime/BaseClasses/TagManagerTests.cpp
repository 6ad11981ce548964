/*
 * Checks that TagManager combines its built-in tags, layers and sorting layers with stored ones.
 * Small structs write the stored forms field by field, as the current version, the first version
 * or with fields left out, and the manager reads the resulting bytes through the fast, swapped or
 * tolerant reader. Names and IDs are then looked up in both directions. The fixture prepares the
 * class registry, produces the managers, and collects log messages in a file-wide list that the
 * tests compare with what they expect.
 */
#include "ObjectTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Holds the message as a std::string, so the text is a copy and doesn't depend on the logger's
// buffer after the callback returns.
struct TagLogEntry
{
    std::string message;
    LogType type;
};
// Shared by the whole file because the log callback is a plain function that gets no pointer to
// the fixture. SetUp empties it, so messages don't carry over between tests.
std::vector<TagLogEntry> s_TagLog;

void RecordTagLog(const char* message, const char*, LogType type, bool)
{
    s_TagLog.push_back({message, type});
}

StringVector Names(std::initializer_list<const char*> names)
{
    StringVector result(kMemTempAlloc);
    for (const char* name : names)
        result.push_back(String(name));
    return result;
}

SortingLayerEntry Layer(const char* name, uint32_t uniqueID)
{
    SortingLayerEntry entry;
    entry.name = name;
    entry.uniqueID = uniqueID;
    return entry;
}

// The stored form of the current version, written field by field.
struct StoredTagsV2
{
    StringVector tags{kMemTempAlloc};
    StringVector layers{kMemTempAlloc};
    dynamic_array<SortingLayerEntry> sortingLayers{kMemTempAlloc};

    // Fields are written in the order of these calls. A fast read has no tree to match names with,
    // so this order must agree with the manager's own; the writing test compares the two trees.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(tags, "tags", 0x800);
        transfer.Transfer(layers, "layers", 0x800);
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};

// The first version: one string field per layer, and no sorting layers.
struct StoredTagsV1
{
    StringVector tags{kMemTempAlloc};
    String layers[TagManager::kLayerCount];

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(tags, "tags", 0x800);
        // Layer numbers run on across the two prefixes: the fields go from "Builtin Layer 0" to
        // "Builtin Layer 7" and continue with "User Layer 8".
        for (int32_t layer = 0; layer < TagManager::kLayerCount; ++layer)
        {
            char name[32];
            std::snprintf(name, sizeof(name), layer < 8 ? "Builtin Layer %d" : "User Layer %d", layer);
            transfer.Transfer(layers[layer], name);
        }
    }
};

// Stored data that lacks "tags" and "layers".
struct OnlySorting
{
    dynamic_array<SortingLayerEntry> sortingLayers{kMemTempAlloc};
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Declares the current version, so the absent fields are treated as missing data and not
        // as a sign of the older layout.
        transfer.SetVersion(2);
        transfer.Transfer(sortingLayers, "m_SortingLayers");
    }
};

class TagManagerTest : public FreshObjectRegistry
{
protected:
    // Classes must be registered and the class registry set up before a TagManager can be produced
    // by class ID. The log is emptied and the recorder attached after that, so messages from
    // creation don't reach the tests.
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        m_Tags = static_cast<TagManager*>(Produce());
        s_TagLog.clear();
        GetCallbackRegistry().logMessage.Register(&RecordTagLog);
        // The hook prints nothing, which keeps the messages that some tests provoke off the
        // console.
        SetConsolePrintHook([](int32_t, const char*, va_list) { return 1; });
    }
    // Destroys the managers while the object registry still stands, then undoes the hooks, and
    // leaves the base tear-down for last.
    void TearDown() override
    {
        for (TagManager* tags : m_Produced)
            DestroyObjectInstance(tags);
        SetConsolePrintHook(nullptr);
        GetCallbackRegistry().logMessage.Unregister(&RecordTagLog);
        FreshObjectRegistry::TearDown();
    }

    // Remembers each manager for TearDown, so a test may create further ones and need not destroy
    // them itself.
    TagManager* Produce()
    {
        m_Produced.push_back(static_cast<TagManager*>(
            Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
        return m_Produced.back();
    }

    // The sample holds the awkward cases on purpose: an empty tag between two real ones, a new
    // name for built-in layer 2, fewer layers than the maximum, and a Default sorting layer that
    // isn't first.
    static StoredTagsV2 SampleV2()
    {
        StoredTagsV2 stored;
        stored.tags = Names({"A", "", "B"});
        stored.layers = Names({"x0", "x1", "Renamed", "", "", "", "", "", "Ground", "Sky"});
        stored.sortingLayers.push_back(Layer("Back", 7));
        stored.sortingLayers.push_back(Layer("Default", 0));
        stored.sortingLayers.push_back(Layer("Front", 9));
        return stored;
    }

    void ExpectSampleContent(const TagManager& tags)
    {
        // User tags are numbered from 20000 in stored order. The empty entry uses up no number, so
        // "B" gets 20001 and not 20002.
        EXPECT_EQ(tags.TagIDOfName("A"), 20000);
        EXPECT_EQ(tags.TagIDOfName("B"), 20001);
        EXPECT_STREQ(tags.TagNameOfID(20001).c_str(), "B");
        EXPECT_EQ(tags.TagIDOfName("Player"), 6);
        EXPECT_STREQ(tags.GetLayerName(2).c_str(), "Ignore Raycast") << "built-in layers keep their names";
        EXPECT_EQ(tags.LayerOfName("Renamed"), -1);
        EXPECT_STREQ(tags.GetLayerName(8).c_str(), "Ground");
        EXPECT_STREQ(tags.GetLayerName(9).c_str(), "Sky");
        // Ten names were stored, for layers 0 to 9, so layer 10 has none and reads as empty.
        EXPECT_STREQ(tags.GetLayerName(10).c_str(), "");
        EXPECT_EQ(tags.LayerOfName("Sky"), 9);
        const struct
        {
            int32_t uniqueID;
            int32_t value;
            bool valid;
        } cases[] = {{7, -1, true}, {0, 0, true}, {9, 1, true}, {42, 0, false}};
        for (const auto& c : cases)
        {
            EXPECT_EQ(tags.SortingLayerValueFromUniqueID(c.uniqueID), c.value) << c.uniqueID;
            EXPECT_EQ(tags.IsValidSortingLayerID(c.uniqueID), c.valid) << c.uniqueID;
        }
    }

    TagManager* m_Tags = nullptr;
    // Holds what Produce created, m_Tags included, until TearDown destroys it.
    std::vector<TagManager*> m_Produced;
};

TEST_F(TagManagerTest, BuiltInTagsAndLayersAfterCreation)
{
    const struct
    {
        const char* name;
        int32_t id;
    } tags[] = {{"Untagged", 0},   {"Respawn", 1}, {"Finish", 2},         {"EditorOnly", 3},
                {"MainCamera", 5}, {"Player", 6},  {"GameController", 7}, {"Nothing", -1}};
    for (const auto& t : tags)
        EXPECT_EQ(m_Tags->TagIDOfName(t.name), t.id) << t.name;
    // The built-in tags skip number 4, which has an empty name, while an unknown name gives -1. ID
    // 0 is a real tag and doesn't mean "not found".
    EXPECT_STREQ(m_Tags->TagNameOfID(4).c_str(), "");
    EXPECT_STREQ(m_Tags->TagNameOfID(7).c_str(), "GameController");
    const char* layers[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", ""};
    for (uint32_t layer = 0; layer < 8; ++layer)
        EXPECT_STREQ(m_Tags->GetLayerName(layer).c_str(), layers[layer]) << layer;
    EXPECT_EQ(m_Tags->LayerOfName("Water"), 4);
    EXPECT_EQ(m_Tags->LayerOfName(""), -1) << "built-in layers without a name register none";
    ASSERT_EQ(m_Tags->GetSortingLayers().size(), 1u);
    EXPECT_EQ(m_Tags->GetSortingLayers()[0].uniqueID, 0u);
    EXPECT_TRUE(s_TagLog.empty());
}

TEST_F(TagManagerTest, LayerBeyondTheLastIsAnError)
{
    // Layers run from 0 to 31, so 32 is the first index out of range. The call still returns an
    // empty name besides logging the error.
    EXPECT_STREQ(m_Tags->GetLayerName(32).c_str(), "");
    ASSERT_EQ(s_TagLog.size(), 1u);
    EXPECT_EQ(s_TagLog[0].message, "Layer index out of bounds");
    EXPECT_EQ(s_TagLog[0].type, kLogTypeError);
}

TEST_F(TagManagerTest, FastAndSwappedReadsOfTheCurrentVersion)
{
    StoredTagsV2 stored = SampleV2();
    dynamic_array<uint8_t> bytes = WriteToBytes(stored);
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*m_Tags, bytes));
    ExpectSampleContent(*m_Tags);

    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, "TagManager", tree, 0);
    // Reverses the bytes in place, so the plain read has to be done before this step.
    ReverseByTree(tree.Root(), bytes, 0);
    // A second manager starts from the built-in content, so nothing left from the first read can
    // make the swapped read look right.
    TagManager* swapped = Produce();
    ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(*swapped, bytes));
    ExpectSampleContent(*swapped);
}

TEST_F(TagManagerTest, WritingKeepsUserTagsAllLayersAndTheSortingLayers)
{
    StoredTagsV2 stored = SampleV2();
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*m_Tags, WriteToBytes(stored)));
    dynamic_array<uint8_t> written = WriteToBytes(*m_Tags);
    StoredTagsV2 back;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(back, written));
    // The sample had three tag entries. The empty one was dropped on reading and the built-in tags
    // aren't written, which leaves two.
    ASSERT_EQ(back.tags.size(), 2u);
    EXPECT_STREQ(back.tags[0].c_str(), "A");
    EXPECT_STREQ(back.tags[1].c_str(), "B");
    // All 32 layers are written although ten were stored, and layer 2 goes out under its built-in
    // name because "Renamed" was never taken over.
    ASSERT_EQ(back.layers.size(), 32u);
    EXPECT_STREQ(back.layers[2].c_str(), "Ignore Raycast");
    EXPECT_STREQ(back.layers[9].c_str(), "Sky");
    ASSERT_EQ(back.sortingLayers.size(), 3u);
    EXPECT_STREQ(back.sortingLayers[2].name.c_str(), "Front");

    TypeTree ours(kMemTypeTree), theirs(kMemTypeTree);
    GenerateObjectTypeTree(*m_Tags, ours, 0);
    GenerateTypeTree(back, "TagManager", theirs, 0);
    // Ties StoredTagsV2 to the real class: if the manager's layout changes, this fails and the
    // struct has to follow.
    EXPECT_TRUE(TypeTree::Equals(ours.Root(), theirs.Root()));
}

TEST_F(TagManagerTest, StoredNamesThatClashWithBuiltInsAreLoggedAndKeepTheBuiltIns)
{
    StoredTagsV2 stored;
    stored.tags = Names({"Player"});
    stored.layers = Names({"", "", "", "", "", "", "", "", "Water"});
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*m_Tags, WriteToBytes(stored)));
    // After a clash the two directions disagree. The name "Player" still leads to built-in tag 6,
    // while ID 20000 also carries that name; layers 4 and 8 share "Water" in the same way.
    EXPECT_EQ(m_Tags->TagIDOfName("Player"), 6);
    EXPECT_STREQ(m_Tags->TagNameOfID(20000).c_str(), "Player");
    EXPECT_STREQ(m_Tags->GetLayerName(8).c_str(), "Water");
    EXPECT_EQ(m_Tags->LayerOfName("Water"), 4);
    std::vector<std::string> messages;
    for (const TagLogEntry& entry : s_TagLog)
    {
        EXPECT_EQ(entry.type, kLogTypeLog);
        messages.push_back(entry.message);
    }
    // The order is fixed as well, with the tag message before the layer message, and both are
    // ordinary log entries, not errors.
    EXPECT_EQ(messages, (std::vector<std::string>{"Default GameObject Tag: Player already registered",
                                                  "Default GameObject BitMask: Water already registered"}));
}

TEST_F(TagManagerTest, SortingLayersWithoutDefaultGainItFirst)
{
    StoredTagsV2 stored;
    stored.sortingLayers.push_back(Layer("Back", 7));
    stored.sortingLayers.push_back(Layer("Front", 9));
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*m_Tags, WriteToBytes(stored)));
    // Two layers were stored and three are expected, as Default is put in at index 0. That moves
    // Back to 1 and Front to 2, and none gets a negative value.
    ASSERT_EQ(m_Tags->GetSortingLayers().size(), 3u);
    EXPECT_STREQ(m_Tags->GetSortingLayers()[0].name.c_str(), "Default");
    EXPECT_EQ(m_Tags->SortingLayerValueFromUniqueID(7), 1);
    EXPECT_EQ(m_Tags->SortingLayerValueFromUniqueID(9), 2);
}

TEST_F(TagManagerTest, TolerantReadOfTheCurrentVersion)
{
    StoredTagsV2 stored = SampleV2();
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, "TagManager", tree, 0);
    ASSERT_TRUE(ReadTolerantFromBytes(*m_Tags, "TagManager", tree, WriteToBytes(stored)));
    ExpectSampleContent(*m_Tags);
}

TEST_F(TagManagerTest, TolerantReadOfTheFirstVersionTakesUserLayerFields)
{
    StoredTagsV1 stored;
    stored.tags = Names({"Enemy"});
    // Sets a built-in layer, the first user layer and the last one. The name for layer 2 must be
    // ignored, as it is with the current version.
    stored.layers[2] = "Renamed";
    stored.layers[8] = "Ground";
    stored.layers[31] = "Last";
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, "TagManager", tree, 0);
    ASSERT_TRUE(ReadTolerantFromBytes(*m_Tags, "TagManager", tree, WriteToBytes(stored)));
    EXPECT_EQ(m_Tags->TagIDOfName("Enemy"), 20000);
    EXPECT_STREQ(m_Tags->GetLayerName(2).c_str(), "Ignore Raycast");
    EXPECT_STREQ(m_Tags->GetLayerName(8).c_str(), "Ground");
    EXPECT_STREQ(m_Tags->GetLayerName(31).c_str(), "Last");
    EXPECT_EQ(m_Tags->LayerOfName("Last"), 31);
    ASSERT_EQ(m_Tags->GetSortingLayers().size(), 1u) << "no stored sorting layers: only Default";
}

// A read replaces the whole content, and fields that were not stored register nothing.
TEST_F(TagManagerTest, TolerantReadWithoutTagsStartsFromTheBuiltIns)
{
    // Begins with a full read of another manager's default content, then adds a tag by hand, so
    // there is earlier state for the next read to discard.
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*m_Tags, WriteToBytes(*Produce())));
    m_Tags->RegisterDefaultTag(20000, "Old");
    OnlySorting stored;
    stored.sortingLayers.push_back(Layer("Default", 0));
    stored.sortingLayers.push_back(Layer("Top", 3));
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(stored, "TagManager", tree, 0);
    ASSERT_TRUE(ReadTolerantFromBytes(*m_Tags, "TagManager", tree, WriteToBytes(stored)));
    EXPECT_EQ(m_Tags->TagIDOfName("Old"), -1);
    // The data had no "layers" field, so this name can come only from the built-ins being
    // registered again.
    EXPECT_STREQ(m_Tags->GetLayerName(4).c_str(), "Water");
    EXPECT_EQ(m_Tags->SortingLayerValueFromUniqueID(3), 1);
}
} // namespace
