#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace OrvelEngine::CloudWebService
{

class RestDownloader;

class IRestDownloaderListener
{
public:
    virtual void OnDownloadComplete(RestDownloader& downloader) = 0;

protected:
    ~IRestDownloaderListener() = default;
};

// Receives the outcome of one REST transfer: the body on success, then
// OnComplete, or OnFailed alone. The base keeps no body. Done from either
// call until Reset, which every new transfer of its client performs.
class RestDownloader
{
public:
    RestDownloader() = default;
    virtual ~RestDownloader() = default;
    RestDownloader(const RestDownloader&) = delete;
    RestDownloader& operator=(const RestDownloader&) = delete;

    // Bytes accepted.
    virtual size_t OnReceiveData(const uint8_t* bytes, size_t size);
    virtual void OnComplete();
    virtual void OnFailed();
    bool IsDone() const { return m_Done; }
    bool HasFailed() const { return m_Failed; }
    virtual void Reset();
    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

private:
    void Finish(bool failed);

    bool m_Done = false;
    bool m_Failed = false;
    IRestDownloaderListener* m_Listener = nullptr;
};

// Writes a successful body into a file. The body goes to "<path>.download"
// beside it and replaces the file only once fully written; a body that
// cannot be written fails the download and leaves the file as it was.
class RestFileDownloader : public RestDownloader
{
public:
    RestFileDownloader() = default;
    ~RestFileDownloader() override;

    // The file exists afterwards (an empty one is created when missing);
    // false when the path is a folder or cannot be created.
    virtual bool SetFilePath(const std::string& path);
    size_t OnReceiveData(const uint8_t* bytes, size_t size) override;
    void OnComplete() override;
    void OnFailed() override;
    void Reset() override;
    const std::string& GetFilePath() const { return m_FilePath; }
    uint64_t GetBytesWritten() const { return m_BytesWritten; }

private:
    struct PendingFile;
    void DiscardPending();

    bool m_Prepared = false;
    bool m_WriteFailed = false;
    std::string m_FilePath;
    PendingFile* m_Pending = nullptr;
    uint64_t m_BytesWritten = 0;
};

} // namespace OrvelEngine::CloudWebService
