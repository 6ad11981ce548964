#pragma once

#include "Runtime/CloudWebService/CloudEventHandler.h"
#include "Runtime/CloudWebService/CloudJobScheduler.h"
#include "Runtime/CloudWebService/CloudServiceConfig.h"
#include "Runtime/CloudWebService/DataDispatcher.h"
#include "Runtime/CloudWebService/RestClient.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace OrvelEngine::CloudWebService
{

class CloudEvent;
class WebFileDownloader;

enum CloudServiceType : uint32_t
{
    kCloudServiceUnknown = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditorAnalytics = 2, // never updated per frame
};

// Told of finished downloads and asynchronous restores; optional.
class ICloudServiceHandlerListener
{
public:
    virtual void OnFileDownloaded(const std::string& fileName, const std::string& etag, bool modified,
                                  uint32_t responseCode) = 0;
    virtual void OnFileRestored(const std::string& fileName, const std::string& content, bool ok) = 0;

protected:
    ~ICloudServiceHandlerListener() = default;
};

// One cloud service of one project: its folders
//   <persistent data>/Orvel/<project id>/<service folder>/ArchivedEvents,
// the event archive and its upload, file saves and restores in the service
// folder and a queue of file downloads, one running at a time. Reference
// counted (one reference at construction, the manager's); the last Release
// shuts it down and deletes it. Main thread, but AddRef and Release.
class CloudServiceHandler
{
public:
    CloudServiceHandler();
    ~CloudServiceHandler();
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    // The folder name of a type; null for a type without a handler.
    static const char* GetServiceFolderName(uint32_t type);
    // A project id or file name becomes one path component: refused when
    // empty, "." or "..", or holding "/", "\" or NUL.
    static bool IsSafePathComponent(std::string_view name);

    void SetServiceType(uint32_t type);
    uint32_t GetServiceType() const { return m_ServiceType; }
    void SetListener(ICloudServiceHandlerListener* listener) { m_Listener = listener; }
    bool Initialize(const std::string& projectId);
    bool Shutdown();
    bool IsInitialized() const { return m_Initialized; }

    bool StartEventHandler(const std::string& sessionInfo, int32_t maxEventsPerBlock,
                           int32_t flushIntervalSeconds);
    bool PauseEventHandler(bool closeCurrent);
    bool StopEventHandler();
    // Headers as name, value pairs; an odd last element is ignored.
    bool StartEventDispatcher(const CloudServiceConfig& config, const std::vector<std::string>& headers);
    bool PauseEventDispatcher();
    bool StopEventDispatcher();
    void ResetNetworkRetryIndex();
    bool QueueEvent(CloudEvent* event);
    bool SaveFileFromServer(const std::string& fileName, const std::string& url,
                            const std::vector<std::string>& headers, ScriptingObjectPtr callbackTarget,
                            const std::string& callbackMethod);
    bool SaveFile(const std::string& fileName, std::string_view bytes);
    bool RestoreFile(const std::string& fileName, std::string& content);
    bool RestoreFileAsync(const std::string& fileName);

    void AddRef() { m_References.fetch_add(1); }
    void Release();
    // Per frame from the manager: true when it is to leave the active list.
    bool Update();

    const std::string& GetServiceFolder() const { return m_ServiceFolder; }
    const std::string& GetArchivePath() const { return m_ArchivePath; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    WWWRestClient& GetRestClient() { return m_RestClient; }
    CloudEventHandler& GetEventHandler() { return m_EventHandler; }
    size_t GetDownloadCount() const { return m_FileDownloads.size(); }

private:
    struct RestoreJob;
    static void RestoreFileJob(void* data);
    void BuildFolders();
    void UpdateFileDownloads();

    uint32_t m_ServiceType = kCloudServiceUnknown;
    std::string m_ProjectId;
    std::string m_ServiceName;
    std::string m_ServiceFolder;
    std::string m_ArchivePath;
    CloudServiceConfig m_Config;
    CloudJobScheduler m_Scheduler;
    CloudEventHandler m_EventHandler;
    WWWRestClient m_RestClient;
    DataDispatcher m_Dispatcher;
    std::unique_ptr<char[]> m_ReadBuffer;
    bool m_Initialized = false;
    std::atomic<int32_t> m_References{1};
    std::deque<std::unique_ptr<WebFileDownloader>> m_FileDownloads;
    ICloudServiceHandlerListener* m_Listener = nullptr;
};

} // namespace OrvelEngine::CloudWebService
