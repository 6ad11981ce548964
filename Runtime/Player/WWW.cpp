/*
 * Implements what web transfers share: creation through an installed factory, reference counting,
 * recognition of archive bodies and waiting for the end. The platform transfer reports arriving
 * bytes to FeedStreamDecoder, whose first call may create a stream decoder. From then on the
 * decoder answers for completion, caching and the bundle; without one the transfer's own state
 * does. A coroutine that yields a transfer reaches CallDelayedWhenDone through a hook installed
 * during static initialisation.
 */
#include "Runtime/Player/WWW.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/URLWithoutCredentials.h"
#include "Runtime/Files/Archive/ArchiveStreamSignature.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Player/WWWCached.h"
#include "Runtime/Player/WWWStreamDecoder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr const char* kEngineVersion = "5.3.1f1";

// Both pointers are constant-initialised to null, before any dynamic initialiser runs, so a
// factory installed by another file's static initialiser is not overwritten.
WWWFactory s_Factory = nullptr;
WWWStreamDecoderFactory s_DecoderFactory = nullptr;

// Wraps the bytes in a memory file because the signature check reads from a file accessor. Empty
// input, a failed open or a failed seek counts as no archive.
bool StartsArchive(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return false;
    FileSystemEntry entry = CreateMemoryFileEntry(kMemTempAlloc, 0, const_cast<uint8_t*>(bytes), size, false);
    FileAccessor accessor;
    if (!accessor.Open(entry, 0, 0))
        return false;
    bool archive = accessor.Seek(0, kSeekBegin) && IsArchiveStream(accessor);
    accessor.Close();
    return archive;
}

// State of one pending wait. It owns one reference to the transfer, given back in ReleaseDoneWait.
struct DoneWait
{
    WWW* transfer;
    void (*callback)(Object*, void*);
    Object* object;
    void* userData;
    void (*cleanup)(void*);
};

void PollDoneWait(Object* object, void* userData);

void ReleaseDoneWait(void* userData)
{
    auto* wait = static_cast<DoneWait*>(userData);
    wait->transfer->Release();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->userData);
    OrvelDelete(wait, kMemWebRequest);
}

// Compares the wait itself, so cancelling one wait leaves others alone that share the object and
// the poll function.
bool MatchesDoneWait(void* userData, void* wait)
{
    return userData == wait;
}

void PollDoneWait(Object* object, void* userData)
{
    auto* wait = static_cast<DoneWait*>(userData);
    if (!wait->transfer->IsDone())
        return;
    // The callback comes before the cancel, because the wait and its user data must still exist
    // while it runs.
    wait->callback(object, wait->userData);
    GetDelayedCallManager().CancelCallDelayed(object->GetInstanceID(), &PollDoneWait, &MatchesDoneWait, wait);
}

// A coroutine that yields a transfer resumes when it is done.
void WaitForTransferInCoroutine(void* transfer, void (*callback)(Object*, void*), Object* behaviour,
                                void* coroutine, void (*cleanup)(void*))
{
    static_cast<WWW*>(transfer)->CallDelayedWhenDone(callback, behaviour, coroutine, cleanup);
}

// The comma expression performs the installation as a side effect of initialising the constant;
// its value is not used.
[[maybe_unused]] const bool s_CoroutineWaitInstalled =
    (SetCoroutineTransferWait(&WaitForTransferInCoroutine), true);
} // namespace

WWW* WWW::Create(const char* url, const void* postData, int64_t postLength, const StringMap& headers,
                 bool storeInCache, const Hash128& cacheVersion, uint32_t crc)
{
    if (s_Factory == nullptr)
        return nullptr;
    StringMap sent = headers;
    if (url != nullptr && std::strncmp(url, "http", 4) == 0)
        sent[String("X-Orvel-Version")] = kEngineVersion;
    return s_Factory(url != nullptr ? url : "", postData, postLength, sent, storeInCache, cacheVersion, crc);
}

WWW* WWW::CreateCached(const char* url, const Hash128& cacheVersion, uint32_t crc)
{
    return new WWWCached(url, cacheVersion, crc);
}

void* WWW::operator new(size_t size)
{
    return ORVEL_MALLOC(kMemWebRequest, size);
}

void WWW::operator delete(void* memory)
{
    ORVEL_FREE(kMemWebRequest, memory);
}

WWW::WWW(bool storeInCache, const Hash128& cacheVersion, uint32_t crc)
    : m_StoreInCache(storeInCache), m_CacheVersion(cacheVersion), m_CRC(crc)
{
}

WWW::~WWW()
{
    if (m_StreamDecoder != nullptr)
        m_StreamDecoder->Release();
}

void WWW::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_acq_rel);
}

void WWW::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // Acquire-release ordering makes other threads' earlier writes visible before the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool WWW::IsDone()
{
    if (m_StreamDecoder != nullptr)
        return m_StreamDecoder->IsDone();
    return IsDownloadingDone();
}

const char* WWW::GetError()
{
    // The decoder's text is copied into m_Error once; afterwards m_Error is no longer empty and
    // this branch is skipped. The returned pointer refers to m_Error and holds only until that
    // string changes or the transfer is deleted.
    if (m_Error.empty() && m_StreamDecoder != nullptr && m_StreamDecoder->HasError())
    {
        m_Error = m_StreamDecoder->GetErrorText();
        m_Error += " URL: ";
        m_Error += URLWithoutCredentials(GetUrl()).view();
    }
    return m_Error.empty() ? nullptr : m_Error.c_str();
}

bool WWW::IsCached() const
{
    if (m_StreamDecoder != nullptr)
        return m_StreamDecoder->IsStoredInCache();
    return m_StoreInCache;
}

int32_t WWW::GetAssetBundleInstanceID()
{
    if (!IsDone() || m_StreamDecoder == nullptr)
        return 0;
    return m_StreamDecoder->GetAssetBundleInstanceID();
}

void WWW::SetThreadPriority(int32_t priority)
{
    // Remembered even without a decoder, so that FeedStreamDecoder can hand it to one created
    // later.
    m_ThreadPriority = priority;
    if (m_StreamDecoder != nullptr)
        m_StreamDecoder->SetPriority(priority);
}

void WWW::FeedStreamDecoder(bool finished)
{
    if (!m_FormatChecked)
    {
        // Set before the test, so the decision is made once. If the first bytes are no archive, or
        // no decoder could be made, the body stays plain for the rest of the transfer.
        m_FormatChecked = true;
        LockPartialData();
        bool archive = StartsArchive(GetPartialData(), GetPartialSize());
        UnlockPartialData();
        if (archive && s_DecoderFactory != nullptr)
        {
            m_StreamDecoder = s_DecoderFactory(GetUrl(), m_CacheVersion, m_CRC, m_StoreInCache);
            if (m_StreamDecoder != nullptr)
                m_StreamDecoder->SetPriority(m_ThreadPriority);
        }
    }
    if (m_StreamDecoder == nullptr)
        return;
    LockPartialData();
    size_t size = GetPartialSize();
    // Only bytes not passed on before are fed: with 1000 fed and 1500 present, the decoder gets
    // 500 starting at offset 1000. The minimum keeps size - fed from wrapping below zero. A call
    // without new bytes still goes through, which lets finished reach the decoder.
    size_t fed = static_cast<size_t>(std::min<uint64_t>(m_BytesFed, size));
    m_StreamDecoder->Feed(GetPartialData() + fed, size - fed, finished);
    m_BytesFed = size;
    UnlockPartialData();
}

uint64_t WWW::GetStreamExpectedSize() const
{
    return m_StreamDecoder != nullptr ? m_StreamDecoder->GetExpectedSize() : 0;
}

void WWW::CallDelayedWhenDone(void (*callback)(Object*, void*), Object* object, void* userData,
                              void (*cleanup)(void*))
{
    auto* wait = OrvelNew<DoneWait>(kMemWebRequest, DoneWait{this, callback, object, userData, cleanup});
    if (wait == nullptr)
    {
        // Without a wait record the callback never runs, but the user data is still cleaned up. No
        // reference has been taken yet.
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    // Taken before the call is registered, so the transfer outlives the wait even if its creator
    // releases it meanwhile.
    Retain();
    GetDelayedCallManager().CallDelayed(&PollDoneWait, object != nullptr ? object->GetInstanceID() : 0, wait,
                                        &ReleaseDoneWait, kRunDynamicFrameRate | kWaitForNextFrame, 0.0f,
                                        -1.0f);
}

double EstimateRemainingDownloadTime(uint64_t received, uint64_t expected, double startTime)
{
    // The lower bound avoids a division by zero and wild rates just after the start. For example,
    // 500 of 2000 bytes after 2 s is 250 bytes per second, leaving 1500 / 250 = 6 s.
    double elapsed = std::max(GetElapsedSeconds() - startTime, 0.1);
    double rate = static_cast<double>(received) / elapsed;
    // Guards the unsigned subtraction when more has arrived than was expected, or when the
    // expected size is 0.
    double remaining = expected > received ? static_cast<double>(expected - received) : 0.0;
    if (rate == 0.0)
        return remaining > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
    return remaining / rate;
}

void SetWWWFactory(WWWFactory factory)
{
    s_Factory = factory;
}

void SetWWWStreamDecoderFactory(WWWStreamDecoderFactory factory)
{
    s_DecoderFactory = factory;
}

WWWStreamDecoderFactory GetWWWStreamDecoderFactory()
{
    return s_DecoderFactory;
}
