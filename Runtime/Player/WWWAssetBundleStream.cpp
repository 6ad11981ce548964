/*
 * Passes the pieces of an archive body to a load operation and makes the bundle from it on
 * request. Create lists the stream in a registry, Feed records progress and failure in atomic
 * flags, and the poll or WaitUntilComplete marks a complete stream ready, which is what IsDone
 * waits for. GetAssetBundleInstanceID then takes the result and drops the operation. The
 * registry's mutex guards the list links and the reference counts, while the error text has a
 * mutex of its own.
 */
#include "Runtime/Player/WWWAssetBundleStream.h"

#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/URLWithoutCredentials.h"
#include "Runtime/Loading/CachingManager.h"

#include <new>

// Every stream not yet found complete, in creation order. Made on first use
// and kept for the process.
class WWWAssetBundleStreamRegistry
{
public:
    static WWWAssetBundleStreamRegistry& Get()
    {
        // Allocated and never deleted, so streams released during process exit still find a valid
        // registry and mutex.
        static auto* s_Registry = new WWWAssetBundleStreamRegistry();
        return *s_Registry;
    }

    // The caller holds the mutex. The conditional below selects the pointer to change: the last
    // stream's next link, or the list head when the list is empty.
    void Append(WWWAssetBundleStream& stream)
    {
        stream.m_Previous = m_Last;
        stream.m_Next = nullptr;
        (m_Last != nullptr ? m_Last->m_Next : m_First) = &stream;
        m_Last = &stream;
    }
    // Nothing for a stream no longer listed.
    void Unlink(WWWAssetBundleStream& stream)
    {
        // A listed stream without a predecessor must be the head; otherwise it is not listed.
        // Release relies on this for streams the poll has already removed: without the test, their
        // null links would clear both ends of the list and lose the remaining streams.
        if (stream.m_Previous == nullptr && m_First != &stream)
            return;
        (stream.m_Previous != nullptr ? stream.m_Previous->m_Next : m_First) = stream.m_Next;
        (stream.m_Next != nullptr ? stream.m_Next->m_Previous : m_Last) = stream.m_Previous;
        stream.m_Previous = stream.m_Next = nullptr;
    }
    // Under the mutex: a stream complete without an error is ready and leaves the list.
    void MarkReadyWhenComplete(WWWAssetBundleStream& stream)
    {
        // A failed stream stays listed until its last release; IsDone reports it through the error
        // flag instead.
        if (stream.m_Error.load() || stream.m_Operation == nullptr || !stream.m_DownloadComplete.load())
            return;
        stream.m_Ready.store(true);
        Unlink(stream);
    }
    void Poll()
    {
        Mutex::AutoLock lock(mutex);
        for (WWWAssetBundleStream* stream = m_First; stream != nullptr;)
        {
            // Read first, because unlinking clears the stream's own links.
            WWWAssetBundleStream* next = stream->m_Next;
            MarkReadyWhenComplete(*stream);
            stream = next;
        }
    }

    Mutex mutex;

private:
    WWWAssetBundleStream* m_First = nullptr;
    WWWAssetBundleStream* m_Last = nullptr;
};

WWWAssetBundleStream* WWWAssetBundleStream::Create(const char* url, const Hash128& version, uint32_t crc,
                                                   bool storeInCache)
{
    void* memory = AllocateWithLabel(sizeof(WWWAssetBundleStream), kMemFile, 16, "", 0);
    // FeedStreamDecoder treats null as no decoder, so the body is then kept as plain data.
    if (memory == nullptr)
        return nullptr;
    auto* stream = new (memory) WWWAssetBundleStream();
    stream->m_Operation = new AssetBundleLoadFromStreamAsyncOperation(
        URLWithoutCredentials(url != nullptr ? url : "").c_str(), true);
    // The entry name is built from the full URL, unlike the operation's display name. Without
    // storeInCache no cache name is set, and Feed relies on that.
    if (storeInCache)
        stream->m_Operation->SetCacheName(Cache::GetEntryName(url, version));
    stream->m_Operation->SetExpectedCRC(crc);
    WWWAssetBundleStreamRegistry& registry = WWWAssetBundleStreamRegistry::Get();
    Mutex::AutoLock lock(registry.mutex);
    registry.Append(*stream);
    return stream;
}

WWWAssetBundleStream::~WWWAssetBundleStream()
{
    // The operation's two references (its creator's and its own) are held until the bundle is taken.
    if (m_Operation != nullptr)
    {
        m_Operation->Release();
        m_Operation->Release();
    }
}

void WWWAssetBundleStream::Retain()
{
    Mutex::AutoLock lock(WWWAssetBundleStreamRegistry::Get().mutex);
    ++m_References;
}

void WWWAssetBundleStream::Release()
{
    WWWAssetBundleStreamRegistry& registry = WWWAssetBundleStreamRegistry::Get();
    {
        Mutex::AutoLock lock(registry.mutex);
        if (--m_References > 0)
            return;
        // Unlinking under the same lock as the final decrement keeps the poll from meeting a
        // stream that is being destroyed. The lock ends before the destructor runs.
        registry.Unlink(*this);
    }
    // Mirrors Create, which placed the object in labelled memory: destructor first, then the
    // matching free.
    this->~WWWAssetBundleStream();
    FreeWithLabel(this, kMemFile);
}

void WWWAssetBundleStream::SetError(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_ErrorMutex);
        m_ErrorText = text;
    }
    // Set after the text, so a thread that sees the flag also finds the text. A later error
    // replaces the text.
    m_Error.store(true);
}

std::string WWWAssetBundleStream::GetErrorText() const
{
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    return m_ErrorText;
}

void WWWAssetBundleStream::Feed(const void* bytes, uint64_t length, bool last)
{
    if (m_Operation == nullptr)
        return;
    // Refused pieces are counted too: pieces of 1000 and 500 bytes give 1500 whatever the
    // operation answers.
    m_BytesReceived.fetch_add(length);
    if (!m_Operation->FeedData(bytes, length))
        SetError(m_Operation->GetErrorMessage());
    if (!m_Error.load() && last)
    {
        // Reached only when no piece has failed. The stored flag is set only if the operation has
        // a cache name after completing.
        if (m_Operation->DataComplete())
            m_StoredInCache.store(!m_Operation->GetCacheName().empty());
        else
            SetError(m_Operation->GetErrorMessage());
    }
    // Must be the last flag written. Were it set before the error, the poll could mark a stream
    // ready whose end is about to fail; set before the stored flag, a reader could miss that the
    // bundle is in the cache.
    if (last)
        m_DownloadComplete.store(true);
}

bool WWWAssetBundleStream::IsDone() const
{
    return m_Error.load() || (m_DownloadComplete.load() && m_Ready.load());
}

uint64_t WWWAssetBundleStream::GetExpectedSize() const
{
    return m_Operation != nullptr ? m_Operation->GetArchiveTotalSize() : 0;
}

void WWWAssetBundleStream::SetPriority(int32_t priority)
{
    if (m_Operation != nullptr)
        m_Operation->SetPriority(priority);
}

void WWWAssetBundleStream::WaitUntilComplete()
{
    // Returns only after Feed has been called with last, so another thread has to be feeding. The
    // step below makes the stream ready without waiting for the next poll.
    while (!m_DownloadComplete.load())
        Thread::Sleep(0.001);
    WWWAssetBundleStreamRegistry& registry = WWWAssetBundleStreamRegistry::Get();
    Mutex::AutoLock lock(registry.mutex);
    registry.MarkReadyWhenComplete(*this);
}

int32_t WWWAssetBundleStream::GetAssetBundleInstanceID()
{
    // Answers repeated calls with the stored ID. A failed stream gives 0 and keeps its operation
    // for the destructor.
    if (m_BundleInstanceID != 0 || m_Error.load() || m_Operation == nullptr)
        return m_BundleInstanceID;
    m_Operation->CreateBundleFromArchive();
    m_BundleInstanceID = m_Operation->GetResult();
    // Both references go: the bundle is made once, and nothing else holds the operation.
    m_Operation->Release();
    m_Operation->Release();
    // Tells the destructor that both references are gone, and turns later feeds and priority
    // changes into no-ops.
    m_Operation = nullptr;
    return m_BundleInstanceID;
}

namespace
{
// Needed because a pointer to Create, which returns the derived type, does not convert to a
// factory pointer returning the base type.
WWWStreamDecoder* CreateStreamDecoder(const char* url, const Hash128& version, uint32_t crc,
                                      bool storeInCache)
{
    return WWWAssetBundleStream::Create(url, version, crc, storeInCache);
}

[[maybe_unused]] const bool s_DecoderInstalled = (SetWWWStreamDecoderFactory(&CreateStreamDecoder), true);
} // namespace

void PollWWWAssetBundleStreams()
{
    WWWAssetBundleStreamRegistry::Get().Poll();
}
