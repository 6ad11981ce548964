/*
 * Checks that the settings classes listed here survive two further ways of reading their data. An
 * object is produced, filled and written natively, and those bytes become the reference. One copy
 * is read from bytes whose fields were reversed, another through the tolerant reader with the
 * object's own type tree. Both copies are then written natively again and compared with the
 * reference, so a field that is transferred but misread shows up without naming it in the test.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Runtime/CloudWebService/ConnectSettings.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"

#include <vector>

namespace
{
using SettingsPassesTest = SettingsTest;

// Goes through the virtual write, so it works for any class given as `Object`. The result is
// copied into a standard vector, which outlives the temporary buffer and can be compared directly.
std::vector<uint8_t> WriteObject(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    object.VirtualTransferWrite(writer);
    // The cached writer may still hold the tail of the data, so it must be ended before the bytes
    // are copied.
    writer.GetCachedWriter().End();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Every settings class, filled with values of every kind of field, comes back equal through the
// byte-swapped read of the other byte order and through the tolerant read of its own tree.
TEST_F(SettingsPassesTest, SwappedAndTolerantReadsGiveTheSameObject)
{
    const int32_t classes[] = {PlayerSettings::kClassID,
                               BuildSettings::kClassID,
                               QualitySettings::kClassID,
                               ResourceManager::kClassID,
                               RuntimeInitializeOnLoadManager::kClassID,
                               OrvelConnectSettings::kClassID};
    for (int32_t classID : classes)
    {
        // Made directly and not by the fixture's `Produce`, because the class is known just as a
        // number at run time. The fixture therefore does not destroy these objects; the end of the
        // loop does.
        Object* original = Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
        ASSERT_NE(original, nullptr) << classID;
        // Gives the fields their defaults first; the values set below then add content to lists
        // that would otherwise be written empty.
        original->Reset();
        // The casts pick the block for the class at hand and give null for the others.
        // `QualitySettings` has no block, since `Reset` already fills its list of levels.
        if (auto* build = dynamic_cast<BuildSettings*>(original))
        {
            build->scenes.push_back(String("Assets/A.scene"));
            build->runtimeClassHashes.emplace(4, StoredHash128{{{1, 2, 3}}});
            build->m_GraphicsAPIs.push_back(11);
        }
        if (auto* resources = dynamic_cast<ResourceManager*>(original))
        {
            // The IDs 6 and 8 belong to no object made here; references are written and compared
            // as IDs.
            resources->AddResource("a/b", PPtr<Object>(6));
            ResourceManagerDependency dependency;
            dependency.m_Object = PPtr<Object>(6);
            dependency.m_Dependencies.push_back(PPtr<Object>(8));
            resources->AddDependencies(std::move(dependency));
        }
        if (auto* onLoad = dynamic_cast<RuntimeInitializeOnLoadManager*>(original))
        {
            onLoad->m_AssemblyNames.push_back(String("A.dll"));
            onLoad->m_ClassInfos.push_back(RuntimeInitializeClassInfo{0, 0, String("C"), 1, 0, true});
            onLoad->m_AfterMethodExecutionOrders.push_back(0);
        }
        if (auto* connect = dynamic_cast<OrvelConnectSettings*>(original))
        {
            // Three one-byte flags, then the strings after the alignment.
            connect->GetAnalyticsSettings().m_Enabled = true;
            connect->GetAnalyticsSettings().m_TestMode = true;
            connect->GetAnalyticsSettings().m_TestEventUrl = String("http://127.0.0.1:1/events");
            connect->GetAnalyticsSettings().m_TestConfigUrl = String("http://127.0.0.1:1/c");
        }
        if (auto* player = dynamic_cast<PlayerSettings*>(original))
        {
            player->companyName = "Orvel";
            // Four different bytes, so a missed swap would read as 0x04030201 and not pass
            // unnoticed, as it would with 0 or a value of equal bytes.
            player->xboxSpeechDB = 0x01020304u;
        }
        const std::vector<uint8_t> written = WriteObject(*original);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.assign(written.begin(), written.end());
        TypeTree tree(kMemTypeTree);
        // Built after the object is filled and used twice: it tells the reversal where the fields
        // lie, and it describes the layout to the tolerant reader.
        GenerateObjectTypeTree(*original, tree, 0);

        // The reversal works in place, so it gets a copy; the tolerant read below still needs the
        // bytes in native order.
        dynamic_array<uint8_t> swapped(bytes);
        // The result is the offset reached. If it equals the size, the tree accounts for the whole
        // stream, with no bytes left over or missing.
        EXPECT_EQ(ReverseByTree(tree.Root(), swapped, 0), bytes.size()) << classID;
        Object* fromSwapped = Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
        {
            MemoryCacheReader source(swapped);
            SwappedBinaryStreamReader reader;
            reader.GetCachedReader().Start(&source, 0, swapped.size());
            fromSwapped->VirtualTransferSwappedRead(reader);
            // The read must also stop exactly at the end; a field skipped or read twice would give
            // another position.
            EXPECT_EQ(reader.GetCachedReader().End(), swapped.size()) << classID;
        }
        // Comparing written bytes covers whatever the class transfers, including fields added to
        // it later, without a comparison operator per class.
        EXPECT_EQ(WriteObject(*fromSwapped), written) << Object::ClassNameOfID(classID);

        Object* fromTolerant = Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
        {
            MemoryCacheReader source(bytes);
            TolerantBinaryReader reader;
            // `Init` returns the cached reader, which is started on the unswapped bytes. The tree
            // comes from the same class, so this checks the tolerant path where stored and current
            // layouts agree.
            reader.Init(tree.Root(), 0, int64_t(bytes.size()), 0, kMemTempAlloc)
                .Start(&source, 0, bytes.size());
            fromTolerant->VirtualTransferSafeRead(reader);
            reader.GetCachedReader().End();
        }
        EXPECT_EQ(WriteObject(*fromTolerant), written) << Object::ClassNameOfID(classID);
        // Destroyed in the same turn, so objects of one class are gone before the next class is
        // handled.
        for (Object* object : {original, fromSwapped, fromTolerant})
            DestroyObjectInstance(object);
    }
}
} // namespace
