#include "SerializedFileTestSupport.h"

#include "Runtime/BaseClasses/FakePersistentManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Transfer/TypeTreeBuilder.h"

#include <cstring>

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(SampleAsset)

namespace
{
const char* const kSampleNames[] = {"Crat", "Barrel42", "Lamp"};
// With kSampleNames, names of every length modulo 4: a layout that misplaces
// the fields after a string shows in the values read back.
const char* const kUnalignedNames[] = {"Crate", "Barrel", "Lampost"};
const uint32_t kGUID[4] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};

// Three samples (local IDs 1, 2 and 5, added out of order) and one external reference.
void AddSamples(SerializedFileWriter& writer, const char* const* names = kSampleNames)
{
    const int64_t ids[] = {5, 1, 2};
    for (int i = 0; i < 3; ++i)
    {
        SampleAsset asset;
        SerializedFileTest::FillSample(asset, names[i], i + 1);
        writer.AddObject(ids[i], asset);
    }
    writer.AddExternal("sharedassets0.assets", kGUID, 3);
}

struct VersionCase
{
    uint32_t version;
    bool bigEndian;
    bool typeTrees;
};

std::vector<VersionCase> AllVersionCases()
{
    std::vector<VersionCase> cases;
    for (uint32_t version : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u})
        for (bool bigEndian : {false, true})
            for (bool trees : {true, false})
                cases.push_back({version, bigEndian, trees});
    return cases;
}

// What the header and metadata rules answer for a written file of three objects.
int32_t ExpectedResult(const VersionCase& c)
{
    if (c.version > 15)
        return kSerializedFileTooNew;
    // Before version 7 a file carries no engine version, so without type trees it cannot match this engine.
    if (!c.typeTrees && c.version < 7)
        return kSerializedFileInvalid;
    return kSerializedFileOpened;
}
// A script component: enabled flag (aligned), then the script reference.
struct ScriptReference
{
    int32_t m_FileID = 0;
    int32_t m_PathID = 0;
    static const char* GetTypeString() { return "PPtr<MonoScript>"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_FileID, "m_FileID");
        transfer.Transfer(m_PathID, "m_PathID");
    }
};
struct ScriptComponent
{
    uint8_t m_Enabled = 1;
    ScriptReference m_Script;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Script, "m_Script");
    }
};
struct NoScript
{
    int32_t m_Other = 0;
    static const char* GetTypeString() { return "MonoBehaviour"; }
    template <typename F> void Transfer(F& transfer) { transfer.Transfer(m_Other, "m_Other"); }
};
} // namespace

void SerializedFileTest::FillSampleFor(SampleAsset& asset, int index)
{
    FillSample(asset, kSampleNames[index], index + 1);
}

TEST_F(SerializedFileThreaded, EveryVersionAndByteOrderOpensAsTheHeaderRulesSay)
{
    for (const VersionCase& c : AllVersionCases())
        for (const char* const* names : {kSampleNames, kUnalignedNames})
        {
            SCOPED_TRACE(testing::Message() << "version " << c.version << (c.bigEndian ? " big" : " little")
                                            << (c.typeTrees ? " with trees" : " without trees") << ", names "
                                            << names[0] << ", " << names[1] << ", " << names[2]);
            SerializedFileWriteSettings settings;
            settings.version = c.version;
            settings.bigEndian = c.bigEndian;
            settings.typeTrees = c.typeTrees;
            SerializedFileWriter writer(settings);
            AddSamples(writer, names);
            int32_t result;
            SerializedAssetFile* file = Open(WriteFile(writer), 0, &result);
            EXPECT_EQ(result, ExpectedResult(c));
            if (result == kSerializedFileOpened)
            {
                EXPECT_EQ(file->IsByteSwapped(), c.bigEndian);
                EXPECT_EQ(file->HasTypeTrees(), c.typeTrees);
                ASSERT_EQ(file->GetObjectTable().size(), 3u);
                EXPECT_EQ(file->GetObjectTable()[0].first, 1);
                EXPECT_EQ(file->GetObjectTable()[2].first, 5);
                ASSERT_EQ(file->GetExternalReferenceCount(), 1u);
                const ExternalFileEntry& external = file->GetExternalReference(0);
                EXPECT_STREQ(external.pathName.c_str(), "sharedassets0.assets");
                EXPECT_EQ(external.guid[0], c.version >= 5 ? kGUID[0] : 0u);
                EXPECT_EQ(external.type, c.version >= 5 ? 3 : 0);
                const int64_t ids[] = {5, 1, 2};
                for (int i = 0; i < 3; ++i)
                {
                    SampleAsset expected, actual;
                    FillSample(expected, names[i], i + 1);
                    const TypeTree* stored = nullptr;
                    bool tolerant = true;
                    ASSERT_TRUE(file->HasObject(ids[i]));
                    EXPECT_EQ(file->GetClassID(ids[i]), SampleAsset::kClassID);
                    file->ReadObject(ids[i], 1, true, &stored, &tolerant, actual);
                    ExpectSameSample(actual, expected);
                    EXPECT_TRUE(actual.IsPersistent());
                    EXPECT_EQ(stored != nullptr, c.typeTrees);
                    // Version 3 trees carry no meta flags, so the stored layout differs and is read
                    // tolerantly.
                    EXPECT_EQ(tolerant, c.typeTrees && c.version == 3);
                }
            }
            file->Release();
        }
    EXPECT_TRUE(m_Errors.size() > 0 && Logged("Invalid serialized file version"));
}

TEST_F(SerializedFileThreaded, StoredLayoutPicksTheNativeOrTheTolerantPassPerType)
{
    SampleAsset sample;
    FillSample(sample, "Crat", 2);
    TypeTree current(kMemTypeTree);
    GenerateObjectTypeTree(static_cast<Object&>(sample), current, 0);
    TypeTree renamed = current;
    renamed.SetFieldName(TypeTree::FindChildByPath(renamed.Root(), "m_Count"), "m_OldCount");

    struct Case
    {
        const char* name;
        const TypeTree* tree;
        int32_t typeID;
        bool tolerant;
        int32_t expectedCount;
    } cases[] = {
        {"equal layout", &current, SampleAsset::kClassID, false, 2},
        {"renamed field", &renamed, SampleAsset::kClassID, true, 0},
        {"script type", &current, -3, true, 2},
    };
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter stream;
    stream.GetCachedWriter().Start(&sink);
    static_cast<Object&>(sample).VirtualTransferWrite(stream);
    stream.GetCachedWriter().End();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedFileWriter writer(SerializedFileWriteSettings{});
        writer.AddType(c.typeID, c.tree);
        for (int64_t id = 1; id <= 3; ++id)
        {
            writer.AddObject(id, c.typeID, SampleAsset::kClassID, bytes.data(), bytes.size());
        }
        int32_t result;
        SerializedAssetFile* file = Open(WriteFile(writer), 0, &result);
        ASSERT_EQ(result, kSerializedFileOpened);
        for (int64_t id = 1; id <= 3; ++id)
        {
            SampleAsset actual;
            const TypeTree* stored = nullptr;
            bool tolerant = !c.tolerant;
            file->ReadObject(id, 1, false, &stored, &tolerant, actual);
            EXPECT_EQ(tolerant, c.tolerant);
            EXPECT_EQ(actual.resetCount, c.tolerant ? 1 : 0);
            EXPECT_EQ(actual.m_Count, c.expectedCount);
            EXPECT_STREQ(actual.GetName(), "Crat");
        }
        file->Release();
    }
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(SerializedFileThreaded, ReadsOfTheWrongLengthLogTheMismatch)
{
    SampleAsset sample;
    FillSample(sample, "Crat", 1);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter stream;
    stream.GetCachedWriter().Start(&sink);
    static_cast<Object&>(sample).VirtualTransferWrite(stream);
    stream.GetCachedWriter().End();
    dynamic_array<uint8_t> longer = bytes;
    longer.resize(longer.size() + 4, 0);
    const int size = static_cast<int>(bytes.size());

    TypeTree current(kMemTypeTree);
    GenerateObjectTypeTree(static_cast<Object&>(sample), current, 0);
    TypeTree renamed = current;
    renamed.SetFieldName(TypeTree::FindChildByPath(renamed.Root(), "m_Count"), "m_Other");
    // A stored tree whose skipped field claims more bytes than the object holds.
    TypeTree extended = renamed;
    extended.GetNode(TypeTree::FindChildByPath(extended.Root(), "m_Other")).m_ByteSize = 1000;

    struct Case
    {
        const char* name;
        const TypeTree* tree;
        int16_t classID;
        const dynamic_array<uint8_t>* data;
        std::string expected; // empty: nothing logged
    } cases[] = {
        {"native reads 4 bytes fewer", &current, SampleAsset::kClassID, &longer,
         "Mismatched serialization in the builtin class 'SampleAsset'. (Read " + std::to_string(size) +
             " bytes but expected " + std::to_string(size + 4) + " bytes)"},
        {"script component reads fewer", &current, 114, &longer,
         "A script behaviour (script unknown or not yet loaded) has a different serialization layout when "
         "loading. (Read " +
             std::to_string(size) + " bytes but expected " + std::to_string(size + 4) + " bytes)"},
        {"tolerant reads fewer", &renamed, SampleAsset::kClassID, &longer, ""},
        {"tolerant reads more", &extended, SampleAsset::kClassID, &bytes, "Mismatched serialization"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Errors.clear();
        SerializedFileWriter writer(SerializedFileWriteSettings{});
        writer.AddType(SampleAsset::kClassID, c.tree);
        writer.AddObject(1, SampleAsset::kClassID, c.classID, c.data->data(), c.data->size());
        int32_t result;
        SerializedAssetFile* file = Open(WriteFile(writer), 0, &result);
        ASSERT_EQ(result, kSerializedFileOpened);
        SampleAsset actual;
        const TypeTree* stored;
        bool tolerant;
        file->ReadObject(1, 1, false, &stored, &tolerant, actual);
        if (c.expected.empty())
            EXPECT_TRUE(m_Errors.empty());
        else
            EXPECT_TRUE(Logged(c.expected)) << (m_Errors.empty() ? "" : m_Errors.back());
        file->Release();
    }
}

TEST_F(SerializedFileThreaded, UnknownLocalIDLeavesTheObjectAlone)
{
    SerializedFileWriter writer(SerializedFileWriteSettings{});
    AddSamples(writer);
    int32_t result;
    SerializedAssetFile* file = Open(WriteFile(writer), 0, &result);
    ASSERT_EQ(result, kSerializedFileOpened);
    SampleAsset actual;
    actual.m_Count = 77;
    const TypeTree* stored = nullptr;
    bool tolerant = true;
    file->ReadObject(3, 1, true, &stored, &tolerant, actual);
    EXPECT_EQ(actual.m_Count, 77);
    EXPECT_FALSE(actual.IsPersistent());
    EXPECT_FALSE(tolerant);
    EXPECT_EQ(stored, nullptr);
    EXPECT_FALSE(file->HasObject(3));
    EXPECT_EQ(file->GetClassID(3), -1);
    int32_t classID;
    ScriptTypeReference script;
    int32_t label;
    EXPECT_FALSE(file->GetProduceInfo(3, &classID, &script, &label));
    EXPECT_EQ(file->GetStoredTypeTree(3), nullptr);
    file->Release();
}

TEST_F(SerializedFileThreaded, ProduceInfoFileIDsAndAddedReferences)
{
    SerializedFileWriter writer(SerializedFileWriteSettings{});
    AddSamples(writer);
    const uint8_t four[4] = {};
    writer.AddType(291, nullptr);
    writer.AddObject(9, 291, 291, four, 4); // a class without a registration
    writer.AddScriptType(1, 42);
    writer.AddType(114, nullptr);
    writer.AddObject(10, 114, 114, four, 4, 0);
    int32_t result;
    SerializedAssetFile* file = Open(WriteFile(writer), 0, &result);
    ASSERT_EQ(result, kSerializedFileOpened);

    dynamic_array<int64_t> ids(kMemTempAlloc);
    file->GetAllFileIDs(ids);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[2], 5);

    int32_t classID, label;
    ScriptTypeReference script;
    ASSERT_TRUE(file->GetProduceInfo(1, &classID, &script, &label));
    EXPECT_EQ(classID, SampleAsset::kClassID);
    EXPECT_EQ(script.fileID, -1);
    EXPECT_EQ(label, kMemBaseObject);
    ASSERT_TRUE(file->GetProduceInfo(10, &classID, &script, &label));
    EXPECT_EQ(classID, 114);
    EXPECT_EQ(script.fileID, 1);
    EXPECT_EQ(script.localID, 42);
    ASSERT_NE(file->GetStoredTypeTree(1), nullptr);
    EXPECT_STREQ(file->GetStoredTypeTree(1)->Root().TypeName(), "SampleAsset");

    ExternalFileEntry added;
    added.pathName = String("level1");
    added.type = 2;
    const ExternalFileEntry* first = &file->GetExternalReference(0);
    for (int i = 0; i < 1500; ++i)
        file->AddExternalReference(added);
    ASSERT_EQ(file->GetExternalReferenceCount(), 1501u);
    EXPECT_EQ(&file->GetExternalReference(0), first); // entries keep their addresses as the list grows
    EXPECT_STREQ(file->GetExternalReference(1500).pathName.c_str(), "level1");
    file->Release();
}

TEST_F(SerializedFileThreaded, ScriptComponentsOfOldFilesTakeTheirScriptFromTheData)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriteSettings settings;
        settings.version = 10;
        settings.bigEndian = bigEndian;
        SerializedFileWriter writer(settings);
        TypeTree tree(kMemTypeTree);
        ScriptComponent component;
        GenerateTypeTree(component, "MonoBehaviour", tree, 0);
        writer.AddType(114, &tree);
        const int32_t scripts[][2] = {{1, 12000}, {0, 77}, {1, 12000}};
        for (int i = 0; i < 3; ++i)
        {
            component.m_Script.m_FileID = scripts[i][0];
            component.m_Script.m_PathID = scripts[i][1];
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            MemoryCacheWriter sink(bytes);
            BinaryStreamWriter stream;
            stream.GetCachedWriter().Start(&sink);
            component.Transfer(stream);
            stream.GetCachedWriter().End();
            writer.AddObject(i + 1, 114, 114, bytes.data(), bytes.size());
        }
        writer.AddExternal("library/orvel default resources");
        int32_t result;
        SerializedAssetFile* file = Open(WriteFile(writer), 0, &result);
        ASSERT_EQ(result, kSerializedFileOpened);
        ASSERT_EQ(file->GetScriptTypes().size(), 2u);
        EXPECT_EQ(file->GetScriptTypes()[1].localID, 77);
        // The default-resources script makes a native script component.
        int32_t classID, label;
        ScriptTypeReference script;
        ASSERT_TRUE(file->GetProduceInfo(1, &classID, &script, &label));
        EXPECT_EQ(classID, 218);
        EXPECT_EQ(script.fileID, -1);
        ASSERT_TRUE(file->GetProduceInfo(2, &classID, &script, &label));
        EXPECT_EQ(classID, 114);
        EXPECT_EQ(script.fileID, 0);
        EXPECT_EQ(script.localID, 77);
        file->Release();
    }

    SerializedFileWriteSettings settings;
    settings.version = 10;
    SerializedFileWriter writer(settings);
    TypeTree tree(kMemTypeTree);
    NoScript noScript;
    GenerateTypeTree(noScript, "MonoBehaviour", tree, 0);
    writer.AddType(114, &tree);
    const uint8_t four[4] = {};
    writer.AddObject(1, 114, 114, four, 4);
    int32_t result;
    Open(WriteFile(writer), 0, &result)->Release();
    EXPECT_EQ(result, kSerializedFileInvalid);
    EXPECT_TRUE(Logged("Script extraction failure"));
}

TEST_F(SerializedFileThreaded, RenamedClassIDsArePatchedWhenOpening)
{
    const int16_t pairs[][2] = {{241, 240}, {243, 273}, {245, 272}, {1012, 1011}, {28, 28}};
    SerializedFileWriter writer(SerializedFileWriteSettings{});
    const uint8_t four[4] = {};
    for (int i = 0; i < 5; ++i)
    {
        writer.AddType(pairs[i][0], nullptr);
        writer.AddObject(i + 1, pairs[i][0], pairs[i][0], four, 4);
    }
    int32_t result;
    SerializedAssetFile* file = Open(WriteFile(writer), 0, &result);
    ASSERT_EQ(result, kSerializedFileOpened);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(file->GetClassID(i + 1), pairs[i][1]);
    file->Release();
}

TEST_F(SerializedFileThreaded, BuildTargetAndEngineVersionDecideFilesWithoutTrees)
{
    struct Case
    {
        uint32_t version;
        int32_t buildTarget;
        const char* engineVersion;
        bool objects;
        uint32_t options;
        int32_t expected;
        const char* message;
    } cases[] = {
        {8, 5, "5.3.1f1", true, 0, kSerializedFileInvalid, "File's Build target is: 5\n"},
        {7, 5, "5.3.1f1", true, 0, kSerializedFileOpened, nullptr},
        {15, 9, "5.3.1f1\n2", true, 0, kSerializedFileOpened, nullptr},
        {15, 9, "5.3.1f1\n3", true, 0, kSerializedFileInvalid,
         "Expected version: 5.3.1f1. Actual version: 5.3.1f1\n3."},
        {15, 9, "5.3.2f1", true, 0, kSerializedFileInvalid, "Actual version: 5.3.2f1."},
        {15, 9, "5.3.2f1", false, 0, kSerializedFileOpened, nullptr},
        {15, 9, "9.9.9", true, kSerializedFileAnyVersionHidden, kSerializedFileOpened, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.engineVersion);
        m_Errors.clear();
        SerializedFileWriteSettings settings;
        settings.version = c.version;
        settings.buildTarget = c.buildTarget;
        settings.engineVersion = c.engineVersion;
        settings.typeTrees = false;
        SerializedFileWriter writer(settings);
        if (c.objects)
            AddSamples(writer);
        int32_t result;
        SerializedAssetFile* file = Open(WriteFile(writer), c.options, &result);
        EXPECT_EQ(result, c.expected);
        if (c.message != nullptr)
            EXPECT_TRUE(Logged(c.message)) << (m_Errors.empty() ? "nothing logged" : m_Errors.back());
        else
            EXPECT_TRUE(m_Errors.empty());
        if (result == kSerializedFileOpened && c.objects)
        {
            SampleAsset actual, expected;
            FillSampleFor(expected, 1);
            const TypeTree* stored;
            bool tolerant;
            file->ReadObject(1, 1, false, &stored, &tolerant, actual);
            ExpectSameSample(actual, expected);
            EXPECT_EQ(actual.GetHideFlags(), c.options ? Object::kHideFlagsMask : 0u);
        }
        file->Release();
    }
}

TEST_F(SerializedFileTest, FileInsideALargerStreamOpensAtItsBase)
{
    SerializedFileWriter writer(SerializedFileWriteSettings{});
    AddSamples(writer);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.Write(bytes));
    dynamic_array<uint8_t> stream(kMemTempAlloc);
    stream.resize(100, 0xEE);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    stream.resize(stream.size() + 50, 0xEE);

    InMemorySerializedFile embedded(stream);
    ASSERT_EQ(embedded.Open(0, 100, static_cast<int64_t>(stream.size())), kSerializedFileOpened);
    SampleAsset actual, expected;
    FillSampleFor(expected, 0);
    const TypeTree* stored;
    bool tolerant;
    embedded.file.ReadObject(5, 1, false, &stored, &tolerant, actual);
    ExpectSameSample(actual, expected);

    // The caller's size ends the stream before the file does.
    InMemorySerializedFile cut(stream);
    EXPECT_EQ(cut.Open(0, 100, static_cast<int64_t>(100 + bytes.size() - 1)), kSerializedFileInvalid);
    EXPECT_STREQ(cut.file.GetOpenError().reason, "file size passes the end of the stream");
}

TEST_F(SerializedFileThreaded, MissingFileIsInvalid)
{
    int32_t result;
    SerializedAssetFile* file = Open(m_Folder + "/absent.assets", 0, &result);
    EXPECT_EQ(result, kSerializedFileInvalid);
    EXPECT_STREQ(file->GetOpenError().reason, "the file cannot be opened");
    file->Release();
}

TEST_F(SerializedFileThreaded, ScriptComponentMismatchNamesTheScriptTheLoaderFinds)
{
    RegisterClass_MonoBehaviour();
    RegisterClass_MonoScript();
    FakePersistentManager manager;
    MonoScript script(kMemBaseObject, kCreationModeNormal);
    script.SetClassName("PlayerController");
    manager.AddStoredObject(30000, FileReference{0, 77});
    manager.SetPending(30000, &script);

    MonoBehaviour behaviour(kMemBaseObject, kCreationModeNormal);
    behaviour.SetScript(PPtr<MonoScript>(30000));
    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(static_cast<Object&>(behaviour), tree, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter stream(kReadWriteFromSerializedFile);
    stream.GetCachedWriter().Start(&sink);
    static_cast<Object&>(behaviour).VirtualTransferWrite(stream);
    stream.GetCachedWriter().End();
    bytes.resize(bytes.size() + 4, 0);

    SerializedFileWriter writer(SerializedFileWriteSettings{});
    writer.AddType(MonoBehaviour::kClassID, &tree);
    writer.AddObject(1, MonoBehaviour::kClassID, MonoBehaviour::kClassID, bytes.data(), bytes.size());
    int32_t result;
    SerializedAssetFile* file = Open(WriteFile(writer), 0, &result);
    ASSERT_EQ(result, kSerializedFileOpened);
    MonoBehaviour loaded(kMemBaseObject, kCreationModeLoadingThread);
    const TypeTree* stored;
    bool tolerant;
    file->ReadObject(1, 1, true, &stored, &tolerant, loaded);
    EXPECT_FALSE(tolerant);
    EXPECT_EQ(loaded.GetScript().GetInstanceID(), 30000);
    EXPECT_TRUE(
        Logged("A script behaviour (probably PlayerController?) has a different serialization layout"))
        << (m_Errors.empty() ? "nothing logged" : m_Errors.back());
    file->Release();
}
