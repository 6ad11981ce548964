/*
 * Runs the script-side CloudService class against a native manager that each fixture test creates
 * and puts into the manager table. The bindings are registered before the base suite set-up, and
 * every test then builds the file system and manager before it touches a script object. Calls go
 * through the managed class, and the tests judge them by returned strings, raised exception text
 * and log entries. Files are written below the persistent data folder under a per-process project
 * name, which TearDown removes again. The closing layout test uses no fixture and compares two
 * struct layouts.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/CloudWebService/CloudServiceBindings.h"
#include "Runtime/CloudWebService/CloudServiceHandler.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/ApplicationFolders.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/CloudService.h"

#include <cstddef>
#include <unistd.h>

namespace
{
using calvex::Ref;
using OrvelEngine::CloudService;
using OrvelEngine::CloudServiceType;

Ref<calvex::String> Text(const char* utf8)
{
    return calvex::NewString(std::string_view(utf8));
}

// Reads the pointer stored right behind the object header, so it relies on CloudService keeping
// its handler pointer as its first field. The result serves for identity and null checks and is
// not dereferenced.
void* HandlerOf(CloudService& service)
{
    return *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(&service) + calvex::kObjectHeaderSize);
}

// The scripts' CloudService over the manager in its slot.
class CloudServiceScript : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        // As the cloud services' class registration does before the scripting runtime starts.
        AddInternalCallRegistration(&OrvelEngine::CloudWebService::RegisterCloudServiceBindings);
        ScriptFixture::SetUpTestSuite();
    }
    void SetUp() override
    {
        ScriptFixture::SetUp();
        InitializeFileSystem();
        m_Services = static_cast<CloudWebServicesManager*>(
            Object::Produce(CloudWebServicesManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kCloudWebServicesManagerSlot, m_Services);
        // The process id keeps test processes running at the same time out of each other's folder:
        // process 4711 writes below cloud-script-4711.
        m_Project = "cloud-script-" + std::to_string(getpid());
    }
    void TearDown() override
    {
        // The slot is cleared directly after the manager is destroyed and before the base
        // teardown, so nothing that runs there can fetch a dangling manager from the table.
        DestroyObjectInstance(m_Services);
        GetManagerTable().SetManager(kCloudWebServicesManagerSlot, nullptr);
        // Removes the whole project folder, the parent of the Analytics folder that
        // get_serviceFolderName reports. The single quotes keep a data path with spaces in one
        // shell word.
        std::system(
            ("rm -rf '" + std::string(GetPersistentDataFolder().c_str()) + "/Orvel/" + m_Project + "'")
                .c_str());
        ScriptFixture::TearDown();
    }

    CloudWebServicesManager* m_Services = nullptr;
    std::string m_Project;
};

TEST_F(CloudServiceScript, TwoObjectsShareAHandlerThatSavesAndRestoresFiles)
{
    Ref<CloudService> first = calvex::New<CloudService>(CloudServiceType::Analytics);
    Ref<CloudService> second = calvex::New<CloudService>(CloudServiceType::Analytics);
    // Two null handlers would also compare equal, so the non-null check has to come before the
    // identity check.
    ASSERT_NE(HandlerOf(*first), nullptr);
    EXPECT_EQ(HandlerOf(*first), HandlerOf(*second));
    ASSERT_TRUE(first->Initialize(Text(m_Project.c_str())));
    EXPECT_FALSE(second->Initialize(Text(m_Project.c_str()))) << "one handler, initialized once";
    EXPECT_TRUE(first->SaveFile(Text("note.txt"), Text("hello")));
    // Saved through one object and read through the other, which shows that the project and its
    // files belong to the shared handler and not to the script object.
    Ref<calvex::String> restored = second->RestoreFile(Text("note.txt"));
    ASSERT_FALSE(restored.IsNull());
    EXPECT_EQ(restored->ToUtf8(), "hello");
    // A file that does not exist gives a null string and raises nothing, unlike the null file name
    // below.
    EXPECT_TRUE(first->RestoreFile(Text("none")).IsNull());
    EXPECT_EQ(first->get_serviceFolderName()->ToUtf8(),
              std::string(GetPersistentDataFolder().c_str()) + "/Orvel/" + m_Project + "/Analytics");
    EXPECT_EQ(Raised([&] { first->SaveFile(Ref<calvex::String>(), Text("x")); }),
              "System.NullReferenceException: fileName is null");
    EXPECT_EQ(Raised([&] { first->QueueEvent(Ref<calvex::String>(), OrvelEngine::CloudEventFlags::None); }),
              "System.NullReferenceException: eventData is null");

    // Disposing twice must give up this object's hold on the handler just once. A second release
    // could take the handler away from the other object, which still has to save a file below.
    first->Dispose();
    first->Dispose();
    EXPECT_EQ(Raised([&] { first->Initialize(Text("p1")); }),
              "System.NullReferenceException: CloudServiceHandler has already been destroyed");
    // The other object still holds the handler.
    EXPECT_TRUE(second->SaveFile(Text("note.txt"), Text("again")));
    second->Dispose();
}

TEST_F(CloudServiceScript, AnUnknownTypeGetsNoHandler)
{
    // Recording starts before the object is made, because the message is logged during
    // construction.
    RecordLog();
    Ref<CloudService> service = calvex::New<CloudService>(CloudServiceType::UnknownType);
    // Construction logs and still returns an object, one without a handler. Later calls on it
    // raise the same text as calls after Dispose.
    EXPECT_EQ(LogsContaining("Unable to initialize CloudServiceHandler").size(), 1u);
    EXPECT_EQ(Raised([&] { service->Initialize(Text("p1")); }),
              "System.NullReferenceException: CloudServiceHandler has already been destroyed");
    service->Dispose();
}

TEST_F(CloudServiceScript, HeadersFlattenInPairs)
{
    // A null dictionary gives a null array, not an empty one.
    EXPECT_TRUE(CloudService::HeadersToArray(Ref<CloudService::Headers>()).IsNull());
    Ref<CloudService::Headers> headers = CloudService::Headers::New();
    headers->Add(Text("a"), Text("1"));
    headers->Add(Text("x-probe"), Text("2"));
    auto flat = CloudService::HeadersToArray(headers);
    // Each header takes two neighbouring elements, key then value. Two headers give a, 1, x-probe,
    // 2, so index 0 is the first key and index 3 the last value.
    ASSERT_EQ(flat->Length(), 4u);
    EXPECT_EQ(flat->Elements()[0]->ToUtf8(), "a");
    EXPECT_EQ(flat->Elements()[3]->ToUtf8(), "2");
    headers->Set(Text("b"), Ref<calvex::String>());
    // Compares just the type name, which is 7 characters for "System." and 22 for the rest, 29 in
    // all. The message behind it is left open.
    EXPECT_EQ(Raised([&] { CloudService::HeadersToArray(headers); }).substr(0, 29),
              "System.NullReferenceException");
}

// The two structs describe the same memory, so a field that is added, moved or resized on one side
// alone makes the native code read the wrong bytes. The offsets catch a shifted field, and the
// size catches a change after the last one compared.
TEST(CloudServiceConfigLayout, TheNativeMirrorReadsTheScriptsFields)
{
    using Mirror = OrvelEngine::CloudWebService::ManagedCloudServiceConfig;
    using Managed = OrvelEngine::CloudServiceConfig;
    EXPECT_EQ(offsetof(Mirror, m_MaxEventsPerDispatch), offsetof(Managed, m_MaxEventsPerDispatch));
    EXPECT_EQ(offsetof(Mirror, m_PauseAfterDispatches), offsetof(Managed, m_PauseAfterDispatches));
    EXPECT_EQ(offsetof(Mirror, m_HeaderKey), offsetof(Managed, m_HeaderKey));
    EXPECT_EQ(offsetof(Mirror, m_EventsUrl), offsetof(Managed, m_EventsUrl));
    EXPECT_EQ(offsetof(Mirror, m_RetryDelays), offsetof(Managed, m_RetryDelays));
    EXPECT_EQ(sizeof(Mirror), sizeof(Managed));
}

} // namespace
