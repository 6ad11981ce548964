/*
 * Takes the script manager's set of scripts and list of assembly names through its stored forms:
 * an in-memory write and read, a tolerant read guided by a type tree, and a load from a settings
 * file. In memory a script reference carries its bare instance ID, while in the file it is mapped
 * to a local ID and has to resolve to a script object stored beside the manager. The fixture's
 * helpers build the two containers that the tests hand to the manager.
 */
#include "../Serialize/PersistentManagerTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"

#include <cstring>

using namespace persisttest;

namespace
{
// The settings file with the manager of slot 5 and two of its scripts.
class MonoManagerStoredFormThreaded : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        // Both registrations are made before the base set-up runs, so the two classes are already
        // known to whatever it does with the registry.
        Object::AddClassRegistration(MonoScript::kClassID, &RegisterClass_MonoScript, nullptr, nullptr,
                                     nullptr);
        Object::AddClassRegistration(MonoManager::kClassID, &RegisterClass_MonoManager, nullptr, nullptr,
                                     nullptr);
        PersistentManagerTest::SetUp();
    }

    // The result is a set, so the order of the arguments is lost and a repeated ID would collapse
    // into one entry.
    static MonoScriptSet Scripts(std::initializer_list<int32_t> ids)
    {
        MonoScriptSet scripts;
        for (int32_t id : ids)
            scripts.insert(PPtr<MonoScript>(id));
        return scripts;
    }
    static StringVector Names(std::initializer_list<const char*> names)
    {
        StringVector vector(kMemTempAlloc);
        for (const char* name : names)
            vector.push_back(String(name));
        return vector;
    }
};
} // namespace

TEST_F(MonoManagerStoredFormThreaded, InMemoryPassesKeepTheSetInInstanceIDOrder)
{
    MonoManager manager(kMemBaseObject, kCreationModeLoadingThread);
    // Given out of order on purpose: the write below has to produce -6, 12, 40.
    manager.SetScripts(Scripts({40, -6, 12}));
    manager.SetAssemblyNames(Names({"OrvelEngine.dll", "", "Game.dll"}));

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(manager, bytes, 0));
    // A 4-byte count and three 12-byte references are the minimum; the assembly names follow them,
    // hence no exact size.
    ASSERT_GE(bytes.size(), 4u + 3u * 12u);
    int32_t count;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 3);
    const int32_t expectedOrder[] = {-6, 12, 40};
    for (int i = 0; i < 3; ++i)
    {
        int32_t fileID;
        int64_t pathID;
        // Element i starts at 4 + 12 * i, with 4 bytes of file ID and then 8 of path ID. For i = 1
        // these are read at 16 and 20.
        std::memcpy(&fileID, bytes.data() + 4 + 12 * i, 4);
        std::memcpy(&pathID, bytes.data() + 8 + 12 * i, 8);
        EXPECT_EQ(fileID, expectedOrder[i]) << "the instance ID travels in the file-ID field";
        EXPECT_EQ(pathID, 0) << "no path ID outside a file";
    }

    MonoManager copy(kMemBaseObject, kCreationModeLoadingThread);
    // The stale entry shows whether reading clears the set first: a read that only inserted would
    // end with four scripts.
    copy.SetScripts(Scripts({99}));
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes, 0));
    EXPECT_EQ(copy.GetScripts(), manager.GetScripts()) << "the old contents are replaced";
    ASSERT_EQ(copy.GetAssemblyNames().size(), 3u);
    EXPECT_TRUE(copy.GetAssemblyNames()[1].empty()) << "an empty name keeps its index";
    EXPECT_EQ(copy.GetAssemblyNames()[2], "Game.dll");
}

TEST_F(MonoManagerStoredFormThreaded, TypeTreeNamesASetAndTolerantReadFillsIt)
{
    MonoManager manager(kMemBaseObject, kCreationModeLoadingThread);
    manager.SetScripts(Scripts({3, 8}));
    manager.SetAssemblyNames(Names({"OrvelEngine.dll"}));
    TypeTree tree;
    GenerateObjectTypeTree(manager, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    TypeTreeIterator scripts = tree.Root().FirstChild();
    EXPECT_STREQ(scripts.Name(), "m_Scripts");
    EXPECT_STREQ(scripts.TypeName(), "set");
    // The element type lies two levels below the set: the second child of the set's first child.
    TypeTreeIterator element = scripts.FirstChild().FirstChild().NextSibling();
    EXPECT_STREQ(element.TypeName(), "PPtr<MonoScript>");
    EXPECT_STREQ(scripts.NextSibling().TypeName(), "vector");

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(manager, bytes, 0));
    MonoManager copy(kMemBaseObject, kCreationModeLoadingThread);
    copy.SetScripts(Scripts({77}));
    MemoryCacheReader source(bytes);
    TolerantBinaryReader reader;
    // The tree describes the bytes from offset 0 to their end, so it has to come from the same
    // form that produced them; here both come from the one manager.
    reader.Init(tree.Root(), 0, static_cast<int64_t>(bytes.size()), 0, kMemTempAlloc)
        .Start(&source, 0, bytes.size());
    copy.VirtualTransferSafeRead(reader);
    // The cached reader is ended once the transfer is over, before the source it reads from goes
    // out of scope.
    reader.GetCachedReader().End();
    EXPECT_EQ(copy.GetScripts(), manager.GetScripts());
    ASSERT_EQ(copy.GetAssemblyNames().size(), 1u);
    EXPECT_EQ(copy.GetAssemblyNames()[0], "OrvelEngine.dll");
}

TEST_F(MonoManagerStoredFormThreaded, LoadsFromASettingsFileWithItsScripts)
{
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    MonoManager manager(kMemBaseObject, kCreationModeLoadingThread);
    manager.SetScripts(Scripts({500, 501}));
    manager.SetAssemblyNames(Names({"OrvelEngine.dll", "Game.dll"}));
    // Each triple ties an instance ID held by the manager to a place in the file: 500 becomes
    // local ID 20 and 501 becomes 21, the IDs under which the loop below adds the scripts.
    AddWithReferences(writer, kMonoManagerSlot + 1, manager, {{500, 0, 20}, {501, 0, 21}});
    for (int64_t localID : {20, 21})
    {
        MonoScript script(kMemBaseObject, kCreationModeLoadingThread);
        script.SetClassName(localID == 20 ? "Mover" : "Spinner");
        writer.AddObject(localID, script);
    }
    const std::string path = Write(writer, "globalgamemanagers");

    const int32_t id = Manager().InstanceIDForPathAndLocalID(path.c_str(), kMonoManagerSlot + 1);
    auto* loaded = static_cast<MonoManager*>(DereferenceInstanceIDOfClass(id, MonoManager::kClassID));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetScripts().size(), 2u);
    std::vector<std::string> names;
    for (PPtr<MonoScript> script : loaded->GetScripts())
    {
        // Resolving the reference comes first because the arrow on the next line needs an object
        // behind it.
        ASSERT_NE(script.Dereference(), nullptr);
        names.push_back(script->GetScriptClassName().c_str());
    }
    EXPECT_EQ(names.size(), 2u);
    // Names are searched for rather than compared by position, since the set is ordered by the
    // instance IDs given on loading and not by local ID.
    EXPECT_NE(std::find(names.begin(), names.end(), "Mover"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Spinner"), names.end());
    EXPECT_EQ(loaded->GetAssemblyNames()[0], "OrvelEngine.dll");
    DestroyAllObjects();
}
