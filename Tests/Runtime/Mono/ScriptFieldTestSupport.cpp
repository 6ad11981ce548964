/*
 * Runs the serialization passes over one managed instance, in memory, for the tests built on this
 * fixture. Write turns an instance into a native-order stream and BuildTree into a type tree;
 * WriteFile joins the two into a serialized file, opens it and hands back the object's bytes and
 * tree. ReadStream and ReadSafe take such bytes back into an instance. The command caches come
 * from CacheFor and belong to the fixture until TearDown.
 */
#include "Tests/Runtime/Mono/ScriptFieldTestSupport.h"

#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Serialize/SerializedAssetFile.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeConversions.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
class StyleModule : public IIMGUI
{
public:
    ScriptingClassPtr GetGUIStyleClass() override { return calvex::ClassOf<OrvelEngine::GUIStyle>(); }
};
// Has static lifetime, so the pointer given to SetIIMGUI stays valid from SetUp until TearDown
// clears it.
StyleModule s_StyleModule;
} // namespace

void ScriptFieldFixture::SetUpTestSuite()
{
    ScriptFixture::SetUpTestSuite();
    calvex::LoadAssembly(ScriptFieldsTests::GetScriptFieldsTestsAssemblyEntry());
}

void ScriptFieldFixture::SetUp()
{
    ScriptFixture::SetUp();
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "ScriptFieldsTests.dll"});
    SetIIMGUI(&s_StyleModule);
    RegisterDefaultTypeConversions();
}

void ScriptFieldFixture::TearDown()
{
    // The caches made during the test are released before the base fixture takes down its own
    // state.
    for (MonoScriptCache* cache : m_Caches)
        ReleaseMonoScriptCache(cache);
    m_Caches.clear();
    SetIIMGUI(nullptr);
    ScriptFixture::TearDown();
}

// Makes a new cache on each call, also for a class that already has one. The fixture releases it,
// so callers must not.
MonoScriptCache* ScriptFieldFixture::CacheFor(ScriptingClassPtr klass)
{
    MonoScriptCache* cache = MonoScriptCache::Create(MakeScriptClassKey(klass), klass, nullptr);
    m_Caches.push_back(cache);
    return cache;
}

dynamic_array<uint8_t> ScriptFieldFixture::Write(calvex::MObject* instance, MonoScriptCache* cache)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(0, kRunningPlatform);
    writer.GetCachedWriter().Start(&sink);
    TransferScriptFields(writer, instance, instance->GetClass(), cache);
    // Ends the cached writer before the vector is handed out, as output may still sit in its
    // buffer.
    writer.GetCachedWriter().End();
    return bytes;
}

void ScriptFieldFixture::BuildTree(calvex::MObject* instance, MonoScriptCache* cache, TypeTree& tree)
{
    tree.Reset();
    TypeTreeBuilder builder(tree, 0);
    // The fields need a parent node. ReadSafe opens the same "Base" of type "MonoBehaviour", and
    // the two have to match for the fields to be found.
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFields(builder, instance, instance->GetClass(), cache);
    builder.EndTransfer();
}

void ScriptFieldFixture::WriteFile(calvex::MObject* instance, MonoScriptCache* cache, bool bigEndian,
                                   dynamic_array<uint8_t>& objectBytes, TypeTree& storedTree, bool& swapped)
{
    TypeTree tree;
    BuildTree(instance, cache, tree);
    // The object is written in native order whatever bigEndian says; the file writer gets the tree
    // along with the bytes, and the order of the file is its setting.
    dynamic_array<uint8_t> bytes = Write(instance, cache);
    SerializedFileWriteSettings settings;
    settings.bigEndian = bigEndian;
    SerializedFileWriter writer(settings);
    writer.AddType(MonoBehaviour::kClassID, &tree);
    writer.AddObject(1, MonoBehaviour::kClassID, MonoBehaviour::kClassID, bytes.data(), bytes.size());
    dynamic_array<uint8_t> file(kMemTempAlloc);
    // A failed ASSERT leaves only this function, so the caller goes on with outputs that were not
    // filled.
    ASSERT_TRUE(writer.Write(file));

    MemoryCacheReader source(file);
    SerializedAssetFile* opened = OrvelNew<SerializedAssetFile>(kMemSerialization);
    ASSERT_EQ(opened->InitializeRead(source, 0, 0, static_cast<int64_t>(file.size())), 0);
    ASSERT_TRUE(opened->ReadObjectBytes(1, objectBytes));
    const TypeTree* stored = opened->GetStoredTypeTree(1);
    ASSERT_NE(stored, nullptr);
    // The tree is copied out because the pointer refers to one held by the opened file, which is
    // released below.
    storedTree = *stored;
    swapped = opened->IsByteSwapped();
    opened->Release();
}

uint64_t ScriptFieldFixture::ReadStream(const dynamic_array<uint8_t>& bytes, bool swapped,
                                        calvex::MObject* instance, MonoScriptCache* cache, bool* corrupted)
{
    MemoryCacheReader source(bytes);
    // A generic lambda, since the plain and the swapped reader are different types that need the
    // same steps.
    auto run = [&](auto& reader)
    {
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        TransferScriptFields(reader, instance, instance->GetClass(), cache);
        // The state is asked for before End closes the read.
        if (corrupted != nullptr)
            *corrupted = reader.GetCachedReader().IsOutOfBounds();
        return reader.GetCachedReader().End();
    };
    if (swapped)
    {
        SwappedBinaryStreamReader reader(0, kMemDefault);
        return run(reader);
    }
    BinaryStreamReader reader(0, kMemDefault);
    return run(reader);
}

uint64_t ScriptFieldFixture::ReadSafe(const dynamic_array<uint8_t>& bytes, const TypeTree& tree, bool swapped,
                                      calvex::MObject* instance, MonoScriptCache* cache, bool* corrupted)
{
    MemoryCacheReader source(bytes);
    TolerantBinaryReader reader;
    reader
        .Init(tree.Root(), 0, static_cast<int64_t>(bytes.size()), swapped ? kSwapEndianess : 0u, kMemDefault)
        .Start(&source, 0, bytes.size());
    // When the tree holds no matching root, no field is touched, and EndTransfer is left out
    // because nothing was begun.
    if (reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true) != TolerantBinaryReader::kNotStored)
    {
        TransferScriptFields(reader, instance, instance->GetClass(), cache);
        reader.EndTransfer();
    }
    if (corrupted != nullptr)
        *corrupted = reader.GetCachedReader().IsOutOfBounds();
    return reader.GetCachedReader().End();
}
