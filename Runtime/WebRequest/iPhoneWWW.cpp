/*
 * Carries one web request over a WebConnection and presents it through the WWW interface. The
 * constructor hands the connection an upload handler, if there is a body, and a download handler;
 * both call back into their owner to update progress, the time estimate and the stream decoder.
 * Whether the transfer is over is read from the connection, not from the body, so a transfer that
 * ends early has its stream closed by EndStreamWithoutBody, called from IsDownloadingDone and
 * BlockUntilDone. Received bytes are appended under m_DataLock, the same lock LockPartialData
 * takes.
 */
#include "Runtime/WebRequest/iPhoneWWW.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Player/WWWStreamDecoder.h"
#include "Runtime/WebRequest/DownloadHandler.h"
#include "Runtime/WebRequest/UploadHandler.h"

class iPhoneWWW::UploadBuffer : public UploadHandlerRaw
{
public:
    UploadBuffer(iPhoneWWW& owner, const void* bytes, uint64_t length)
        : UploadHandlerRaw(bytes, length), m_Owner(owner)
    {
    }

    void OnBytesSent(uint64_t totalSent) override
    {
        uint64_t length = GetLength();
        // An empty body counts as fully sent, which also avoids dividing by zero; otherwise 256 of
        // 1024 bytes gives 0.25.
        m_Owner.m_UploadProgress = length != 0 ? static_cast<double>(float(totalSent) / float(length)) : 1.0;
    }

private:
    iPhoneWWW& m_Owner;
};

class iPhoneWWW::DownloadBuffer : public DownloadHandlerBuffer
{
public:
    explicit DownloadBuffer(iPhoneWWW& owner) : m_Owner(owner) {}

    uint64_t OnReceiveData(const uint8_t* bytes, size_t length) override
    {
        // From the first report of data on, GetUploadProgress answers 1, whatever count the upload
        // last reported.
        m_Owner.m_BodyStarted = true;
        uint64_t taken;
        {
            // Held for the append only. std::mutex is not recursive, so the lock must be free
            // again before the decoder is fed, in case that path locks the partial data on this
            // thread.
            std::lock_guard<std::mutex> lock(m_Owner.m_DataLock);
            taken = DownloadHandlerBuffer::OnReceiveData(bytes, length);
        }
        m_Owner.m_ETA = EstimateRemainingDownloadTime(GetSize(), GetCapacity(), m_Owner.m_StartTime);
        m_Owner.FeedStreamDecoder(false);
        return taken;
    }

    void OnReceiveContentLength(uint64_t length) override
    {
        // With no length from the server, the stream's own expected size stands in. If that is 0
        // too, GetCapacity falls back to the buffer's.
        if (length == 0)
            length = m_Owner.GetStreamExpectedSize();
        m_Expected = length;
        std::lock_guard<std::mutex> lock(m_Owner.m_DataLock);
        DownloadHandlerBuffer::OnReceiveContentLength(length);
    }

    void OnCompleteContent() override
    {
        // The final feed on the normal path; EndStreamWithoutBody gives it when the body never
        // completes.
        m_Owner.FeedStreamDecoder(true);
        DownloadHandlerBuffer::OnCompleteContent();
    }

    // The announced length; the buffer's own capacity while none is known.
    uint64_t GetCapacity() const override
    {
        return m_Expected != 0 ? m_Expected : DownloadHandlerBuffer::GetCapacity();
    }

    uint64_t GetExpected() const { return m_Expected; }

private:
    iPhoneWWW& m_Owner;
    uint64_t m_Expected = 0;
};

iPhoneWWW::iPhoneWWW(const char* url, const void* postData, int64_t postLength, const StringMap& headers,
                     bool storeInCache, const Hash128& cacheVersion, uint32_t crc)
    : WWW(storeInCache, cacheVersion, crc), m_URL(url != nullptr ? url : ""), m_StartTime(GetElapsedSeconds())
{
    // A body needs both a pointer and a positive length; a pointer with length 0 leaves m_Upload
    // null, and the request goes out as a GET.
    if (postData != nullptr && postLength > 0)
        m_Upload = new UploadBuffer(*this, postData, static_cast<uint64_t>(postLength));
    m_Download = new DownloadBuffer(*this);
    m_Target.status = &m_Status;
    m_Target.headers = &m_Headers;
    WebHeaderMap requestHeaders(headers);
    // Started last, because the connection is given the handlers and the target, which must be
    // filled in before it can report to them.
    m_Connection.Start(m_URL.c_str(), true, m_Upload != nullptr ? WebConnection::kPost : WebConnection::kGet,
                       "", &requestHeaders, m_Upload, m_Download, &m_Target, false);
}

iPhoneWWW::~iPhoneWWW()
{
    // Closed before the handlers are released, since the connection was given pointers to them and
    // to members of this object.
    m_Connection.Close();
    if (m_Upload != nullptr)
        m_Upload->Release();
    if (m_Download != nullptr)
        m_Download->Release();
}

const uint8_t* iPhoneWWW::GetData() const
{
    return m_Download != nullptr ? m_Download->GetData() : nullptr;
}

size_t iPhoneWWW::GetSize() const
{
    return m_Download != nullptr ? static_cast<size_t>(m_Download->GetSize()) : 0;
}

double iPhoneWWW::GetETA() const
{
    return HasDownloadedData() ? 0.0 : m_ETA;
}

bool iPhoneWWW::IsDone()
{
    // Called for its side effect: it closes the stream of a transfer that ended without a body.
    // The base then decides the answer.
    IsDownloadingDone();
    return WWW::IsDone();
}

float iPhoneWWW::GetProgress() const
{
    return m_Download != nullptr ? m_Download->GetProgress() : 0.0f;
}

float iPhoneWWW::GetUploadProgress() const
{
    return m_BodyStarted ? 1.0f : static_cast<float>(m_UploadProgress);
}

const char* iPhoneWWW::GetError()
{
    if (!m_Connection.GetError().empty())
        return m_Connection.GetError().c_str();
    return WWW::GetError();
}

bool iPhoneWWW::HasDownloadedData() const
{
    return m_Download != nullptr && m_Download->IsComplete();
}

void iPhoneWWW::BlockUntilDone()
{
    m_Connection.WaitUntilEnded();
    // Must come between the two waits: after a failed transfer the decoder would otherwise wait
    // for data that never arrives.
    EndStreamWithoutBody();
    if (WWWStreamDecoder* decoder = GetStreamDecoder())
        decoder->WaitUntilComplete();
}

bool iPhoneWWW::IsDownloadingDone()
{
    // An aborted connection counts as done at once, even if it has not reported its end.
    if (!m_Connection.IsAborted() && !m_Connection.HasEnded())
        return false;
    EndStreamWithoutBody();
    return true;
}

uint64_t iPhoneWWW::GetExpectedSize() const
{
    return m_Download != nullptr ? m_Download->GetExpected() : 0;
}

void iPhoneWWW::EndStreamWithoutBody()
{
    // The flag makes repeated polling harmless, and a completed body has already had its final
    // feed. Without a decoder the flag stays unset, so one that appears later is still ended by
    // the next poll.
    if (m_StreamEnded || HasDownloadedData() || GetStreamDecoder() == nullptr)
        return;
    m_StreamEnded = true;
    FeedStreamDecoder(true);
}

WWW* CreateIPhoneWWW(const char* url, const void* postData, int64_t postLength, const StringMap& headers,
                     bool storeInCache, const Hash128& cacheVersion, uint32_t crc)
{
    return new iPhoneWWW(url, postData, postLength, headers, storeInCache, cacheVersion, crc);
}
