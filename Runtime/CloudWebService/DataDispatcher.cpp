/*
 * Sends blocks of events to the server by POST, one block at a time, and deletes a block's folder
 * once its events have been sent. After Initialize and Start, DispatchNext picks an archived
 * folder, SendBlock posts its first batch, and Update drives the client. OnDownloadComplete then
 * either schedules a job that drops the sent events and posts the next batch, or sets a delay
 * after which Update has the same request posted again. Scheduler jobs carry out the steps between
 * requests; the state, idle flag and delay are atomics, and m_ClientLock guards the client.
 */
#include "Runtime/CloudWebService/DataDispatcher.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/CloudWebService/CloudEvent.h"
#include "Runtime/CloudWebService/CloudJobScheduler.h"
#include "Runtime/CloudWebService/CloudServiceConfig.h"
#include "Runtime/CloudWebService/RestClient.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Files/FileSystem.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace OrvelEngine::CloudWebService
{
namespace
{

void AppendJsonString(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                snprintf(escaped, sizeof(escaped), "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                out += escaped;
            }
            else
                out.push_back(c);
        }
    }
    out.push_back('"');
}

// The optional first member: the session header under its key.
void AppendHeaderMember(std::string& out, const CloudServiceConfig& config, const DataBlock& block)
{
    if (block.sessionHeader.empty())
        return;
    AppendJsonString(out, config.sessionHeaderKey);
    out.push_back(':');
    // Inserted as it is, so the session header must already be a JSON value; the comma after it
    // fits because both callers go on with the events member.
    out += block.sessionHeader;
    out.push_back(',');
}

std::string DecimalText(uint64_t value)
{
    char text[24];
    snprintf(text, sizeof(text), "%" PRIu64, value);
    return text;
}

std::string_view LastComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string DataDispatcher::MakeEventsBody(const CloudServiceConfig& config, const DataBlock& block,
                                           size_t count)
{
    std::string body;
    size_t length =
        32 + block.sessionHeader.size() + config.sessionHeaderKey.size() + config.eventsKey.size();
    for (size_t i = 0; i < count && i < block.events.size(); ++i)
        length += block.events[i]->Text().size() + 1;
    body.reserve(length);
    body.push_back('{');
    AppendHeaderMember(body, config, block);
    AppendJsonString(body, config.eventsKey);
    body += ":[";
    bool first = true;
    for (size_t i = 0; i < count && i < block.events.size(); ++i)
    {
        // Event texts are copied unescaped, so each must be a JSON value already. An empty one is
        // left out to keep the commas right: 1, an empty text and 2 give [1,2].
        const std::string& text = block.events[i]->Text();
        if (text.empty())
            continue;
        if (!first)
            body.push_back(',');
        body += text;
        first = false;
    }
    body += "]}";
    return body;
}

std::string DataDispatcher::MakeDeleteFailedBody(const CloudServiceConfig& config, const DataBlock& block,
                                                 const std::string& archivePath)
{
    // The outcome bytes and folder name come from the block's last DeleteFolder, so the block must
    // not have been reset since.
    std::string body = "{";
    AppendHeaderMember(body, config, block);
    AppendJsonString(body, config.eventsKey);
    body += ":{\"type\":\"error\",\"name\":\"delete_failed\",\"custom_params\":{\"path\":";
    AppendJsonString(body, archivePath);
    body += ",\"folder\":";
    AppendJsonString(body, block.folderName);
    body += ",\"files\":[{\"name\":\"e\",\"result\":";
    body += block.eResult ? '1' : '0';
    body += ",\"locked\":";
    body += block.eLocked ? '1' : '0';
    body += "},{\"name\":\"s\",\"result\":";
    body += block.sResult ? '1' : '0';
    body += ",\"locked\":";
    body += block.sLocked ? '1' : '0';
    body += "}]}}}";
    return body;
}

std::string DataDispatcher::MakeBlockIdHeader(std::string_view body)
{
    // Derived from the body alone, so sending the same body again carries the same id.
    uint64_t hash1 = 0;
    uint64_t hash2 = 0;
    SpookyHash::Hash128(body.data(), body.size(), &hash1, &hash2);
    char text[40];
    snprintf(text, sizeof(text), "%016" PRIx64 "%016" PRIx64, hash1, hash2);
    return text;
}

bool DataDispatcher::Initialize(const std::string& archivePath, char* buffer, size_t bufferSize,
                                ICloudJobScheduler* scheduler)
{
    if (m_State.load() != kUninitialized)
        return false;
    m_ArchivePath = archivePath;
    m_Buffer = buffer;
    m_BufferSize = bufferSize;
    m_Scheduler = scheduler;
    m_CurrentBlock = nullptr;
    m_OwnBlock.Reset();
    m_OwnBlock.archivePath = archivePath;
    {
        std::lock_guard<std::mutex> lock(m_SkipLock);
        m_SkipFolderName.clear();
    }
    m_Client.SetDownloader(&m_Downloader);
    m_State = kStopped;
    return true;
}

bool DataDispatcher::Uninitialize()
{
    if (m_State.load() == kUninitialized)
        return false;
    m_State = kUninitialized;
    return true;
}

bool DataDispatcher::Start(const CloudServiceConfig& config)
{
    uint32_t state = m_State.load();
    if (state == kUninitialized)
        return false;
    if (state == kRunning)
        return true;
    // Kept as a pointer: the config must stay alive and in place while jobs and completions read
    // it.
    m_Config = &config;
    {
        std::lock_guard<std::mutex> lock(m_ClientLock);
        m_Client.SetUrl(config.eventsUrl);
        m_Client.SetRequestHeader("Accept", "*/*");
        m_Client.SetRequestHeader("Content-Type", "application/json");
    }
    // The state is set before the idle flag is read, while DispatchNext sets the flag and then
    // reads the state again; whichever comes second sees the other, so a start during a stopped
    // scan still leads to a dispatch.
    m_State = kRunning;
    if (m_Idle.load())
        m_Scheduler->ScheduleJob(&DispatchNextJob, this);
    return true;
}

bool DataDispatcher::Pause()
{
    uint32_t running = kRunning;
    return m_State.compare_exchange_strong(running, kPaused);
}

bool DataDispatcher::Stop()
{
    if (!IsActive())
        return false;
    m_State = kStopped;
    return true;
}

void DataDispatcher::ResetNetworkRetryIndex()
{
    m_RetryIndex = 0;
    // A wait under way is cut to the first delay. With none under way the value stays 0, or Update
    // would post a request that is not due.
    if (m_DelaySeconds.load() != 0 && m_Config != nullptr)
        m_DelaySeconds = m_Config->networkRetryDelays.empty() ? kDefaultRetrySeconds
                                                              : uint32_t(m_Config->networkRetryDelays[0]);
}

void DataDispatcher::Update()
{
    if (m_State.load() != kRunning)
        return;
    {
        std::lock_guard<std::mutex> lock(m_ClientLock);
        if (m_Client.IsReady())
            m_Client.Update();
    }
    uint32_t delay = m_DelaySeconds.load();
    if (delay != 0 && int64_t(GetElapsedSeconds() - m_LastFailureTime.load()) >= int64_t(delay))
    {
        // Zeroed before scheduling so that the next call does not post the same request twice. A
        // failure at second 100 with a delay of 5 gets here from second 105.
        m_DelaySeconds = 0;
        m_Scheduler->ScheduleJob(&PostRequestJob, this);
    }
}

void DataDispatcher::OnBlockStarted(DataBlock& block)
{
    std::lock_guard<std::mutex> lock(m_SkipLock);
    m_SkipFolderName = block.folderName;
}

void DataDispatcher::OnBlockClosed(DataBlock& block)
{
    {
        std::lock_guard<std::mutex> lock(m_SkipLock);
        m_SkipFolderName.clear();
    }
    // An idle dispatcher sends the block straight from memory; a busy one leaves it to a later
    // scan of the archive.
    if (m_Idle.load())
        SendBlock(block);
}

void DataDispatcher::OnDownloadComplete(RestDownloader& downloader)
{
    if (!IsActive())
    {
        // Stopped while the request ran: the block is finished off (its rest saved) or let go
        // (its folder still holds it), so that a later start sends again.
        m_Scheduler->ScheduleJob(downloader.HasFailed() ? &RequestEndedJob : &RequestSucceededJob, this);
        return;
    }
    if (!downloader.HasFailed())
    {
        m_DelaySeconds = 0;
        m_RetryIndex = 0;
        m_Scheduler->ScheduleJob(&RequestSucceededJob, this);
        return;
    }
    const std::vector<int32_t>& delays = m_Config->networkRetryDelays;
    if (m_RetryIndex + 1 < delays.size())
        ++m_RetryIndex;
    m_LastFailureTime = GetElapsedSeconds();
    // A delay of 0 or less still waits a second: 0 would mean "nothing due".
    int32_t delay = delays.empty() ? int32_t(kDefaultRetrySeconds) : delays[m_RetryIndex];
    m_DelaySeconds = uint32_t(std::max(delay, 1));
}

void DataDispatcher::DispatchNextJob(void* data)
{
    static_cast<DataDispatcher*>(data)->DispatchNext();
}

void DataDispatcher::PostRequestJob(void* data)
{
    static_cast<DataDispatcher*>(data)->PostRequest();
}

void DataDispatcher::RequestSucceededJob(void* data)
{
    static_cast<DataDispatcher*>(data)->OnRequestSucceeded();
}

void DataDispatcher::RequestEndedJob(void* data)
{
    auto* dispatcher = static_cast<DataDispatcher*>(data);
    if (dispatcher->IsActive())
        dispatcher->PostRequest();
    else
    {
        dispatcher->ReleaseCurrentBlock();
        dispatcher->ResumeIfStarted();
    }
}

void DataDispatcher::ReleaseCurrentBlock()
{
    if (m_CurrentBlock != nullptr)
        m_CurrentBlock->Reset();
    m_CurrentBlock = nullptr;
    // Set last, because an idle flag invites OnBlockClosed to put another block in m_CurrentBlock.
    m_Idle = true;
}

bool DataDispatcher::SendBlock(DataBlock& block)
{
    if (!IsActive())
        return false;
    m_Idle = false;
    block.inUse = true;
    block.taken = true;
    m_CurrentBlock = &block;
    if (SendNextRequest(block) > 0)
        return true;
    block.DeleteFolder(block.folderName);
    ReleaseCurrentBlock();
    return false;
}

size_t DataDispatcher::SendNextRequest(DataBlock& block)
{
    const CloudServiceConfig& config = *m_Config;
    // A limit of 0 means none. With 250 events and a limit of 100, successive calls send 100, 100
    // and 50, because OnRequestSucceeded removes m_EventCount events after each.
    m_EventCount = block.events.size();
    if (config.maxEventsPerRequest != 0 && config.maxEventsPerRequest < m_EventCount)
        m_EventCount = config.maxEventsPerRequest;
    if (m_EventCount == 0)
        return 0;
    if (!config.eventsKey.empty())
        m_Body = MakeEventsBody(config, block, size_t(m_EventCount));
    else
    {
        // Without an events key, an event's text is the whole body, so a request carries exactly
        // one, and the group, if there is one, extends the URL.
        std::lock_guard<std::mutex> lock(m_ClientLock);
        m_Client.SetUrl(block.group.empty() ? config.eventsUrl : config.eventsUrl + "/" + block.group);
        m_Body = block.events[0]->Text();
        m_EventCount = 1;
    }
    SetRequestHeaders();
    ++m_ContinuousRequests;
    // With a limit of 3, three requests follow each other directly and the fourth waits, becoming
    // the first of the next run. Its headers and body are already set, so Update only has to
    // schedule the post. Either value at 0 turns the pause off.
    if (config.maxContinuousRequests != 0 && m_ContinuousRequests > config.maxContinuousRequests &&
        config.continuousRequestPauseSeconds != 0)
    {
        // The pause counts from now; the retry clock is otherwise set only by failures.
        m_ContinuousRequests = 1;
        // Written before the delay: as soon as Update sees the delay, it measures from this time.
        m_LastFailureTime = GetElapsedSeconds();
        m_DelaySeconds = config.continuousRequestPauseSeconds;
    }
    else
        PostRequest();
    return size_t(m_EventCount);
}

void DataDispatcher::SetRequestHeaders()
{
    std::lock_guard<std::mutex> lock(m_ClientLock);
    m_RetryCount = 0;
    m_Client.SetRequestHeader("event_count", DecimalText(m_EventCount));
    m_Client.SetPostData(reinterpret_cast<const uint8_t*>(m_Body.data()), uint32_t(m_Body.size()));
    m_Client.SetRequestHeader("data_block_id", MakeBlockIdHeader(m_Body));
    m_Client.SetRequestHeader("expired_session_dropped", DecimalText(m_ExpiredSessionsDropped));
    m_ExpiredSessionsDropped = 0;
}

void DataDispatcher::PostRequest()
{
    // Retries come through here too; body and id stay as SetRequestHeaders left them, and only the
    // two counters are refreshed.
    std::lock_guard<std::mutex> lock(m_ClientLock);
    ++m_RetryCount;
    m_Client.SetRequestHeader("data_retry_count", DecimalText(m_RetryCount));
    m_Client.SetRequestHeader("continuous_request", DecimalText(m_ContinuousRequests));
    m_Client.Post();
}

void DataDispatcher::OnRequestSucceeded()
{
    DataBlock* block = m_CurrentBlock;
    // No block is held when the finished request was a delete-failed report, so there are no
    // events to drop.
    if (block == nullptr)
    {
        DispatchNext();
        return;
    }
    block->RemoveFirstEvents(size_t(m_EventCount));
    if (IsActive())
    {
        if (SendNextRequest(*block) > 0)
            return;
        FinishBlock(*block);
        return;
    }
    // Stopped between batches: saving the rest keeps the sent events from going out again. Of 250
    // events with 100 sent, 150 stay in the folder.
    if (block->dirty)
    {
        if (block->events.empty())
            block->DeleteFolder(block->folderName);
        else
            block->Save();
    }
    ReleaseCurrentBlock();
    ResumeIfStarted();
}

void DataDispatcher::ResumeIfStarted()
{
    // A start that came while the block was still held saw no idle dispatcher and scheduled nothing.
    if (IsActive())
        DispatchNext();
}

void DataDispatcher::FinishBlock(DataBlock& block)
{
    if (block.DeleteFolder(block.folderName))
    {
        ReleaseCurrentBlock();
        DispatchNext();
        return;
    }
    // The marker outlives this run, so that a later one deletes the folder instead of sending it
    // again. It has to come before the report, which resets the block and its folder name.
    block.MarkDeleted(block.folderName);
    ReportDeleteFailed(block);
}

void DataDispatcher::ReportDeleteFailed(DataBlock& block)
{
    m_UndeletableFolders[block.folderName] = 1;
    // Built before the release, since that resets the folder name and outcome bytes it quotes.
    m_Body = MakeDeleteFailedBody(*m_Config, block, m_ArchivePath);
    m_EventCount = 1;
    ReleaseCurrentBlock();
    SetRequestHeaders();
    PostRequest();
}

void DataDispatcher::DispatchNext()
{
    // SendBlock leaves no current block when the folder held no events, so the loop moves on to
    // the next one.
    while (m_CurrentBlock == nullptr)
    {
        bool active = IsActive();
        DataBlock* block = active ? FindArchivedBlock() : nullptr;
        if (block == nullptr)
        {
            m_Idle = true;
            m_ContinuousRequests = 0;
            // Started again meanwhile: that start may have seen this scan still busy and scheduled none.
            if (active || !IsActive())
                return;
            continue;
        }
        SendBlock(*block);
    }
}

void DataDispatcher::DeleteArchivedFolder(const std::string& name)
{
    // A name in the map gets only deletion attempts from later scans; one that succeeds takes it
    // out again.
    if (m_OwnBlock.DeleteFolder(name))
        m_UndeletableFolders.erase(name);
    else
        ++m_UndeletableFolders[name];
}

DataBlock* DataDispatcher::FindArchivedBlock()
{
    uint64_t now = uint64_t(time(nullptr));
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return nullptr;
    // The first pass may delete all it lists, so a second listing picks up folders that appeared
    // meanwhile. The limit of two ends the scan when folders refuse deletion.
    for (int listing = 0; listing < 2; ++listing)
    {
        dynamic_array<FileEntryInfo> folders;
        constexpr uint32_t kFoldersOnly = kFilterHiddenFiles | kFilterVisibleFiles | kFilterDotNames;
        if (!fileSystem->Enumerate(m_ArchivePath.c_str(), folders, false, kFoldersOnly) || folders.empty())
            return nullptr;
        for (const FileEntryInfo& info : folders)
        {
            if (!IsActive())
                return nullptr;
            std::string name(LastComponent(info.path));
            {
                std::lock_guard<std::mutex> lock(m_SkipLock);
                // Meeting the folder still being filled ends the whole scan, not just this step.
                if (name == m_SkipFolderName)
                    return nullptr;
            }
            if (m_UndeletableFolders.count(name) == 0)
            {
                uint64_t modified = info.lastModified.Seconds();
                uint32_t expiry = m_Config->archivedSessionExpirySeconds;
                // Expired folders are counted and go on to deletion unread. A time of 0 or one not
                // in the past does not expire, which also keeps the unsigned subtraction from
                // wrapping. With an expiry of 3600, an age of 3601 is dropped and 3600 is not.
                if (modified != 0 && modified < now && expiry != 0 && now - modified > expiry)
                    ++m_ExpiredSessionsDropped;
                else if (!m_OwnBlock.IsMarkedDeleted(name) && m_OwnBlock.Load(name, m_Buffer, m_BufferSize))
                    return &m_OwnBlock;
            }
            // Reached by folders that are expired, marked, unreadable or already known to resist
            // deletion.
            DeleteArchivedFolder(name);
        }
    }
    return nullptr;
}

} // namespace OrvelEngine::CloudWebService
