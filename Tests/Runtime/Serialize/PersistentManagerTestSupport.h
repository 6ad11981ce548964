#pragma once

#include "../BaseClasses/FakePersistentManager.h"
#include "../BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Transfer/TransferFlags.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace persisttest
{
// An asset with a name and a number; counts its after-load calls by mode.
class PMAsset : public NamedObject
{
public:
    static constexpr int32_t kClassID = 291;
    PMAsset(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeLoadingThread)
        : NamedObject(label, mode)
    {
    }
    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override { lastAfterLoadMode = mode, ++afterLoads; }
    void AfterLoadThreaded() override { ++threadedAfterLoads; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    int32_t m_Value = 0;
    int32_t lastAfterLoadMode = -1;
    int afterLoads = 0;
    int threadedAfterLoads = 0;
};

// Three references; reading on the loading path resolves them as loading code does.
class PMHolder : public PMAsset
{
public:
    static constexpr int32_t kClassID = 292;
    using PMAsset::PMAsset;
    int32_t GetClassID() const override { return kClassID; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        PMAsset::Transfer(transfer);
        for (PPtr<Object>& reference : m_Refs)
            transfer.Transfer(reference, "m_Ref");
        if constexpr (std::is_same_v<TransferFunction, BinaryStreamReader>)
        {
            const bool loading = (transfer.GetOptions() & kLoadingOnPreloadThread) != 0;
            for (int i = 0; i < 3; ++i)
                resolved[i] = ResolveInstanceIDDuringLoad(m_Refs[i].GetInstanceID(), loading);
        }
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> m_Refs[3];
    Object* resolved[3] = {};
};

// Its read pass dereferences its reference, which a read must never do.
class PMDereferencer : public PMAsset
{
public:
    static constexpr int32_t kClassID = 293;
    using PMAsset::PMAsset;
    int32_t GetClassID() const override { return kClassID; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        PMAsset::Transfer(transfer);
        transfer.Transfer(m_Ref, "m_Ref");
        if constexpr (std::is_same_v<TransferFunction, BinaryStreamReader>)
            dereferenced = m_Ref.Dereference();
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> m_Ref;
    Object* dereferenced = reinterpret_cast<Object*>(1);
};

// A global manager stand-in under the class ID and name of a real one.
template <int32_t kID> class PMManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = kID;
    PMManager(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeLoadingThread)
        : GlobalGameManager(label, mode)
    {
    }
    int32_t GetClassID() const override { return kID; }
    void AfterLoad(int32_t mode) override { lastAfterLoadMode = mode; }
    int32_t lastAfterLoadMode = -1;
};

// The managers the tests write, with their slots' class IDs and names.
struct ManagerClass
{
    int32_t slot;
    int32_t classID;
    const char* name;
};
constexpr ManagerClass kManagerClasses[] = {
    {kPlayerSettingsSlot, 129, "PlayerSettings"},
    {kInputManagerSlot, 13, "InputManager"},
    {kTagManagerSlot, 78, "TagManager"},
    {kGraphicsSettingsSlot, 30, "GraphicsSettings"},
    {kBuildSettingsSlot, 141, "BuildSettings"},
    {kQualitySettingsSlot, 47, "QualitySettings"},
    {kRuntimeInitializeOnLoadManagerSlot, 300, "RuntimeInitializeOnLoadManager"},
};

// Through the class registration list (a registry set up afterwards), or into the class maps at once,
// ahead of any list entry of the same ID.
void RegisterTestClasses();
void RegisterTestClassesDirectly();
// Adds a test manager of one of the classes above.
void AddTestManager(SerializedFileWriter& writer, int64_t localID, int32_t classID);

// Builds object bytes by hand, little-endian, as the write pass lays them out.
struct ByteBuilder
{
    void Int32(int32_t v) { Raw(&v, 4); }
    void Int64(int64_t v) { Raw(&v, 8); }
    void Text(const std::string& s)
    {
        Int32(static_cast<int32_t>(s.size()));
        Raw(s.data(), s.size());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void Reference(int32_t fileID, int64_t pathID)
    {
        Int32(fileID);
        Int64(pathID);
    }
    void Raw(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    std::vector<uint8_t> bytes;
};

// A fresh registry with the test classes, the file system, a persistent
// manager and a temporary folder per test; errors and console lines are recorded.
// Files are read through the asynchronous read thread, so suites over it are threaded.
class PersistentManagerTest : public FreshObjectRegistry
{
public:
    void SetUp() override;
    void TearDown() override;

    PersistentManager& Manager() { return *GetPersistentManager(); }
    std::string PathOf(const char* name) const { return m_Folder + "/" + name; }
    std::string Write(const SerializedFileWriter& writer, const char* name) const;
    // Writes an object whose references hold stand-in IDs, each written as the file reference given for it.
    struct Reference
    {
        int32_t instanceID;
        int32_t fileID;
        int64_t pathID;
    };
    static void AddWithReferences(SerializedFileWriter& writer, int64_t localID, Object& object,
                                  std::initializer_list<Reference> references);

    bool Logged(const std::string& text) const;
    bool Printed(const std::string& text) const;
    // Destroys every registered object (as engine clean-up does).
    static void DestroyAllObjects();

    std::vector<std::string> m_Errors;
    std::vector<std::string> m_Printed;
    std::string m_Folder;
};
} // namespace persisttest
