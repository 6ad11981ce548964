/*
 * Writes sample objects to serialized files, reads them back and compares the results. The base
 * fixture builds a class registry and a temporary folder for each test. A test fills samples,
 * writes them with WriteFile, reopens the path with Open and checks the objects with
 * ExpectSameSample. Error messages go through a static callback to the fixture that is currently
 * set up, where Logged searches them. InMemorySerializedFile reaches the same kind of file object
 * from a byte array, with no folder involved.
 */
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/SerializedAssetFile.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// A small asset class with a name, numbers and an array; registered as class 290.
class SampleAsset : public NamedObject
{
public:
    static constexpr int32_t kClassID = 290;
    SampleAsset(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeNormal)
        : NamedObject(label, mode)
    {
    }
    int32_t GetClassID() const override { return kClassID; }
    // Only counts the call and leaves the fields as they are, so a test can tell whether and how
    // often an object was reset.
    void Reset() override { resetCount++; }

    int32_t m_Count = 0;
    float m_Scale = 0;
    dynamic_array<int32_t> m_Values;
    int resetCount = 0;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Base fields go first, then these in a fixed order. The same template serves whichever
        // transfer type is passed in, so the order and the names here define the sample's layout.
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Values, "m_Values");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};

// Registers the sample class over a fresh class registry; captures error
// logs (and keeps them off the console) while a test runs.
class SerializedFileTest : public testing::Test
{
public:
    void SetUp() override
    {
        InitializeFileSystem();
        // The storage has to exist before a class is registered in it, and NamedObject goes in
        // before the sample that names it as its base.
        CreateClassRegistryStorage();
        RegisterClass_NamedObject();
        Object::RegisterClass(SampleAsset::kClassID, NamedObject::kClassID, "SampleAsset",
                              sizeof(SampleAsset), &ProduceObject<SampleAsset>, false);
        Current() = this;
        SetConsolePrintHook(&Silence);
        GetCallbackRegistry().logMessage.Register(&Record);
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/orvel-sfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        // Undoes SetUp: the callback is removed before the pointer it uses is cleared.
        GetCallbackRegistry().logMessage.Unregister(&Record);
        SetConsolePrintHook(nullptr);
        Current() = nullptr;
        DestroyClassRegistryStorage();
        std::string command = "rm -rf '" + m_Folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    static void FillSample(SampleAsset& asset, const char* name, int32_t count)
    {
        asset.SetName(name);
        asset.m_Count = count;
        asset.m_Scale = 0.5f * static_cast<float>(count);
        // Appends, so the asset must start with no values for m_Count to match the array. A count
        // of 3 gives scale 1.5 and values 7, 1007, 2007.
        for (int32_t i = 0; i < count; ++i)
            asset.m_Values.push_back(i * 1000 + 7);
    }

    // The three samples the tests write: names "Crate", "Barrel", "Lampost", counts 1 to 3.
    static void FillSampleFor(SampleAsset& asset, int index);

    static void ExpectSameSample(const SampleAsset& actual, const SampleAsset& expected)
    {
        EXPECT_STREQ(actual.GetName(), expected.GetName());
        EXPECT_EQ(actual.m_Count, expected.m_Count);
        EXPECT_EQ(actual.m_Scale, expected.m_Scale);
        // Stops here on a size mismatch, since the loop below would index past the shorter array.
        // It leaves only this helper; the calling test goes on.
        ASSERT_EQ(actual.m_Values.size(), expected.m_Values.size());
        for (size_t i = 0; i < actual.m_Values.size(); ++i)
            EXPECT_EQ(actual.m_Values[i], expected.m_Values[i]);
    }

    std::string WriteFile(const SerializedFileWriter& writer, const char* name = "file.assets") const
    {
        std::string path = m_Folder + "/" + name;
        EXPECT_TRUE(writer.WriteToPath(path.c_str()));
        return path;
    }

    // Opens path; the file is released by the test's Close.
    SerializedAssetFile* Open(const std::string& path, uint32_t options = 0, int32_t* result = nullptr)
    {
        // The file is returned even when InitializeRead fails, so a test of a bad file passes
        // result to see the code and still has an object to release.
        SerializedAssetFile* file = OrvelNew<SerializedAssetFile>(kMemSerialization);
        int32_t opened =
            file->InitializeRead(path.c_str(), SerializedFileResources(), 7168, 2, options, 0, -1);
        if (result != nullptr)
            *result = opened;
        return file;
    }

    bool Logged(const std::string& text) const
    {
        for (const std::string& error : m_Errors)
            if (error.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> m_Errors;
    std::string m_Folder;

private:
    // The log hooks are plain static functions without a this pointer, so they find the running
    // fixture here.
    static SerializedFileTest*& Current()
    {
        static SerializedFileTest* s_Current = nullptr;
        return s_Current;
    }
    static int Silence(int32_t, const char*, va_list) { return 0; }
    static void Record(const char* message, const char*, LogType type, bool)
    {
        // Keeps messages of the error type only; other log types are dropped, and Logged will not
        // find them.
        if (Current() != nullptr && type == kLogTypeError)
            Current()->m_Errors.push_back(message);
    }
};

// Files opened by path are read on the asynchronous read manager's thread.
class SerializedFileThreaded : public SerializedFileTest
{
public:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the read manager is gone before
        // the folder is deleted.
        SerializedFileTest::SetUp();
        ASSERT_TRUE(CreateAsyncReadManager());
    }
    void TearDown() override
    {
        DestroyAsyncReadManager();
        SerializedFileTest::TearDown();
    }
};

// Opens bytes held in memory.
struct InMemorySerializedFile
{
    // The reader is built over the member copy, not the caller's array. Members are initialised in
    // declaration order, so data must stay declared before source; file comes last and is
    // therefore destroyed before the reader it was opened on.
    explicit InMemorySerializedFile(const dynamic_array<uint8_t>& bytes) : data(bytes), source(data) {}
    int32_t Open(uint32_t options = 0, int64_t base = 0, int64_t size = -1)
    {
        return file.InitializeRead(source, options, base, size);
    }
    dynamic_array<uint8_t> data;
    MemoryCacheReader source;
    SerializedAssetFile file;
};
