#pragma once

#include "Runtime/CloudWebService/CloudEventHandler.h"
#include "Runtime/CloudWebService/DataBlock.h"
#include "Runtime/CloudWebService/RestDownloader.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace OrvelEngine::CloudWebService
{

class ICloudJobScheduler;
class IRestClient;
struct CloudServiceConfig;

// Uploads the blocks of one service as JSON batches: blocks closed by the
// event handler, and block folders left in the archive from earlier runs.
// A block's folder goes once every event was accepted; a refused request
// (status outside 200-204, or no answer) is sent again, unchanged but for
// "data_retry_count", after the configured delays, with no limit.
// Update, Start, Pause, Stop, ResetNetworkRetryIndex and the download
// completion run on the main thread; scans, sends and posts on the scheduler.
class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    enum State : uint32_t
    {
        kUninitialized = 0,
        kRunning = 1,
        kPaused = 2,
        kStopped = 3, // also right after Initialize
    };
    // The wait of a retry when no delays are configured.
    static constexpr uint32_t kDefaultRetrySeconds = 60;

    explicit DataDispatcher(IRestClient& client) : m_Client(client) { m_Downloader.SetListener(this); }
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;
    virtual ~DataDispatcher() = default;

    bool Initialize(const std::string& archivePath, char* buffer, size_t bufferSize,
                    ICloudJobScheduler* scheduler);
    bool Uninitialize();
    // The config stays the caller's and must outlive the dispatcher's use of it.
    bool Start(const CloudServiceConfig& config);
    bool Pause();
    bool Stop();
    void ResetNetworkRetryIndex();
    void Update();

    void OnBlockStarted(DataBlock& block) override;
    void OnBlockClosed(DataBlock& block) override;
    void OnDownloadComplete(RestDownloader& downloader) override;

    State GetState() const { return State(m_State.load()); }
    bool IsIdle() const { return m_Idle.load(); }
    uint32_t GetDelaySeconds() const { return m_DelaySeconds.load(); }
    const std::map<std::string, int32_t>& GetUndeletableFolders() const { return m_UndeletableFolders; }

    // The bodies, written without white space; texts are inserted as stored,
    // keys, path and folder name as JSON strings.
    static std::string MakeEventsBody(const CloudServiceConfig& config, const DataBlock& block, size_t count);
    static std::string MakeDeleteFailedBody(const CloudServiceConfig& config, const DataBlock& block,
                                            const std::string& archivePath);
    // The SpookyHash V2 128-bit hash of the body, seeds 0, as 32 lowercase hex digits.
    static std::string MakeBlockIdHeader(std::string_view body);

private:
    static void DispatchNextJob(void* data);
    static void PostRequestJob(void* data);
    static void RequestSucceededJob(void* data);
    static void RequestEndedJob(void* data);

    bool IsActive() const
    {
        uint32_t state = m_State.load();
        return state == kRunning || state == kPaused;
    }
    bool SendBlock(DataBlock& block);
    size_t SendNextRequest(DataBlock& block);
    void SetRequestHeaders();
    void PostRequest();
    void OnRequestSucceeded();
    void FinishBlock(DataBlock& block);
    void ReportDeleteFailed(DataBlock& block);
    void DispatchNext();
    DataBlock* FindArchivedBlock();
    void DeleteArchivedFolder(const std::string& name);
    void ReleaseCurrentBlock();
    void ResumeIfStarted();

    std::atomic<uint32_t> m_State{kUninitialized};
    const CloudServiceConfig* m_Config = nullptr;
    std::string m_ArchivePath;
    ICloudJobScheduler* m_Scheduler = nullptr;
    std::string m_SkipFolderName;
    std::mutex m_SkipLock;
    std::atomic<bool> m_Idle{true};
    char* m_Buffer = nullptr;
    size_t m_BufferSize = 0;
    uint64_t m_EventCount = 0;
    uint64_t m_RetryCount = 0;
    uint64_t m_RetryIndex = 0;
    std::atomic<double> m_LastFailureTime{0};
    std::atomic<uint32_t> m_DelaySeconds{0};
    uint32_t m_ContinuousRequests = 0;
    uint32_t m_ExpiredSessionsDropped = 0;
    IRestClient& m_Client;
    // The client is started on the scheduler thread and polled on the main thread.
    std::mutex m_ClientLock;
    RestDownloader m_Downloader;
    std::string m_Body;
    DataBlock* m_CurrentBlock = nullptr;
    DataBlock m_OwnBlock;
    std::map<std::string, int32_t> m_UndeletableFolders;
};

} // namespace OrvelEngine::CloudWebService
