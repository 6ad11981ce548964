#include "Runtime/CloudWebService/CloudServiceHandler.h"

#include "Runtime/CloudWebService/CloudFiles.h"
#include "Runtime/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/CloudWebService/WebFileDownloader.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FolderOperations.h"
#include "Runtime/Loading/ApplicationFolders.h"

namespace OrvelEngine::CloudWebService
{
namespace
{

// Blocks are read back through one buffer of this size.
constexpr size_t kReadBufferSize = 2048;

void FillHeaders(IRestClient& client, const std::vector<std::string>& headers)
{
    for (size_t i = 0; i + 1 < headers.size(); i += 2)
        client.SetRequestHeader(headers[i], headers[i + 1]);
}

bool CheckName(std::string_view name, const char* what)
{
    if (CloudServiceHandler::IsSafePathComponent(name))
        return true;
    std::string message = std::string("Cloud service refused the ") + what + " '";
    for (char c : name)
        message += c == '\0' ? std::string("\\0") : std::string(1, c);
    message += "': it must be one folder or file name";
    ORVEL_LOG_ERROR(message.c_str());
    return false;
}

} // namespace

struct CloudServiceHandler::RestoreJob
{
    CloudServiceHandler* handler;
    std::string fileName;
};

CloudServiceHandler::CloudServiceHandler() : m_Dispatcher(m_RestClient)
{
}

CloudServiceHandler::~CloudServiceHandler()
{
    Shutdown();
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->RemoveHandler(*this);
}

const char* CloudServiceHandler::GetServiceFolderName(uint32_t type)
{
    switch (type)
    {
    case kCloudServiceAnalytics:
        return "Analytics";
    case kCloudServiceEditorAnalytics:
        return "EditorAnalytics";
    default:
        return "UnknownType";
    }
}

bool CloudServiceHandler::IsSafePathComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void CloudServiceHandler::SetServiceType(uint32_t type)
{
    m_ServiceName = GetServiceFolderName(type);
    m_ServiceType = type;
}

void CloudServiceHandler::BuildFolders()
{
    std::string base(GetPersistentDataFolder().c_str());
    m_ServiceFolder = base + "/Orvel/" + m_ProjectId + "/" + m_ServiceName;
    m_ArchivePath = m_ServiceFolder + "/ArchivedEvents";
    FileSystemEntry archive(m_ArchivePath.c_str());
    if (archive.Exists())
        return;
    // The older layout kept the service below "Cloud".
    std::string older = base + "/Orvel/" + m_ProjectId + "/Cloud/" + m_ServiceName;
    FileSystemEntry olderFolder(older.c_str());
    FileSystemEntry serviceFolder(m_ServiceFolder.c_str());
    if (olderFolder.IsDirectory() && !serviceFolder.Exists())
        MoveFileOrDirectory(olderFolder, serviceFolder, 0);
    CreateDirectoryRecursive(m_ArchivePath.c_str());
}

bool CloudServiceHandler::Initialize(const std::string& projectId)
{
    if (m_Initialized || !CheckName(projectId, "project id"))
        return false;
    m_ProjectId = projectId;
    BuildFolders();
    m_Scheduler.Start();
    m_ReadBuffer.reset(new char[kReadBufferSize]);
    m_EventHandler.Initialize(m_ArchivePath, &m_Scheduler);
    m_Dispatcher.Initialize(m_ArchivePath, m_ReadBuffer.get(), kReadBufferSize, &m_Scheduler);
    m_EventHandler.SetListener(&m_Dispatcher);
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->AddActiveHandler(*this);
    m_Initialized = true;
    return true;
}

bool CloudServiceHandler::Shutdown()
{
    if (!m_Initialized)
        return false;
    m_Initialized = false;
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->RemoveActiveHandler(*this);
    // Stopping first lets the open block reach the disk and a block being sent keep its remaining events.
    m_EventHandler.Stop();
    m_Dispatcher.Stop();
    m_EventHandler.Uninitialize();
    m_Dispatcher.Uninitialize();
    m_Scheduler.Stop();
    m_ReadBuffer.reset();
    for (auto& download : m_FileDownloads)
        download->GetClient().Cancel();
    m_FileDownloads.clear();
    return true;
}

bool CloudServiceHandler::StartEventHandler(const std::string& sessionInfo, int32_t maxEventsPerBlock,
                                            int32_t flushIntervalSeconds)
{
    return m_EventHandler.Start(sessionInfo, maxEventsPerBlock, flushIntervalSeconds);
}

bool CloudServiceHandler::PauseEventHandler(bool closeCurrent)
{
    return m_EventHandler.Pause(closeCurrent);
}

bool CloudServiceHandler::StopEventHandler()
{
    return m_EventHandler.Stop();
}

bool CloudServiceHandler::StartEventDispatcher(const CloudServiceConfig& config,
                                               const std::vector<std::string>& headers)
{
    if (m_Dispatcher.GetState() == DataDispatcher::kUninitialized)
        return false;
    // A running dispatcher keeps the configuration it runs with.
    if (m_Dispatcher.GetState() == DataDispatcher::kRunning)
        return true;
    m_Config = config;
    m_RestClient.GetRequestHeaders().clear();
    FillHeaders(m_RestClient, headers);
    return m_Dispatcher.Start(m_Config);
}

bool CloudServiceHandler::PauseEventDispatcher()
{
    return m_Dispatcher.Pause();
}

bool CloudServiceHandler::StopEventDispatcher()
{
    return m_Dispatcher.Stop();
}

void CloudServiceHandler::ResetNetworkRetryIndex()
{
    m_Dispatcher.ResetNetworkRetryIndex();
}

bool CloudServiceHandler::QueueEvent(CloudEvent* event)
{
    return m_EventHandler.QueueEvent(event);
}

bool CloudServiceHandler::SaveFileFromServer(const std::string& fileName, const std::string& url,
                                             const std::vector<std::string>& headers,
                                             ScriptingObjectPtr callbackTarget,
                                             const std::string& callbackMethod)
{
    if (!m_Initialized || !CheckName(fileName, "file name"))
        return false;
    auto download = std::make_unique<WebFileDownloader>();
    download->GetClient().SetUrl(url);
    download->SetFilePath(m_ServiceFolder + "/" + fileName);
    // Scripts hear of the name they gave, not of the path.
    download->SetFileName(fileName);
    download->SetCallback(callbackTarget, callbackMethod);
    FillHeaders(download->GetClient(), headers);
    m_FileDownloads.push_back(std::move(download));
    if (m_FileDownloads.size() == 1)
        m_FileDownloads.front()->GetClient().Get();
    return true;
}

bool CloudServiceHandler::SaveFile(const std::string& fileName, std::string_view bytes)
{
    if (!m_Initialized || !CheckName(fileName, "file name"))
        return false;
    return WriteCloudFileReplacing(m_ServiceFolder + "/" + fileName, bytes);
}

bool CloudServiceHandler::RestoreFile(const std::string& fileName, std::string& content)
{
    if (!m_Initialized || !CheckName(fileName, "file name"))
        return false;
    std::string bytes;
    if (!ReadCloudFile(m_ServiceFolder + "/" + fileName, bytes) || bytes.empty())
        return false;
    content = std::move(bytes);
    return true;
}

void CloudServiceHandler::RestoreFileJob(void* data)
{
    std::unique_ptr<RestoreJob> job(static_cast<RestoreJob*>(data));
    std::string content;
    bool ok = job->handler->RestoreFile(job->fileName, content);
    if (job->handler->m_Listener != nullptr)
        job->handler->m_Listener->OnFileRestored(job->fileName, content, ok);
}

bool CloudServiceHandler::RestoreFileAsync(const std::string& fileName)
{
    if (!m_Initialized)
        return false;
    auto* job = new RestoreJob{this, fileName};
    if (m_Scheduler.ScheduleJob(&RestoreFileJob, job))
        return true;
    delete job;
    return false;
}

void CloudServiceHandler::Release()
{
    if (m_References.fetch_sub(1) != 1)
        return;
    Shutdown();
    delete this;
}

void CloudServiceHandler::UpdateFileDownloads()
{
    if (m_FileDownloads.empty())
        return;
    WebFileDownloader& download = *m_FileDownloads.front();
    download.GetClient().Update();
    if (!download.IsDone())
        return;
    download.CheckETag();
    download.InvokeCallback();
    if (m_Listener != nullptr)
        m_Listener->OnFileDownloaded(download.GetFileName(), download.GetETag(), download.IsModified(),
                                     download.GetClient().GetResponseCode());
    m_FileDownloads.pop_front();
    if (!m_FileDownloads.empty())
        m_FileDownloads.front()->GetClient().Get();
}

bool CloudServiceHandler::Update()
{
    if (!m_Initialized || m_ServiceType == kCloudServiceEditorAnalytics)
        return true;
    UpdateFileDownloads();
    m_EventHandler.Update();
    m_Dispatcher.Update();
    return false;
}

} // namespace OrvelEngine::CloudWebService
