#include "Runtime/CloudWebService/RestDownloader.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/FolderOperations.h"

namespace OrvelEngine::CloudWebService
{

size_t RestDownloader::OnReceiveData(const uint8_t*, size_t size)
{
    return size;
}

void RestDownloader::Finish(bool failed)
{
    m_Done = true;
    m_Failed = failed;
    if (m_Listener != nullptr)
        m_Listener->OnDownloadComplete(*this);
}

void RestDownloader::OnComplete()
{
    Finish(false);
}

void RestDownloader::OnFailed()
{
    Finish(true);
}

void RestDownloader::Reset()
{
    m_Done = false;
    m_Failed = false;
}

struct RestFileDownloader::PendingFile
{
    std::string path;
    FileAccessor file;
};

RestFileDownloader::~RestFileDownloader()
{
    DiscardPending();
}

void RestFileDownloader::DiscardPending()
{
    if (m_Pending == nullptr)
        return;
    m_Pending->file.Close();
    DeleteFileOrDirectoryIfExists(m_Pending->path.c_str(), false);
    delete m_Pending;
    m_Pending = nullptr;
}

bool RestFileDownloader::SetFilePath(const std::string& path)
{
    DiscardPending();
    m_Prepared = false;
    m_WriteFailed = false;
    m_BytesWritten = 0;
    m_FilePath = path;
    if (!CreateFileIfMissing(path.c_str()))
        return false;
    m_Prepared = true;
    return true;
}

size_t RestFileDownloader::OnReceiveData(const uint8_t* bytes, size_t size)
{
    if (!m_Prepared || m_WriteFailed)
        return 0;
    if (m_Pending == nullptr)
    {
        m_Pending = new PendingFile{m_FilePath + ".download", {}};
        FileSystemEntry entry(m_Pending->path.c_str());
        // Backup exclusion, value 10 under mask 10, once the file exists.
        if (!entry.CreateFile() || !m_Pending->file.Open(entry, kFileWrite, 0))
        {
            m_WriteFailed = true;
            DiscardPending();
            return 0;
        }
        entry.SetFileFlags(10, 10);
    }
    uint64_t written = 0;
    if (size != 0 && (!m_Pending->file.Write(size, bytes, &written) || written != size))
    {
        m_WriteFailed = true;
        DiscardPending();
        return size_t(written);
    }
    m_BytesWritten += size;
    return size;
}

void RestFileDownloader::OnComplete()
{
    bool ok = m_Prepared && !m_WriteFailed;
    if (ok && m_Pending == nullptr)
        ok = OnReceiveData(nullptr, 0) == 0 && !m_WriteFailed;
    if (ok)
    {
        ok = m_Pending->file.Close() && MoveFileReplacing(m_Pending->path.c_str(), m_FilePath.c_str());
        if (ok)
        {
            delete m_Pending;
            m_Pending = nullptr;
        }
    }
    DiscardPending();
    if (ok)
        RestDownloader::OnComplete();
    else
        RestDownloader::OnFailed();
}

void RestFileDownloader::OnFailed()
{
    DiscardPending();
    RestDownloader::OnFailed();
}

void RestFileDownloader::Reset()
{
    DiscardPending();
    m_WriteFailed = false;
    m_BytesWritten = 0;
    RestDownloader::Reset();
}

} // namespace OrvelEngine::CloudWebService
