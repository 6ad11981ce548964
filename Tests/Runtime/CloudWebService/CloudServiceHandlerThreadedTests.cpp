/*
 * Runs CloudServiceHandler on real folders below the persistent data folder, and then the manager
 * that hands out one handler per service type and updates it from a player loop hook. Initialize
 * ties a handler to a project and sets up its folders; saving files is refused before it. Shutdown
 * ends that state and takes the handler off the manager's active list. Project names carry the
 * process ID, so test runs side by side keep apart and each can delete its whole project folder.
 */
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/CloudWebService/CloudServiceHandler.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Files/FolderOperations.h"
#include "Runtime/Loading/ApplicationFolders.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Files/FileTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace OrvelEngine::CloudWebService;

namespace
{

// A path that does not exist and a path to a plain file both give false, because a failing stat
// counts as no folder.
bool IsFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A handler over the process's persistent data folder, under a project id of its own.
class CloudServiceHandlerThreaded : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeFileSystem();
        base = GetPersistentDataFolder().c_str();
        // With an empty base the project folder would be built from the root of the file system.
        ASSERT_FALSE(base.empty());
        // The round keeps tests of one process apart: process 4711 uses cloud-test-4711-0, then
        // cloud-test-4711-1.
        project = "cloud-test-" + std::to_string(getpid()) + "-" + std::to_string(s_Round++);
        projectFolder = base + "/Orvel/" + project;
        // The type is set before a test calls Initialize, since it gives the service folder its
        // name, here Analytics.
        handler.SetServiceType(kCloudServiceAnalytics);
    }
    void TearDown() override
    {
        // The handler is shut down before its folder is deleted under it. A test that has already
        // done so only gets false here.
        handler.Shutdown();
        std::system(("rm -rf '" + projectFolder + "'").c_str());
    }

    static inline int s_Round = 0;
    std::string base;
    std::string project;
    std::string projectFolder;
    CloudServiceHandler handler;
};

TEST_F(CloudServiceHandlerThreaded, FoldersFollowTheProjectAndTheType)
{
    EXPECT_FALSE(handler.SaveFile("note.txt", "x")) << "not initialized";
    ASSERT_TRUE(handler.Initialize(project));
    // The second call is refused and changes nothing: the paths below still belong to the first
    // project.
    EXPECT_FALSE(handler.Initialize("other"));
    EXPECT_EQ(handler.GetServiceFolder(), projectFolder + "/Analytics");
    EXPECT_EQ(handler.GetArchivePath(), projectFolder + "/Analytics/ArchivedEvents");
    EXPECT_TRUE(IsFolder(handler.GetArchivePath()));
}

TEST_F(CloudServiceHandlerThreaded, TheOlderLayoutIsMovedWhenTheArchiveIsMissing)
{
    const std::string older = projectFolder + "/Cloud/Analytics";
    // The older layout has an extra Cloud level. It is laid out before Initialize because the move
    // happens there, and no archive exists yet at the new place.
    ASSERT_TRUE(CreateDirectoryRecursive((older + "/ArchivedEvents/1.0").c_str()));
    ASSERT_TRUE(WriteTextFile(older + "/note.txt", "kept"));
    ASSERT_TRUE(handler.Initialize(project));
    // The old folder must be gone, which tells a move from a copy.
    EXPECT_FALSE(IsFolder(older));
    EXPECT_EQ(ReadTextFile(projectFolder + "/Analytics/note.txt"), "kept");
    EXPECT_TRUE(IsFolder(projectFolder + "/Analytics/ArchivedEvents/1.0"));
}

TEST_F(CloudServiceHandlerThreaded, FilesAreSavedRestoredAndNamesChecked)
{
    ASSERT_TRUE(handler.Initialize(project));
    ASSERT_TRUE(handler.SaveFile("note.txt", "hello"));
    std::string content;
    ASSERT_TRUE(handler.RestoreFile("note.txt", content));
    EXPECT_EQ(content, "hello");
    EXPECT_FALSE(handler.RestoreFile("none", content));
    ASSERT_TRUE(handler.SaveFile("empty", ""));
    EXPECT_FALSE(handler.RestoreFile("empty", content)) << "a zero-length file restores nothing";

    // Capturing starts here, so the first error in the log belongs to the first name in the list.
    ScopedLogCapture log;
    // The names cover the dot entries, a step to the parent, both kinds of separator and an
    // embedded zero. The last one is given its length of 3, because the string would otherwise end
    // at the zero and be a plain "a".
    for (const std::string& bad : {std::string(""), std::string("."), std::string(".."), std::string("../x"),
                                   std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3)})
    {
        EXPECT_FALSE(handler.SaveFile(bad, "x")) << bad;
        EXPECT_FALSE(handler.RestoreFile(bad, content)) << bad;
        EXPECT_FALSE(handler.SaveFileFromServer(bad, "http://x/", {}, nullptr, "")) << bad;
    }
    EXPECT_FALSE(IsFolder(projectFolder + "/x"));
    ASSERT_FALSE(log.Messages(kLogTypeError).empty());
    EXPECT_NE(log.Messages(kLogTypeError)[0].find("refused the file name ''"), std::string::npos);

    CloudServiceHandler other;
    other.SetServiceType(kCloudServiceAnalytics);
    // The project name becomes part of the folder path, so a name that climbs out of it is refused
    // as well.
    EXPECT_FALSE(other.Initialize("../escape"));
}

TEST_F(CloudServiceHandlerThreaded, HeaderArraysArePairsAndAnOddLastNameIsIgnored)
{
    ASSERT_TRUE(handler.Initialize(project));
    CloudServiceConfig config;
    config.eventsUrl = "http://127.0.0.1:9/events";
    // This header is missing from the expected map: starting the dispatcher replaces the client's
    // headers instead of adding to them.
    handler.GetRestClient().SetRequestHeader("stale", "from before");
    // The list is read in pairs: "a" gets "1", while "b" has no value and is left out. Accept and
    // Content-Type are in the result without being passed.
    ASSERT_TRUE(handler.StartEventDispatcher(config, {"a", "1", "b"}));
    const WWWRestHeaderMap expected = {{"Accept", "*/*"}, {"Content-Type", "application/json"}, {"a", "1"}};
    EXPECT_EQ(handler.GetRestClient().GetRequestHeaders(), expected);
}

TEST_F(CloudServiceHandlerThreaded, AnEditorHandlerIsNotUpdatedAndShutdownStopsEverything)
{
    CloudServiceHandler editor;
    editor.SetServiceType(kCloudServiceEditorAnalytics);
    ASSERT_TRUE(editor.Initialize(project));
    EXPECT_TRUE(editor.Update()) << "finished: never updated per frame";
    ASSERT_TRUE(handler.Initialize(project));
    // False means that the handler wants further updates. After Shutdown the same call returns
    // true, as it does for the editor handler from the start.
    EXPECT_FALSE(handler.Update());
    EXPECT_TRUE(handler.Shutdown());
    EXPECT_FALSE(handler.Shutdown());
    EXPECT_TRUE(handler.Update());
    EXPECT_FALSE(handler.StartEventHandler("s", 1, 1));
}

class CloudWebServicesManagerTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        // The classes are registered before the class registry is set up, and the manager table
        // gets its class IDs after that. The test relies on this to produce the manager by its
        // class ID.
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
        InitializeManagerTableClassIDs();
        InitializeFileSystem();
    }
    void TearDown() override
    {
        // The slot is cleared before the base tear-down, since the test destroys the manager
        // itself and the table would keep a pointer to it.
        GetManagerTable().SetManager(kCloudWebServicesManagerSlot, nullptr);
        FreshObjectRegistry::TearDown();
    }
};

TEST_F(CloudWebServicesManagerTest, OneHandlerPerTypeUpdatedWhileInitialized)
{
    EXPECT_EQ(GetManagerTable().GetExpectedClassID(kCloudWebServicesManagerSlot), 301);
    auto* manager = static_cast<CloudWebServicesManager*>(
        Object::Produce(CloudWebServicesManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    ASSERT_NE(manager, nullptr);
    GetManagerTable().SetManager(kCloudWebServicesManagerSlot, manager);
    // Producing the manager is enough to install the hook; destroying it at the end of the test
    // clears the hook again.
    EXPECT_NE(GetPlayerLoopCallbacks().hooks[kHookCloudServices], nullptr);

    CloudServiceHandler* first = manager->GetOrCreateCloudServiceHandler(kCloudServiceAnalytics);
    ASSERT_NE(first, nullptr);
    // A second request for the same type gives the same object, not a new one. An unknown type or
    // the number 7 gives null.
    EXPECT_EQ(manager->GetOrCreateCloudServiceHandler(kCloudServiceAnalytics), first);
    EXPECT_EQ(manager->GetOrCreateCloudServiceHandler(kCloudServiceUnknown), nullptr);
    EXPECT_EQ(manager->GetOrCreateCloudServiceHandler(7), nullptr);

    // Two script objects share the handler: it outlives the first release.
    first->AddRef();
    first->AddRef();
    const std::string project = "cloud-manager-" + std::to_string(getpid());
    ASSERT_TRUE(first->Initialize(project));
    EXPECT_EQ(manager->GetActiveHandlers().size(), 1u);
    // Runs one frame's update through the hook. An initialized handler is not finished, so it
    // stays on the active list.
    CallPlayerLoopHook(kHookCloudServices);
    EXPECT_EQ(manager->GetActiveHandlers().size(), 1u);
    // Two references were taken, so one is left and the handler stays initialized.
    first->Release();
    EXPECT_TRUE(first->IsInitialized());
    // Leaving the active list depends on Shutdown, not on the last reference: the list is empty
    // while one is still held.
    first->Shutdown();
    EXPECT_TRUE(manager->GetActiveHandlers().empty());
    // Gives back the last reference taken above; the pointer is not used after this.
    first->Release();

    DestroyObjectInstance(manager);
    EXPECT_EQ(GetPlayerLoopCallbacks().hooks[kHookCloudServices], nullptr);
    std::system(
        ("rm -rf '" + std::string(GetPersistentDataFolder().c_str()) + "/Orvel/" + project + "'").c_str());
}

} // namespace
